#pragma once

#include <QApplication>

// The program's QApplication, set up as the window unit needs it. The program and every
// window test create this one object, so the tests run under the program's own set-up:
// - the classic look (Qt's "Windows" style) and the program icon for every window;
// - the application title, formed once before any window exists;
// - the decimal separator, loaded before any window exists;
// - what screen readers need beyond Qt's own (ui/accessibility/), before and after Qt's
//   bridge starts;
// - the desktop entry's id, by which Wayland compositors match the window to its menu
//   entry and icon;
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
