#pragma once

// File permissions bind everyone but root, and the suites run as root in CI:
// where a refusal must be real, a suite starts its program as "nobody".

#include <QProcess>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

inline bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

#ifdef Q_OS_UNIX
// Looked up before any fork: the child may only make plain system calls.
inline uid_t nobodyUid()
{
    const passwd *nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

inline gid_t nobodyGid()
{
    const passwd *nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_gid : 65534;
}

// `process` starts its program as `uid`, with `gid` as its one group.
inline void startAs(QProcess &process, uid_t uid, gid_t gid)
{
    process.setChildProcessModifier([uid, gid] {
        const gid_t groups[] = {gid};
        if (::setgroups(1, groups) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(111);
    });
}
#endif
