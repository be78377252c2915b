// SPDX-License-Identifier: Apache-2.0
/* Where a snapshot's time goes, from inside the process: preloaded (LD_PRELOAD) into a client,
 * it notes the monotonic time around each call of the C library's read, write, poll, ppoll,
 * ioctl, open, openat, close, fsync, fdatasync and rename, and when the process starts running
 * our code and when it exits, in memory, and writes them to the file RAVIK_SYSCALL_CLOCK names
 * when the process ends:
 *
 *     START END CALL FD ARGUMENT RESULT      (seconds, CLOCK_MONOTONIC)
 *
 * An open of a /dev/pts path is noted as "open-tty". Calls the C library makes inside itself
 * (stdio, the loader) are not seen. bench/phases.py reads the file. A note costs about 50 ns,
 * so a paced snapshot's 1,500 reads are timed without disturbing them. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

enum { kMostNotes = 40000 };

struct Note {
    double start, end;
    const char* call;
    long fd, argument, result;
};

static struct Note notes[kMostNotes];
static int noteCount;
static int written;

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void Note(const char* call, double start, long fd, long argument, long result)
{
    if (noteCount == kMostNotes)
        return;
    struct Note* n = &notes[noteCount++];
    n->start = start;
    n->end = Now();
    n->call = call;
    n->fd = fd;
    n->argument = argument;
    n->result = result;
}

static void WriteNotes(void)
{
    const char* path = getenv("RAVIK_SYSCALL_CLOCK");
    if (written || !path)
        return;
    written = 1;
    Note("exit", Now(), 0, 0, 0);
    FILE* f = fopen(path, "w");
    if (!f)
        return;
    for (int i = 0; i < noteCount; ++i)
        fprintf(f, "%.7f %.7f %s %ld %ld %ld\n", notes[i].start, notes[i].end, notes[i].call,
                notes[i].fd, notes[i].argument, notes[i].result);
    fclose(f);
}

__attribute__((constructor)) static void Started(void)
{
    Note("start", Now(), 0, 0, 0);
}

__attribute__((destructor)) static void Ended(void)
{
    WriteNotes();
}

#define NEXT(name)                                                                                 \
    static __typeof__(name)* next_##name;                                                          \
    if (!next_##name)                                                                              \
    next_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

ssize_t read(int fd, void* buffer, size_t count)
{
    NEXT(read);
    const double start = Now();
    const ssize_t result = next_read(fd, buffer, count);
    Note("read", start, fd, (long)count, result);
    return result;
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    NEXT(write);
    const double start = Now();
    const ssize_t result = next_write(fd, buffer, count);
    Note("write", start, fd, (long)count, result);
    return result;
}

int poll(struct pollfd* fds, nfds_t count, int timeoutMs)
{
    NEXT(poll);
    const double start = Now();
    const int result = next_poll(fds, count, timeoutMs);
    Note("poll", start, count > 0 ? fds[0].fd : -1, timeoutMs, result);
    return result;
}

int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask)
{
    NEXT(ppoll);
    const double start = Now();
    const int result = next_ppoll(fds, count, timeout, mask);
    Note("poll", start, count > 0 ? fds[0].fd : -1, (long)count, result);
    return result;
}

int ioctl(int fd, unsigned long request, ...)
{
    NEXT(ioctl);
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const double start = Now();
    const int result = next_ioctl(fd, request, argument);
    Note("ioctl", start, fd, (long)request, result);
    return result;
}

static const char* OpenName(const char* path)
{
    return strncmp(path, "/dev/pts/", 9) == 0 ? "open-tty" : "open";
}

int open(const char* path, int flags, ...)
{
    NEXT(open);
    va_list arguments;
    va_start(arguments, flags);
    const int mode = va_arg(arguments, int);
    va_end(arguments);
    const double start = Now();
    const int result = next_open(path, flags, mode);
    Note(OpenName(path), start, -1, flags, result);
    return result;
}

int open64(const char* path, int flags, ...)
{
    NEXT(open64);
    va_list arguments;
    va_start(arguments, flags);
    const int mode = va_arg(arguments, int);
    va_end(arguments);
    const double start = Now();
    const int result = next_open64(path, flags, mode);
    Note(OpenName(path), start, -1, flags, result);
    return result;
}

int openat(int folder, const char* path, int flags, ...)
{
    NEXT(openat);
    va_list arguments;
    va_start(arguments, flags);
    const int mode = va_arg(arguments, int);
    va_end(arguments);
    const double start = Now();
    const int result = next_openat(folder, path, flags, mode);
    Note(OpenName(path), start, -1, flags, result);
    return result;
}

int close(int fd)
{
    NEXT(close);
    const double start = Now();
    const int result = next_close(fd);
    Note("close", start, fd, 0, result);
    return result;
}

int fsync(int fd)
{
    NEXT(fsync);
    const double start = Now();
    const int result = next_fsync(fd);
    Note("fsync", start, fd, 0, result);
    return result;
}

int fdatasync(int fd)
{
    NEXT(fdatasync);
    const double start = Now();
    const int result = next_fdatasync(fd);
    Note("fsync", start, fd, 0, result);
    return result;
}

int rename(const char* from, const char* to)
{
    NEXT(rename);
    const double start = Now();
    const int result = next_rename(from, to);
    Note("rename", start, -1, 0, result);
    return result;
}

/* A process that ends through _exit (after its own flushing) still leaves its notes. */
void _exit(int status)
{
    WriteNotes();
    syscall(SYS_exit_group, status);
    __builtin_unreachable();
}
