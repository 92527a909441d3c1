#pragma once

#include <functional>
#include <memory>

class QWidget;
class RoutingApplication;

// The application object: opens the display, owns the QApplication, forms the application
// title, gives every window the classic look and the program icon, and runs the loop.
class TApplication {
public:
    // Throws Exception when no display can be opened.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Called whenever the system announces changed settings (QEvent::LocaleChange).
    void SetOnSettingChange(std::function<void()> handler);

    // Shows `mainForm` and runs the loop until it closes or the session ends; returns the
    // exit code, 0.
    int Run(QWidget& mainForm);

private:
    std::unique_ptr<RoutingApplication> app_;
};
