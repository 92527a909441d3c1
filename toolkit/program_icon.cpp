#include "toolkit/program_icon.h"

#include <QSize>
#include <QString>

QIcon ProgramIcon()
{
    QIcon icon;
    // The master first: a window manager that reads only the first image gets it.
    icon.addFile(QStringLiteral(":/MAINICON"), QSize(32, 32));
    for (const int size : {16, 22, 24, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}
