#pragma once

#include <functional>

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

private:
    QString Check(int argc, char** argv);

    QString problem_;
    std::function<void()> release_;
};
