#include "app/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {

int endPipe[2] = {-1, -1};
// Set only while a loop can read the pipe; the handler reads it.
volatile std::sig_atomic_t loopRunning = 0;

// Async-signal-safe: _exit, write and errno only.
void OnSessionEnd(int)
{
    if (loopRunning == 0 || endPipe[1] < 0)
        _exit(0);
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(endPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

void HandleSessionEnd() noexcept
{
    // Without the pipe the handler simply exits at once, loop or not.
    if (::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        endPipe[0] = endPipe[1] = -1;
    struct sigaction action{};
    action.sa_handler = OnSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

SessionEndWatch::SessionEndWatch(QCoreApplication& app)
{
    if (endPipe[0] < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(endPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        while (::read(endPipe[0], &byte, 1) > 0) {
        }
        app.exit(0);
    });
    loopRunning = 1;
}

SessionEndWatch::~SessionEndWatch()
{
    loopRunning = 0;
}
