#include "ui/application.h"

#include <cstdio>
#include <optional>
#include <string>

#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>

#include "conversion/decimal_separator.h"
#include "ui/accessibility/accessibility.h"
#include "ui/application_title.h"
#include "ui/message_boxes.h"

namespace {

// Read as PNG by name, without asking every image-format plugin whether the file is
// theirs first (a name without a suffix, as MAINICON's, makes Qt ask them all): a
// measurable part of start-up.
QPixmap ReadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The master "MAINICON" first, for a window manager that reads only the first image,
// then the other sizes task bars and switchers draw from a window, each drawn at its
// size so none is scaled. Larger ones come from the icon theme through the desktop
// entry: handing the window manager 128 and 256 px as well made start-up a tenth slower.
QIcon ProgramIcon()
{
    QIcon icon;
    icon.addPixmap(ReadPng(QStringLiteral(":/MAINICON")));
    for (const int size : {16, 22, 24, 48, 64})
        icon.addPixmap(ReadPng(QStringLiteral(":/icons/%1.png").arg(size)));
    return icon;
}

// The separator from the locale; one that cannot serve is named once on standard error,
// as a missing font is, and '.' serves.
void LoadSeparator()
{
    if (const std::optional<std::string> note = LoadDecimalSeparator())
        std::fprintf(stderr, "%s: %s\n", DiagnosticTitle().c_str(), note->c_str());
}

}  // namespace

// What accessibility needs before Qt's bridge starts, done first.
OrvaneApplication::OrvaneApplication(int& argc, char** argv)
    : QApplication((PrepareAccessibility(), argc), argv)
{
    // The icons live in the ui library; without this the linker drops them.
    Q_INIT_RESOURCE(orvane);
    setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    setWindowIcon(ProgramIcon());
    ApplicationTitle();
    LoadSeparator();
    // Before any widget exists: Qt keeps the first interface it makes for an object.
    InstallAccessibility();
    setDesktopFileName(QStringLiteral(ORVANE_DESKTOP_ID));
}

bool OrvaneApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        // The event is abandoned; a close refused, so the window stays open.
        if (event->type() == QEvent::Close) {
            event->ignore();
            return false;
        }
        return true;
    }
}

bool OrvaneApplication::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        try {
            LoadSeparator();
        } catch (...) {
            ReportCurrentException();
        }
    }
    return QApplication::event(event);
}
