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
    // The master first: a window manager that reads only the first image gets it. Sizes
    // up to 64 px: what task bars and switchers draw from the window. Larger ones come
    // from the icon theme, found through the desktop entry; handing the window manager
    // 128 and 256 px images as well made start-up a tenth slower.
    icon.addPixmap(ReadPng(QStringLiteral(":/MAINICON")));
    for (const int size : {16, 22, 24, 48, 64})
        icon.addPixmap(ReadPng(QStringLiteral(":/icons/%1.png").arg(size)));
    return icon;
}
