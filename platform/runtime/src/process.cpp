/*
 * Prepares the process at start: any of descriptors 0, 1 and 2 found closed is reopened on
 * /dev/null, so a later open cannot take its number, and SIGXFSZ is ignored.
 */
#include "runtime/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace rtl {

void SaneStartUp() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int null = ::open("/dev/null", O_RDONLY);
            if (null >= 0 && null != fd) {
                ::dup2(null, fd);
                ::close(null);
            }
        }
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace rtl
