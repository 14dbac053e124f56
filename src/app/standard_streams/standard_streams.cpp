#include "app/standard_streams/standard_streams.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

void openMissingStandardStreams() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free number, which is this one.
        const int opened = open("/dev/null", O_RDWR);
        if (opened < 0) return;  // nothing better to put there
        if (opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
#endif
}
