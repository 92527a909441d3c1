#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramResult {
    int exitCode = -1;  // as a shell gives it: 128 + the signal that ended the program
    std::string out;
    std::string err;
};

// How the child finds SIGPIPE: at its default action, as a shell starts a command, or
// ignored, as a caller that ignores it passes it on.
enum class PipeSignal { Default, Ignored };

// Starts `path` with `args` on the given descriptors, its locale variables replaced by
// LC_ALL=`locale`. Returns the child's id.
pid_t SpawnProgram(const std::string& path, const std::vector<std::string>& args, int inFd,
                   int outFd, int errFd, const std::string& locale,
                   PipeSignal pipeSignal = PipeSignal::Default);

// Runs `path` with `args`, feeds it `input` on standard input and collects both outputs.
ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input = {}, const std::string& locale = "C.UTF-8");

// Runs `path` with `args` on standard input `inFd` (a file, say) and collects both
// outputs.
ProgramResult RunProgramOn(const std::string& path, const std::vector<std::string>& args, int inFd,
                           const std::string& locale = "C.UTF-8");

// The exit code of a child, or 128 + the signal that ended it.
int WaitForExit(pid_t pid);
