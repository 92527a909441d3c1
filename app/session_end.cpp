/*
 * Gives SIGTERM and SIGHUP one handler that exits, unless already ignored.
 */
#include "app/session_end.h"

#include <signal.h>
#include <unistd.h>

namespace {

void OnSessionEnd(int)
{
    // Async-signal-safe, unlike exit(), which would run atexit handlers and static destructors
    // inside interrupted code.
    _exit(0);
}

void EndSessionOn(int signal)
{
    struct sigaction previous{};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action{};
    action.sa_handler = OnSessionEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void HandleSessionEnd() noexcept
{
    EndSessionOn(SIGTERM);
    EndSessionOn(SIGHUP);
}
