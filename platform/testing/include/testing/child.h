// The last steps of a forked child that runs a program under test: the file size limit and the
// exec. Header-only, for the tests that set up the child themselves (descriptors, environment,
// user) before calling it.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vael::testing {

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
