#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Starts `path` with `args` on the given descriptors, its locale variables replaced by
// LC_ALL=`locale`. Returns the child's id.
pid_t SpawnProgram(const std::string& path, const std::vector<std::string>& args, int inFd,
                   int outFd, int errFd, const std::string& locale);

// Runs `path` with `args`, feeds it `input` on standard input and collects both outputs.
ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input = {}, const std::string& locale = "C.UTF-8");

// The exit code of a child, -1 when it did not exit normally.
int WaitForExit(pid_t pid);
