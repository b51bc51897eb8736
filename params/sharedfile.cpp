/*
 * Asks the system what stands at a path or behind an open file, and makes the few changes to
 * entries that need system calls. Some questions follow links to the target and others look at the
 * entry itself, so the choice between them matters wherever a link may stand. Failed system calls
 * do not throw: they show in the return value, or not at all when an access list is copied.
 * Nothing is remembered between calls, so an answer can be outdated by the time the caller acts on
 * it.
 */
#include "sharedfile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <QTemporaryFile>

#include <aclapi.h>
#include <io.h>
#include <windows.h>
#endif

namespace Quorvanel {

namespace fs = std::filesystem;

// On Unix the questions go to stat() and lstat() themselves: std::filesystem
// would answer the same, but load its code into memory at every start.
namespace SharedFile {
namespace {

#ifdef Q_OS_UNIX
// Following links describes the target, otherwise the link itself. Any failure gives nullopt, so a
// dangling link has no result when followed but has one when not.
std::optional<struct stat> statOf(const QString &path, bool followLinks)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return std::nullopt;
    return info;
}
#else
// Goes through a wide string so that on Windows, where names are UTF-16, no character is lost to a
// code page.
fs::path fsPath(const QString &path)
{
    return fs::path(path.toStdWString());
}
#endif

} // namespace

// Links are followed, so a link to a folder is "a folder". nullopt means a regular file or a path
// that could not be examined, a missing one included; it does not prove that a file exists.
std::optional<QString> nonRegularKind(const QString &path)
{
#ifdef Q_OS_UNIX
    const std::optional<struct stat> info = statOf(path, true);
    if (!info || S_ISREG(info->st_mode))
        return std::nullopt;
    if (S_ISDIR(info->st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(info->st_mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISSOCK(info->st_mode))
        return QStringLiteral("a socket");
    if (S_ISBLK(info->st_mode) || S_ISCHR(info->st_mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
#else
    std::error_code error;
    switch (fs::status(fsPath(path), error).type()) {
    case fs::file_type::directory:
        return QStringLiteral("a folder");
    case fs::file_type::fifo:
        return QStringLiteral("a named pipe (FIFO)");
    case fs::file_type::socket:
        return QStringLiteral("a socket");
    case fs::file_type::block:
    case fs::file_type::character:
        return QStringLiteral("a device");
    case fs::file_type::unknown:
        // With an error the type could not be found out, which counts like a missing entry;
        // without one, something of another kind is there.
        return error ? std::nullopt : std::optional(QStringLiteral("not a regular file"));
    default:
        return std::nullopt;
    }
#endif
}

// Asks the open handle, not the path, so the answer concerns the file actually opened even if
// another has since taken its name. On Unix a file that is not open gives false.
bool isRegular(const QFileDevice &file)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    return ::fstat(file.handle(), &info) == 0 && S_ISREG(info.st_mode);
#else
    Q_UNUSED(file);
    return true;
#endif
}

bool sameFile(const QString &a, const QString &b)
{
#ifdef Q_OS_UNIX
    const std::optional<struct stat> first = statOf(a, true);
    const std::optional<struct stat> second = first ? statOf(b, true) : std::nullopt;
    // Inode numbers repeat across disks, so the device must match too. Hard links and followed
    // links to one file compare equal; a path that cannot be examined equals nothing.
    return second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
#else
    std::error_code error;
    return fs::equivalent(fsPath(a), fsPath(b), error) && !error;
#endif
}

// A link to a folder gives false here, unlike in nonRegularKind, because removing the link would
// leave the folder alone.
bool isFolderEntry(const QString &path)
{
#ifdef Q_OS_UNIX
    const std::optional<struct stat> info = statOf(path, false);
    return info && S_ISDIR(info->st_mode);
#else
    std::error_code error;
    return fs::symlink_status(fsPath(path), error).type() == fs::file_type::directory;
#endif
}

// A dangling link counts as an entry, since it still occupies the name.
bool entryExists(const QString &path)
{
#ifdef Q_OS_UNIX
    return statOf(path, false).has_value();
#else
    std::error_code error;
    const fs::file_type type = fs::symlink_status(fsPath(path), error).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
#endif
}

bool removeEntry(const QString &path)
{
#ifdef Q_OS_UNIX
    // A link, a file or an empty folder, as std::filesystem::remove takes them.
    (void)std::remove(QFile::encodeName(path).constData());
#else
    std::error_code error;
    fs::remove(fsPath(path), error);
#endif
    // Judged by what is left, not by the call's result: a path that was already free gives true, a
    // folder with contents stays and gives false.
    return !entryExists(path);
}

#ifdef Q_OS_WIN
// Gives `path` the access list of `model`, protected from its folder's where
// the model's is: the copy is then exactly as private as the file.
void copyAccessList(const QString &path, const QString &model)
{
    PACL acl = nullptr;
    // `acl` points into this block, so the block is freed only after the list has been applied.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring modelName = model.toStdWString();
    // When the model's list cannot be read, `path` keeps the one it has and the caller is not
    // told.
    if (::GetNamedSecurityInfoW(modelName.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS)
        return;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
        | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                         : UNPROTECTED_DACL_SECURITY_INFORMATION);
    // A modifiable copy, because the call takes the name as a non-const pointer.
    std::wstring name = path.toStdWString();
    (void)::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, what, nullptr, nullptr, acl, nullptr);
    ::LocalFree(descriptor);
}

#endif

bool syncToDisk(QFileDevice &file)
{
    // Moves Qt's own buffer to the system first; the sync below would miss bytes still held there.
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    // Qt hands out a C runtime descriptor, while FlushFileBuffers needs the Windows handle behind
    // it.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle);
#else
    return true;
#endif
}

bool folderAllowsCreating(const QString &folder)
{
#ifdef Q_OS_WIN
    // Windows answers for a folder by its read-only attribute, which it
    // ignores itself; what its access list allows shows only in trying.
    QTemporaryFile probe(folder + QStringLiteral("/.quorvanel-XXXXXX"));
    // The probe file is removed again when `probe` goes out of scope.
    return probe.open();
#else
    return QFileInfo(folder).isWritable();
#endif
}

#ifdef Q_OS_WIN
bool replaceFile(const QString &target, const QString &replacement)
{
    const std::wstring targetName = QDir::toNativeSeparators(target).toStdWString();
    const std::wstring replacementName = QDir::toNativeSeparators(replacement).toStdWString();
    // Read before the swap, because afterwards the target's name leads to the new file.
    const DWORD attributes = ::GetFileAttributesW(targetName.c_str());
    if (!::ReplaceFileW(targetName.c_str(), replacementName.c_str(), nullptr,
                        REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)) {
        return false;
    }
    // ReplaceFileW keeps them; wine's does not.
    if (attributes != INVALID_FILE_ATTRIBUTES && ::GetFileAttributesW(targetName.c_str()) != attributes)
        (void)::SetFileAttributesW(targetName.c_str(), attributes);
    return true;
}
#endif

} // namespace SharedFile

} // namespace Quorvanel
