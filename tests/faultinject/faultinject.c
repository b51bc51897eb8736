// Fails one call of the file work of the program it is preloaded into, so
// that every step of start-up and write-back can be made to fail for real.
//
// Only calls on files inside QUORVANEL_FAULT_DIR count: paths under it, file
// descriptors opened from such paths, and calls relative to a folder opened
// there. The k-th such call of open/openat, read, write, fsync/fdatasync,
// rename/renameat, unlink/unlinkat, fchown, fchmod or ftruncate fails with
// errno QUORVANEL_FAULT_ERRNO, k being QUORVANEL_FAULT_CALL (0: none fails).
// With QUORVANEL_FAULT_DELAY_MS it sleeps that long instead, after creating
// the file QUORVANEL_FAULT_MARK, so that a test can act while the program is
// inside that call. At exit the number of calls counted is written to
// QUORVANEL_FAULT_COUNT, and each counted call's name to QUORVANEL_FAULT_LOG.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

// Interposes on the C library's file calls: a wrapper decides whether the call concerns the
// watched folder, asks fails() whether to refuse it, and otherwise forwards to the next definition
// found by dlsym. Paths are matched by their text, while descriptors are matched through the
// tracked table, which openAt() fills and close() clears. The settings are read from the
// environment once, by setUp(), which the counting wrappers run before they test anything. The
// single counter in fails() numbers calls of all kinds together, so a given position depends on
// the whole sequence before it.
#define MostFds 4096

static char folder[4096];
static size_t folderLength;
static long failAt;
static int failErrno = EIO;
static long delayMs;
// The first counted call gets number 1, so a failAt of 0 matches none.
static long counted; // changed atomically: the program may work on two threads
// Indexed by descriptor number; descriptors of 4096 and above are never marked, so calls on them
// pass through uncounted.
static unsigned char tracked[MostFds];
static int ready;
static FILE *logFile;

