#include "toolkit/program_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace {

// Read as PNG by name, without asking every image-format plugin whether the file is
// theirs first (a file name without a suffix, as MAINICON's, would make Qt ask them all):
// a measurable part of start-up.
QPixmap ReadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    // The master first: a window manager that reads only the first image gets it.
    icon.addPixmap(ReadPng(QStringLiteral(":/MAINICON")));
    for (const int size : {16, 22, 24, 48, 64, 128, 256})
        icon.addPixmap(ReadPng(QStringLiteral(":/icons/%1.png").arg(size)));
    return icon;
}
