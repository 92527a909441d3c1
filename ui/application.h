#pragma once

#include <QApplication>

// The program's QApplication, as the window unit needs it:
// - the classic look (Qt's "Windows" style) and the program icon for every window;
// - the application title, formed once before any window exists;
// - the system's settings change (QEvent::LocaleChange sent to the application) reloads
//   the decimal separator;
// - notify() reports what a handler lets escape: a last backstop behind the handlers'
//   own guards, so no exception unwinds through Qt's frames.
class OrvaneApplication final : public QApplication {
public:
    OrvaneApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
};
