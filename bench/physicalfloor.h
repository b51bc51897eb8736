#pragma once

// The physical floor of the file work: the bytes read once, the backup
// written, the new file written and synced beside the parameter file, renamed
// over it, and the backup removed. No program can do less and stay as safe.
// POSIX calls alone, so that a process that does only this loads nothing more.

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PhysicalFloor {

inline bool writeAllTo(int fd, const char *at, std::size_t left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= std::size_t(written);
    }
    return true;
}

// Without `sync` the new file is not synced.
inline bool run(const std::string &path, const std::string &backup, const std::string &fresh,
                bool sync = true)
{
    const int in = ::open(path.c_str(), O_RDONLY);
    if (in < 0)
        return false;
    struct stat info{};
    std::string bytes;
    bool ok = ::fstat(in, &info) == 0;
    if (ok) {
        bytes.resize(std::size_t(info.st_size));
        ok = ::read(in, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    }
    ::close(in);
    const int copy = ok ? ::open(backup.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : -1;
    ok = copy >= 0 && writeAllTo(copy, bytes.data(), bytes.size());
    if (copy >= 0)
        ok = ::close(copy) == 0 && ok;
    const int out = ok ? ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : -1;
    ok = out >= 0 && writeAllTo(out, bytes.data(), bytes.size()) && (!sync || ::fsync(out) == 0);
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    return ok && ::rename(fresh.c_str(), path.c_str()) == 0 && ::unlink(backup.c_str()) == 0;
}

} // namespace PhysicalFloor
