/*
 * Reports this process's resident memory in bytes: the peak comes from getrusage, whose ru_maxrss
 * is in kilobytes on Linux, and the current size from statm's resident page count; an unreadable
 * file gives 0.
 */
#include "testing/memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace vael::testing {

double PeakRssBytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) * 1024.0;
}

double CurrentRssBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace vael::testing
