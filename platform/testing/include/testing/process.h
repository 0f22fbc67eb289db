// Runs a program as a child process and captures what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vael::testing {

struct RunResult {
    int status = -1;  // exit status, or -signal when killed
    std::string out, err;
};

// argv[0] is the program's path. stdout and stderr go through the files "stdout" and "stderr"
// in scratchDir, which are replaced on every run.
RunResult RunProgram(std::vector<std::string> argv, const std::filesystem::path& scratchDir);

}  // namespace vael::testing
