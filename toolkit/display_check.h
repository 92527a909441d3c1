#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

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
