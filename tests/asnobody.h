#pragma once

// File permissions bind everyone but root, and the suites run as root in CI:
// where a refusal must be real, a suite starts its program as "nobody".

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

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

// Whether others may pass through every folder above `path`, as "nobody"
// must to start a program there.
inline bool othersPassTo(const QString &path)
{
    QDir dir = QFileInfo(path).absoluteDir();
    do {
        if (!(QFileInfo(dir.path()).permissions() & QFileDevice::ExeOther))
            return false;
    } while (dir.cdUp());
    return true;
}

// A built program where "nobody" can start it: where it is when others may
// pass through to it, else a copy in a folder of its own, so that a checkout
// in a private folder still runs these tests. path() is empty when "nobody"
// can reach neither.
class ProgramForNobody
{
public:
    explicit ProgramForNobody(const QString &program)
    {
        if (othersPassTo(program)) {
            m_path = program;
            return;
        }
        m_folder = std::make_unique<QTemporaryDir>();
        const QString copy = m_folder->filePath(QFileInfo(program).fileName());
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::ExeOther;
        if (m_folder->isValid() && QFile::setPermissions(m_folder->path(), open)
            && othersPassTo(copy) && QFile::copy(program, copy) && QFile::setPermissions(copy, open))
            m_path = copy;
    }

    QString path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};
