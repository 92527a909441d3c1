#pragma once

#include <memory>

class QCoreApplication;
class QSocketNotifier;

// A log-off ends the session's programs with SIGTERM, and SIGHUP when their terminal goes;
// either ends this program with exit code 0, as closing its window does.

// Installs the handlers; call first thing in main. From then on a signal before or after
// the loop ends the process at once (there is nothing to save), one while the loop runs
// ends the loop.
void HandleSessionEnd() noexcept;

// While it exists, SIGTERM and SIGHUP end `app`'s loops with exit code 0: the handler
// writes to a pipe that the loop watches. Create it just before exec().
class SessionEndWatch {
public:
    explicit SessionEndWatch(QCoreApplication& app);
    ~SessionEndWatch();
    SessionEndWatch(const SessionEndWatch&) = delete;
    SessionEndWatch& operator=(const SessionEndWatch&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};
