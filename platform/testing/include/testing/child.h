// The steps of a forked child that runs a program under test: its output to files, the file size
// limit and the exec. Header-only, for the tests that set up the child themselves (descriptors, environment,
// user) before calling it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vael::testing {

// In the child: standard output to the file `out` (emptied first or, with append, appended to)
// and standard error to the file `err` (emptied first).
inline void RedirectToFiles(const std::string& out, const std::string& err, bool append = false) {
    const int fo = open(out.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
    const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fo, 1);
    dup2(fe, 2);
    close(fo);
    close(fe);
}

// In the child: with maxFileBytes not 0, limits the files it may write to that size with SIGXFSZ
// at its default disposition, as a shell's "ulimit -f" leaves it (a program that does not ignore
// the signal is killed; one that does sees writes beyond the limit fail with EFBIG); then runs
// argv (argv[0] the program's path). Exits 127 when the program cannot be run.
[[noreturn]] inline void ExecLimited(std::vector<std::string> argv, rlim_t maxFileBytes) {
    if (maxFileBytes) {
        signal(SIGXFSZ, SIG_DFL);
        rlimit lim{maxFileBytes, maxFileBytes};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

}  // namespace vael::testing
