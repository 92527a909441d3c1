#include "app/convert/standard_streams.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <system_error>

namespace {

// Returns once `fd` is ready for `events`. An error or a hang-up counts as ready: the
// read or write that follows reports it.
void WaitUntilReady(int fd, short events)
{
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "cannot wait for I/O");
    }
}

// Whether a read of `fd` would wait now.
bool WouldWait(int fd) noexcept
{
    pollfd ready{fd, POLLIN, 0};
    int n = 0;
    do {
        n = ::poll(&ready, 1, 0);
    } while (n < 0 && errno == EINTR);
    return n == 0;
}

}  // namespace

// A descriptor inherited in non-blocking mode answers EAGAIN where another would wait;
// then it is waited for, and nothing is lost.
void WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                WaitUntilReady(fd, POLLOUT);
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "cannot write");
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// SIGPIPE is held back for the write, so a closed pipe there answers EPIPE instead of
// ending the program, and the signal that write raised is taken back; SIGPIPE from
// standard output still ends it.
void Complain(std::string_view text) noexcept
{
    sigset_t pipeSignal;
    sigset_t callerMask;
    sigset_t pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &pipeSignal, &callerMask);
    sigpending(&pending);
    const bool pipeSignalWasPending = sigismember(&pending, SIGPIPE) == 1;
    bool brokenPipe = false;
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{STDERR_FILENO, POLLOUT, 0};
            ::poll(&ready, 1, -1);
        } else {
            brokenPipe = n < 0 && errno == EPIPE;
            break;
        }
    }
    if (brokenPipe && !pipeSignalWasPending) {
        const timespec now{0, 0};
        while (::sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::sigprocmask(SIG_SETMASK, &callerMask, nullptr);
}

// Not zero-filled: a short run would spend more on faulting in zeroed pages than on its
// lines.
Output::Output() : buffer_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

void Output::Line(std::string_view line)
{
    if (line.size() >= kBlockSize) {
        // Only an error line that quotes an enormous code gets here.
        Flush();
        writeFailed_ = true;
        WriteAll(STDOUT_FILENO, line);
        WriteAll(STDOUT_FILENO, "\n");
        writeFailed_ = false;
        return;
    }
    char* p = Reserve(line.size() + 1);
    p = std::copy(line.begin(), line.end(), p);
    *p++ = '\n';
    Commit(p);
}

void Output::Flush()
{
    // Once a write has failed, nothing more is tried: the answers held are lost with the
    // output, and the failure is what gets reported.
    writeFailed_ = true;
    WriteAll(STDOUT_FILENO, {buffer_.get(), used_});
    writeFailed_ = false;
    used_ = 0;
}

void Output::FlushAfterFailure() noexcept
{
    if (writeFailed_)
        return;
    try {
        Flush();
    } catch (const std::exception&) {
    }
}

std::size_t ReadSome(int fd, std::span<char> into, Output& out)
{
    if (WouldWait(fd))
        out.Flush();
    for (;;) {
        const ssize_t n = ::read(fd, into.data(), into.size());
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            out.Flush();
            WaitUntilReady(fd, POLLIN);
            continue;
        }
        throw std::system_error(errno, std::generic_category(), "cannot read");
    }
}
