/*
 * Runs a program as a child process with chosen descriptors, arguments and locale, and gathers
 * what it writes and how it ends. The Run functions create the pipes, start the child through
 * SpawnProgram, close their copies of the child's ends and hand the rest to Collect, which closes
 * them and reaps the child. That order matters: while this process holds a write end of an output
 * pipe, reading it cannot reach end of file. Failed calls that go through Check throw
 * std::runtime_error. After the first spawn SIGPIPE stays ignored in the whole calling process.
 */
#include "tests/convert/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace {

// The message reads errno, so call this straight after the failing call, before anything else can
// change it.
void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + " failed, errno " + std::to_string(errno));
}

// The pointers refer into `strings`, which must outlive them and stay unchanged; the closing null
// pointer is how posix_spawn finds the end of argv and envp.
std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// This process's environment with the locale variables replaced by LC_ALL=`locale`.
std::vector<std::string> EnvironmentWithLocale(const std::string& locale)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry = *e;
        // The "LC_" prefix also drops an inherited LC_ALL, so the one added below is the sole
        // entry. LANGUAGE needs its own test because "LANG=" does not match it.
        if (entry.starts_with("LC_") || entry.starts_with("LANG=")
            || entry.starts_with("LANGUAGE=")) {
            continue;
        }
        env.emplace_back(entry);
    }
    env.push_back("LC_ALL=" + locale);
    return env;
}

}  // namespace

pid_t SpawnProgram(const std::string& path, const std::vector<std::string>& args, int inFd,
                   int outFd, int errFd, const std::string& locale, PipeSignal pipeSignal)
{
    // A child that stops reading early must fail the test, not kill the test program; an
    // ignored signal stays ignored across exec unless the child is told otherwise.
    ::signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // For Ignored the attributes stay as initialised, and the child inherits the ignored signal
    // set above.
    if (pipeSignal == PipeSignal::Default) {
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // The signal set has no effect without this flag.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry close-on-exec, so descriptors 0 to 2 survive the exec
    // while the O_CLOEXEC originals close.
    posix_spawn_file_actions_adddup2(&actions, inFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);

    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = EnvironmentWithLocale(locale);
    // Taken once both lists are complete, as a later insertion could move the strings.
    std::vector<char*> argv = CStrings(argStrings);
    std::vector<char*> envp = CStrings(envStrings);

    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        // posix_spawn returns its error number instead of setting errno, where Check looks for it.
        errno = spawned;
        Check(false, "posix_spawn");
    }
    return pid;
}

int WaitForExit(pid_t pid)
{
    int status = 0;
    // A wait interrupted by a signal is repeated; another error throws. Success reaps the child,
    // so call this once for a given id.
    while (::waitpid(pid, &status, 0) != pid)
        Check(errno == EINTR, "waitpid");
    // A child ended by SIGPIPE, signal 13, gives 141.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

namespace {

// Writes `input` to `inFd` (then closes it; -1 for none) while it drains `outFd` and
// `errFd`, so that neither side blocks on a full pipe, and waits for the child.
ProgramResult Collect(pid_t pid, int inFd, const std::string& input, int outFd, int errFd)
{
    ProgramResult result;
    std::size_t written = 0;
    if (inFd >= 0) {
        // Non-blocking, or a large write would wait for the child while it waits for us.
        ::fcntl(inFd, F_SETFL, O_NONBLOCK);
        // With nothing to send, the pipe is closed at once so that the child sees end of file.
        if (input.empty()) {
            ::close(inFd);
            inFd = -1;
        }
    }
    while (inFd >= 0 || outFd >= 0 || errFd >= 0) {
        // poll skips negative descriptors and leaves their revents at 0, so a closed stream keeps
        // its slot and is passed over.
        pollfd fds[3] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            Check(errno == EINTR, "poll");
            continue;
        }
        if (fds[0].revents != 0) {
            const ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // A child that has stopped reading makes the write fail with EPIPE; the rest of the
            // input is dropped and its output is still collected. EAGAIN and EINTR just wait for
            // the next round.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
        const std::pair<int*, std::string*> sinks[2] = {{&outFd, &result.out},
                                                        {&errFd, &result.err}};
        for (int k = 0; k < 2; ++k) {
            // A hang-up without data also sets revents; the read then returns 0 and the stream is
            // closed.
            if (fds[k + 1].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t n = ::read(*sinks[k].first, buffer, sizeof buffer);
            if (n > 0) {
                sinks[k].second->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(*sinks[k].first);
                *sinks[k].first = -1;
            }
        }
    }
    // Waiting comes last, because a child blocked on a full output pipe could not exit.
    result.exitCode = WaitForExit(pid);
    return result;
}

}  // namespace

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input, const std::string& locale)
{
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps this process's ends out of the child, which would otherwise hold its own
    // input open and wait for an end of file that cannot come.
    Check(::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0
              && ::pipe2(err, O_CLOEXEC) == 0,
          "pipe2");
    const pid_t pid = SpawnProgram(path, args, in[0], out[1], err[1], locale);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    return Collect(pid, in[1], input, out[0], err[0]);
}

ProgramResult RunProgramOn(const std::string& path, const std::vector<std::string>& args, int inFd,
                           const std::string& locale)
{
    int out[2], err[2];
    Check(::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0, "pipe2");
    const pid_t pid = SpawnProgram(path, args, inFd, out[1], err[1], locale);
    ::close(out[1]);
    ::close(err[1]);
    // The -1 skips feeding; `inFd` is left open and remains the caller's to close.
    return Collect(pid, -1, {}, out[0], err[0]);
}
