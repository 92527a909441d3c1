#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

class QApplication;
class QWidget;

// The application object: owns the QApplication, holds the application title, creates
// the forms, runs the loop and reports every exception that escapes an event handler.
class TApplication {
public:
    // Forms the title, sets the classic look and the program icon. Throws Exception
    // when no display can be opened.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Nothing to prepare; kept so start-up reads in its usual steps.
    void Initialize() {}

    // Creates a form owned by the application; the first one is the main form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        reference = new Form();
        AdoptForm(reference);
    }

    // Shows the main form and runs the loop until it closes; returns the exit code.
    int Run();

    const QString& Title() const noexcept;

    // The first form created, or nullptr before there is one.
    QWidget* MainForm() const noexcept;

    // Called whenever the system announces changed settings (QEvent::LocaleChange).
    void SetOnSettingChange(std::function<void()> handler);

private:
    void AdoptForm(QWidget* form);

    struct Private;
    std::unique_ptr<Private> d_;
};

// The one application object while it exists, else nullptr.
extern TApplication* Application;

// Whether Qt can open a display for this command line and environment. Qt aborts the
// process when no platform plugin starts, so this is asked before any QApplication is
// created. Keep the check alive until the QApplication exists: it holds its X
// connection open because an X server whose last client leaves resets itself, and a
// connection made during the reset fails.
class DisplayCheck {
public:
    DisplayCheck(int argc, char** argv);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // Why no display can be opened; empty when one can.
    const QString& Problem() const noexcept { return problem_; }

    // The platform that passed when neither -platform nor QT_QPA_PLATFORM named one
    // ("wayland" in a Wayland session, else "xcb"); empty otherwise.
    const QByteArray& ChosenPlatform() const noexcept { return chosenPlatform_; }

private:
    QString Check(int argc, char** argv);

    QString problem_;
    QByteArray chosenPlatform_;
    std::function<void()> release_;
};

// The classic look (Qt's "Windows" style) and the program icon "MAINICON" for every
// window; needs a QApplication.
void ApplyClassicLookAndIcon();
