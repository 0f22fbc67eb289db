/*
 * Runs a program in a child process, sending its stdout and stderr to the files "stdout" and
 * "stderr" in scratchDir. It then waits for the child and returns the exit status with both
 * outputs read back.
 */
#include "testing/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/files.h"

namespace vael::testing {

RunResult RunProgram(std::vector<std::string> argv, const std::filesystem::path& scratchDir) {
    const std::filesystem::path out = scratchDir / "stdout", err = scratchDir / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        // execv takes argv[0] as a path and does no PATH lookup. If the exec fails, the child
        // exits with 127.
        execv(args[0], args.data());
        _exit(127);
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    RunResult r;
    // A child killed by a signal reports the negated signal number, for example -9 for SIGKILL.
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -WTERMSIG(ws);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

}  // namespace vael::testing