// Registered with atexit, so it runs on a normal exit but not after _exit or a fatal signal.
static void finish(void)
{
    const char *countPath = getenv("QUORVANEL_FAULT_COUNT");
    if (countPath) {
        // The next definitions are called directly, so that writing the total neither changes the
        // count nor meets the injected failure.
        int (*realOpen)(const char *, int, ...) = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
        ssize_t (*realWrite)(int, const void *, size_t) = (ssize_t(*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
        int fd = realOpen(countPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char text[32];
            int length = snprintf(text, sizeof text, "%ld\n", counted);
            (void)!realWrite(fd, text, (size_t)length);
            close(fd);
        }
    }
}

static void setUp(void)
{
    if (ready)
        return;
    // Set before the work below, so that an intercepted call made during set-up returns here at
    // once instead of starting it again.
    ready = 1;
    const char *dir = getenv("QUORVANEL_FAULT_DIR");
    if (dir && *dir) {
        snprintf(folder, sizeof folder, "%s", dir);
        folderLength = strlen(folder);
        // Trailing slashes go because inFolder() expects the separator right after the prefix:
        // "/tmp/x//" becomes "/tmp/x". A lone "/" is kept.
        while (folderLength > 1 && folder[folderLength - 1] == '/')
            folder[--folderLength] = 0;
    }
    const char *call = getenv("QUORVANEL_FAULT_CALL");
    failAt = call ? atol(call) : 0;
    const char *number = getenv("QUORVANEL_FAULT_ERRNO");
    if (number)
        failErrno = atoi(number);
    const char *delay = getenv("QUORVANEL_FAULT_DELAY_MS");
    delayMs = delay ? atol(delay) : 0;
    const char *logPath = getenv("QUORVANEL_FAULT_LOG");
    if (logPath)
        logFile = fopen(logPath, "we");
    atexit(finish);
}

static int inFolder(const char *path)
{
    // The character after the prefix must end the path or a component: with folder "/tmp/a", both
    // "/tmp/a" and "/tmp/a/f" match, but "/tmp/ab" does not. With no folder set, the length is 0
    // and nothing matches. Links and relative paths are not resolved.
    return folderLength > 0 && path && strncmp(path, folder, folderLength) == 0
        && (path[folderLength] == '/' || path[folderLength] == 0);
}

static int isTracked(int fd)
{
    return fd >= 0 && fd < MostFds && tracked[fd];
}

static void track(int fd, int on)
{
    if (fd >= 0 && fd < MostFds)
        tracked[fd] = (unsigned char)on;
}

static int atTracked(int dirfd, const char *path)
{
    // An absolute path makes the system ignore dirfd, so the path's text decides; a relative one
    // counts when its folder's descriptor is tracked. AT_FDCWD is negative and therefore never
    // tracked.
    if (path && path[0] == '/')
        return inFolder(path);
    return isTracked(dirfd);
}

// Whether this counted call is the one to fail; a delayed call sleeps here.
static int fails(const char *name)
{
    // Each call of this function uses up a number, so wrappers must test the folder or descriptor
    // first and rely on && to skip it for other files. The atomic add gives two threads different
    // numbers.
    const long now = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
    if (logFile) {
        fprintf(logFile, "%ld %s\n", now, name);
        // Flushed per line, so the log keeps the calls made before an abrupt end.
        fflush(logFile);
    }
    if (now != failAt)
        return 0;
    if (delayMs > 0) {
        const char *mark = getenv("QUORVANEL_FAULT_MARK");
        if (mark) {
            // Opened through the next definition, so the mark takes no number of its own. It
            // exists before the sleep starts, which is what a waiting test relies on.
            int (*realOpen)(const char *, int, ...) = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
            int fd = realOpen(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
                close(fd);
        }
        // Split into seconds and nanoseconds, as nanosleep wants: 1500 ms gives 1 s and 500000000
        // ns.
        struct timespec pause = {delayMs / 1000, (delayMs % 1000) * 1000000L};
        nanosleep(&pause, NULL);
        return 0;
    }
    // Set last, because the logging above may itself change errno.
    errno = failErrno;
    return 1;
}

// Declares a static pointer per wrapper and looks it up on first use. RTLD_NEXT skips this
// library; calling the function by its plain name would re-enter the wrapper.
#define REAL(type, name, ...) \
    static type (*real)(__VA_ARGS__); \
    if (!real) \
        real = (type(*)(__VA_ARGS__))dlsym(RTLD_NEXT, name)

static int openAt(int dirfd, const char *path, int flags, mode_t mode, const char *name)
{
    REAL(int, "openat", int, const char *, int, ...);
    setUp();
    const int counts = dirfd == AT_FDCWD ? inFolder(path) : atTracked(dirfd, path);
    if (counts && fails(name))
        return -1;
    const int fd = real(dirfd, path, flags, mode);
    // Stores 0 as well as 1, so a reused descriptor number cannot keep the mark of an earlier
    // file.
    if (fd >= 0)
        track(fd, counts);
    return fd;
}

static mode_t modeOf(int flags, va_list args)
{
    // Callers pass a mode only with O_CREAT or O_TMPFILE; reading the argument without one of them
    // would be undefined.
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAt(AT_FDCWD, path, flags, mode, "open");
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAt(AT_FDCWD, path, flags, mode, "open");
}

// The C library's fortified headers can route an open without a mode here, so it is covered too.
int __open_2(const char *path, int flags)
{
    return openAt(AT_FDCWD, path, flags, 0, "open");
}

int __open64_2(const char *path, int flags)
{
    return openAt(AT_FDCWD, path, flags, 0, "open");
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAt(dirfd, path, flags, mode, "openat");
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAt(dirfd, path, flags, mode, "openat");
}

int close(int fd)
{
    REAL(int, "close", int);
    // Cleared before the real close: afterwards another thread could already have been given the
    // same number, and its new mark would be lost.
    track(fd, 0);
    return real(fd);
}

ssize_t read(int fd, void *buffer, size_t count)
{
    REAL(ssize_t, "read", int, void *, size_t);
    setUp();
    if (isTracked(fd) && fails("read"))
        return -1;
    return real(fd, buffer, count);
}

ssize_t pread64(int fd, void *buffer, size_t count, off_t at)
{
    REAL(ssize_t, "pread64", int, void *, size_t, off_t);
    setUp();
    // Logged and numbered as "read", in one sequence with plain reads.
    if (isTracked(fd) && fails("read"))
        return -1;
    return real(fd, buffer, count, at);
}

ssize_t pread(int fd, void *buffer, size_t count, off_t at)
{
    // Goes through the wrapper above, which does the counting, so the call is numbered once.
    return pread64(fd, buffer, count, at);
}

ssize_t write(int fd, const void *buffer, size_t count)
{
    REAL(ssize_t, "write", int, const void *, size_t);
    setUp();
    if (isTracked(fd) && fails("write"))
        return -1;
    return real(fd, buffer, count);
}

ssize_t pwrite64(int fd, const void *buffer, size_t count, off_t at)
{
    REAL(ssize_t, "pwrite64", int, const void *, size_t, off_t);
    setUp();
    if (isTracked(fd) && fails("write"))
        return -1;
    return real(fd, buffer, count, at);
}

ssize_t pwrite(int fd, const void *buffer, size_t count, off_t at)
{
    return pwrite64(fd, buffer, count, at);
}

int fsync(int fd)
{
    REAL(int, "fsync", int);
    setUp();
    if (isTracked(fd) && fails("fsync"))
        return -1;
    return real(fd);
}

int fdatasync(int fd)
{
    REAL(int, "fdatasync", int);
    setUp();
    if (isTracked(fd) && fails("fdatasync"))
        return -1;
    return real(fd);
}

int rename(const char *from, const char *to)
{
    REAL(int, "rename", const char *, const char *);
    setUp();
    // Either end inside the folder is enough, and a rename with both ends inside still takes one
    // number.
    if ((inFolder(from) || inFolder(to)) && fails("rename"))
        return -1;
    return real(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    REAL(int, "renameat", int, const char *, int, const char *);
    setUp();
    if ((atTracked(fromDir, from) || atTracked(toDir, to)) && fails("renameat"))
        return -1;
    return real(fromDir, from, toDir, to);
}

int unlink(const char *path)
{
    REAL(int, "unlink", const char *);
    setUp();
    if (inFolder(path) && fails("unlink"))
        return -1;
    return real(path);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    REAL(int, "unlinkat", int, const char *, int);
    setUp();
    // With AT_FDCWD the path's text is tested, since atTracked() would look up a descriptor that
    // is never tracked.
    if ((dirfd == AT_FDCWD ? inFolder(path) : atTracked(dirfd, path)) && fails("unlinkat"))
        return -1;
    return real(dirfd, path, flags);
}

int fchown(int fd, uid_t owner, gid_t group)
{
    REAL(int, "fchown", int, uid_t, gid_t);
    setUp();
    if (isTracked(fd) && fails("fchown"))
        return -1;
    return real(fd, owner, group);
}

int fchmod(int fd, mode_t mode)
{
    REAL(int, "fchmod", int, mode_t);
    setUp();
    if (isTracked(fd) && fails("fchmod"))
        return -1;
    return real(fd, mode);
}

int ftruncate64(int fd, off_t length)
{
    REAL(int, "ftruncate64", int, off_t);
    setUp();
    if (isTracked(fd) && fails("ftruncate"))
        return -1;
    return real(fd, length);
}

int ftruncate(int fd, off_t length)
{
    return ftruncate64(fd, length);
}
