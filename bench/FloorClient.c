// SPDX-License-Identifier: Apache-2.0
/* The floor of a snapshot: the least a client on this machine can do. It opens the serial
 * device raw at 8,000,000 baud (claimed, as our program claims it), sends 'w', reads the
 * answer, asks for the 60 groups one by one, reads each group with its sum and the closing
 * answer, and writes nothing anywhere. Whatever a snapshot costs beyond this process is ours.
 *
 *     bench-floor-client DEVICE
 *
 * Exit status 0 when the whole exchange arrived with every answer right and every sum
 * matching, 1 otherwise (with one line on standard error). */

/* termios2 for an arbitrary rate; <termios.h> must stay out, its struct clashes. */
#include <asm/termbits.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

enum {
    kGroups = 60,
    kGroupBytes = 640 * 8 * 2,
    kSumBytes = 2,
    kTimeoutMs = 300,
};

static int Fail(const char* what)
{
    fprintf(stderr, "bench-floor-client: %s\n", what);
    return 1;
}

/* Reads exactly `count` bytes, each within kTimeoutMs of the one before. */
static int ReadAll(int fd, uint8_t* buffer, size_t count)
{
    size_t filled = 0;
    while (filled < count) {
        struct pollfd p = {fd, POLLIN, 0};
        const int ready = poll(&p, 1, kTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        const ssize_t n = read(fd, buffer + filled, count - filled);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return 0;
        filled += (size_t)n;
    }
    return 1;
}

static int Send(int fd, uint8_t byte)
{
    return write(fd, &byte, 1) == 1;
}

/* The device's sum of a group: its little-endian words added up modulo 2^16. */
static int SumMatches(const uint8_t* group, const uint8_t* sum)
{
    uint16_t total = 0;
    for (size_t i = 0; i < kGroupBytes; i += 2)
        total = (uint16_t)(total + (group[i] | group[i + 1] << 8));
    return total == (uint16_t)(sum[0] | sum[1] << 8);
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return Fail("usage: bench-floor-client DEVICE");
    const int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail("cannot open the device");
    struct termios2 t;
    if (ioctl(fd, TIOCEXCL) != 0 || ioctl(fd, TCGETS2, &t) != 0)
        return Fail("cannot claim the device");
    t.c_iflag = t.c_oflag = t.c_lflag = 0;
    t.c_cflag = BOTHER | CS8 | CREAD | CLOCAL;
    t.c_ispeed = t.c_ospeed = 8000000;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (ioctl(fd, TCSETS2, &t) != 0 || ioctl(fd, TCFLSH, TCIOFLUSH) != 0)
        return Fail("cannot set the line");

    static uint8_t group[kGroupBytes + kSumBytes];
    uint8_t answer = 0;
    if (!Send(fd, 'w') || !ReadAll(fd, &answer, 1) || answer != '4')
        return Fail("no first answer");
    for (int g = 0; g < kGroups; ++g) {
        if (!Send(fd, 'A') || !ReadAll(fd, group, sizeof group))
            return Fail("a group did not arrive");
        if (!SumMatches(group, group + kGroupBytes))
            return Fail("a group's sum does not match");
    }
    if (!ReadAll(fd, &answer, 1) || answer != '4')
        return Fail("no second answer");
    close(fd);
    return 0;
}
