// Runs a program and writes what it cost, alone: wall time from fork to its exit, its
// user + system CPU time and its peak resident memory, as wait4 reports them, and how it
// ended.
//
//   orvane_run_measured [--small-pages] RESULT PROGRAM [ARGS...]
//
// --small-pages turns transparent huge pages off for the program (PR_SET_THP_DISABLE,
// kept across exec), so that it gets the base page size whatever it asks for.
// RESULT gets one line "WALL_S USER_S SYSTEM_S PEAK_KIB MINOR_FAULTS EXIT" (EXIT as a
// shell gives it: 128 + the signal that ended the program). Standard input, output and
// error pass through.
//
// Why not the caller's own wait4: the kernel keeps the peak resident memory of the image
// a process had before exec, so a program started from a forked Python reports at least
// Python's size, and its CPU time includes the fork. This launcher uses the C library
// alone (the link drops the C++ runtime), so the image the program is forked from is
// smaller than any program it measures.

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double Now()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool smallPages = argc > 1 && std::strcmp(argv[1], "--small-pages") == 0;
    if (smallPages) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fputs("usage: orvane_run_measured [--small-pages] RESULT PROGRAM [ARGS...]\n", stderr);
        return 64;
    }
    const double start = Now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("orvane_run_measured: fork");
        return 71;
    }
    if (pid == 0) {
        if (smallPages && ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
            std::perror("orvane_run_measured: PR_SET_THP_DISABLE");
            ::_exit(127);
        }
        ::execvp(argv[2], argv + 2);
        std::perror("orvane_run_measured: exec");
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("orvane_run_measured: wait4");
            return 71;
        }
    }
    const double wall = Now() - start;
    const int exitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    std::FILE* const result = std::fopen(argv[1], "w");
    if (result == nullptr) {
        std::perror("orvane_run_measured: result");
        return 73;
    }
    std::fprintf(result, "%.6f %.6f %.6f %ld %ld %d\n", wall, Seconds(usage.ru_utime),
                 Seconds(usage.ru_stime), usage.ru_maxrss, usage.ru_minflt, exitCode);
    return std::fclose(result) == 0 ? 0 : 74;
}
