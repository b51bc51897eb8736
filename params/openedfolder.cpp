/*
 * Reads, compares, creates, replaces and removes files by their name in a folder, and records what
 * a path leads to so that a later look can be compared with it. On Unix a Folder holds the
 * folder's descriptor and reaches entries relative to it, so renaming the folder does not redirect
 * the work; elsewhere it builds full paths. File operations return 0 or an errno value instead of
 * throwing. Writers check identities taken from FileState before they delete or overwrite, and
 * replace asks its caller once more just before the swap. A folder's changed entries become
 * durable on Unix through a separate call of sync.
 */
#include "openedfolder.h"

#include <cstring>
#include <functional>

#include "runtimeerror.h"
#include "sharedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#ifdef Q_OS_UNIX
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <filesystem>
#include <system_error>
#include <windows.h>
#endif

namespace Quorvanel {
namespace SharedFile {
namespace {

#ifdef Q_OS_UNIX

// A name for the new file beside `name` that nothing else uses.
QString scratchName(const QString &name)
{
    // The random number makes a clash unlikely but does not exclude it; the exclusive open in
    // replace settles that and tries another name.
    return name + QStringLiteral(".new") + QString::number(QRandomGenerator::global()->generate() % 1000000);
}

FileState stateOf(const struct stat &info)
{
    FileState state;
    // Device and inode together identify the file; an inode number alone repeats across file
    // systems.
    state.id = {true, quint64(info.st_dev), quint64(info.st_ino)};
    state.size = qint64(info.st_size);
    // Seconds and nanoseconds are joined into one count of nanoseconds: 2 s and 5 ns give
    // 2000000005.
    state.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    state.owner = info.st_uid;
    state.group = info.st_gid;
    // Keeps the permission, set-ID and sticky bits and drops the file type, so the value can be
    // handed to fchmod.
    state.mode = info.st_mode & 07777;
    state.links = info.st_nlink;
    return state;
}

// A call that a signal interrupted is made again.
template <typename Call>
auto again(Call call)
{
    // For calls that report failure as -1 with errno. Close is not among them, see closeFd.
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

// Writes all of the bytes, however many calls that takes, and returns 0 or the errno. A negative
// `at` writes at the descriptor's own position and moves it; otherwise the bytes go to that offset
// and the position stays.
int writeAll(int fd, QByteArrayView bytes, off_t at = -1)
{
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = at < 0 ? ::write(fd, next, size_t(left)) : ::pwrite(fd, next, size_t(left), at);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // No progress without an error would repeat this loop forever, so it counts as a failed
        // write.
        if (written == 0)
            return EIO;
        next += written;
        left -= written;
        if (at >= 0)
            at += written;
    }
    return 0;
}

// Reads to the end of the file, from the descriptor's position or from offset `at`. After each
// piece `watch` sees everything read so far and can stop the reading by returning false, which
// gives EFBIG. On an error, `bytes` keeps what had arrived.
int readAll(int fd, QByteArray &bytes, qint64 sizeHint, off_t at = -1,
            const std::function<bool(const QByteArray &)> &watch = {})
{
    // Straight into the array, which the size known at the start holds whole:
    // a long file is not copied once more on its way in.
    constexpr qsizetype Piece = qsizetype(1) << 20;
    bytes.clear();
    // The extra byte leaves room for the last read, the one that returns 0 at the end of the file.
    bytes.reserve(qsizetype(sizeHint) + 1);
    for (;;) {
        const qsizetype before = bytes.size();
        // Within what was reserved, so that the array is not moved for the
        // read that finds the end; beyond it only for a file that grew.
        const qsizetype room = bytes.capacity() - before;
        // With a hint of 100 and a capacity of 101, the first read asks for 101 bytes and gets
        // 100; the next asks for 1 and finds the end. Had the file grown past 100, further reads
        // would ask for a whole Piece.
        bytes.resize(before + (room > 0 && before <= sizeHint ? qMin(Piece, room) : Piece));
        const size_t want = size_t(bytes.size() - before);
        const ssize_t got = at < 0 ? ::read(fd, bytes.data() + before, want)
                                   : ::pread(fd, bytes.data() + before, want, at);
        // Cut back to what really arrived. A failed read returns -1 and must not shorten what was
        // there before.
        bytes.resize(before + qMax<ssize_t>(got, 0));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        if (at >= 0)
            at += got;
        if (watch && !watch(bytes))
            return EFBIG;
    }
}

// Opens the regular file `name` of the folder `folderFd` for reading, not
// blocking on a pipe and not through a link put there. Returns the
// descriptor, with `info`, or -1 with errno set.
int openRegular(int folderFd, const QString &name, struct stat &info)
{
    const int fd = again([&] {
        return ::openat(folderFd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0)
        return -1;
    // The type is asked of the descriptor, not of the name, so it belongs to the very file that is
    // going to be read.
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (!error && !S_ISREG(info.st_mode))
        error = EINVAL;
    if (error) {
        ::close(fd);
        // Set after the close, which may have changed errno.
        errno = error;
        return -1;
    }
    return fd;
}

int syncFd(int fd)
{
    return again([fd] { return ::fsync(fd); }) == 0 ? 0 : errno;
}

// Closes `fd`; the errno of a close that fails, which can be a write's.
int closeFd(int fd)
{
    // An interrupted close counts as done and is not repeated: on Linux the descriptor is already
    // released, and its number may belong to another thread's file by then.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

QString describe(const QString &path)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    // lstat looks at the entry itself, so a link is named as a link whatever it leads to.
    if (::lstat(name.constData(), &info) != 0)
        return QStringLiteral("nothing (the file was removed or renamed)");
    if (S_ISLNK(info.st_mode)) {
        char target[PATH_MAX];
        // readlink adds no terminating zero, so the length it returns bounds the text. A failure
        // returns -1 and gives an empty target.
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        return QStringLiteral("a link to %1").arg(shownPath(QFile::decodeName(QByteArray(target, int(qMax<ssize_t>(length, 0))))));
    }
    if (S_ISREG(info.st_mode))
        return QStringLiteral("another file");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a folder");
    return QStringLiteral("an entry that is no regular file");
}

#else

// Qt's error classes turned into the errno values that the Unix half returns, so callers can treat
// both alike. OpenError does not say why, so the file's existence decides between EACCES and
// ENOENT. Anything else, also a failure that set no error on the file, is EIO.
int errnoOf(const QFileDevice &file)
{
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return ENOSPC;
    case QFileDevice::PermissionsError:
        return EACCES;
    case QFileDevice::OpenError:
        return QFileInfo::exists(file.fileName()) ? EACCES : ENOENT;
    default:
        return EIO;
    }
}

// The file's ID, size and time, through a handle that lets everyone else on.
FileState stateAt(const QString &path)
{
    // Returned without a known ID when the file cannot be looked at; openedState relies on that.
    FileState state;
#ifdef Q_OS_WIN
    // No access right is requested, as attributes are enough, and all sharing is allowed. The
    // backup flag is what lets Windows open a folder this way too.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                      0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return state;
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileInformationByHandle(handle, &info)) {
        // The file index comes in two 32-bit halves; the volume's serial number keeps equal
        // indexes of different volumes apart.
        state.id = {true, quint64(info.dwVolumeSerialNumber),
                    (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
        state.size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        // Counts 100-nanosecond steps, unlike the Unix nanoseconds, so these times serve for
        // comparing with each other.
        state.modified = (qint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
        state.links = info.nNumberOfLinks;
    }
    CloseHandle(handle);
#else
    const QFileInfo info(path);
    if (info.isFile()) {
        state.id = {true, 0, quint64(qHash(info.canonicalFilePath()))};
        state.size = info.size();
        state.modified = info.lastModified().toMSecsSinceEpoch();
    }
#endif
    return state;
}

QString describe(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("a link to %1").arg(shownPath(info.symLinkTarget()));
    if (!info.exists())
        return QStringLiteral("nothing (the file was removed or renamed)");
    if (info.isFile())
        return QStringLiteral("another file");
    if (info.isDir())
        return QStringLiteral("a folder");
    return QStringLiteral("an entry that is no regular file");
}

#endif

// 0 when `name` in `folder` is still the regular file `expected`; ENOENT
// when nothing stands there, ECANCELED when something else does.
int stillThere(const Folder &folder, const QString &name, const FileId &expected)
{
    const Entry now = folder.entry(name);
    if (now.kind == EntryKind::None)
        return ENOENT;
    // A link made where the file was may get its inode number again.
    if (now.kind != EntryKind::File || now.state.id != expected)
        return ECANCELED;
    return 0;
}

} // namespace

// Follows the path once and records the entry, the link if it is one, and the regular file at its
// end. `file` stays without a known ID when no regular file is reached, for instance through a
// link whose target is gone; sameLinks then answers false.
PathPin pinOf(const QString &path)
{
    PathPin pin;
    pin.filePath = path;
    pin.what = describe(path);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return pin;
    if (S_ISLNK(info.st_mode)) {
        pin.viaLink = true;
        pin.link = stateOf(info).id;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        if (length > 0)
            pin.linkText = QByteArray(target, int(length));
        // realpath resolves every link on the way and allocates the result, which has to be freed
        // here. When it fails, filePath keeps the path as given.
        if (char *real = ::realpath(name.constData(), nullptr)) {
            pin.filePath = QFile::decodeName(real);
            std::free(real);
        }
        // Until here `info` describes the link; this call overwrites it with the target, which the
        // test for a regular file needs.
        if (::stat(name.constData(), &info) != 0)
            return pin;
    }
    if (S_ISREG(info.st_mode))
        pin.file = stateOf(info);
#else
    const QFileInfo info(path);
    if (info.isSymLink()) {
        pin.viaLink = true;
        pin.linkText = info.symLinkTarget().toUtf8();
        pin.link = {true, 0, quint64(qHash(pin.linkText))};
        pin.filePath = info.canonicalFilePath();
    }
    // Asked of the resolved path, so that the state is the target's.
    if (QFileInfo(pin.filePath).isFile())
        pin.file = stateAt(pin.filePath);
#endif
    return pin;
}

// Compares the way to the file, not the file: another regular file at the same place still gives
// true, and its identity has to be compared separately. A plain file that was exchanged for a link
// gives false, as does a link with a new target.
bool sameLinks(const PathPin &pin, const PathPin &now, QString *nowThere)
{
    const bool same = pin.viaLink == now.viaLink && now.file.id.known
        && (!pin.viaLink
            || (now.link == pin.link && now.linkText == pin.linkText && now.filePath == pin.filePath));
    // Left untouched when the ways are the same.
    if (!same && nowThere)
        *nowThere = now.what;
    return same;
}

// Takes the path of a file and opens the folder around it: "/sim/store.dat" opens "/sim". A
// failure does not throw; it is kept in m_error and isOpen tells of it.
Folder::Folder(const QString &filePath) : m_path(QFileInfo(filePath).absolutePath())
{
#ifdef Q_OS_UNIX
    m_fd = again([this] {
        return ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    m_error = m_fd < 0 ? errno : 0;
#else
    m_error = QFileInfo(m_path).isDir() ? 0 : ENOENT;
#endif
}

Folder::~Folder()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
Folder::Folder(Folder &&other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error)
{
}

Folder &Folder::operator=(Folder &&other) noexcept
{
    // Without this test, moving a folder onto itself would close its own descriptor.
    if (this != &other) {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

bool Folder::isOpen() const
{
#ifdef Q_OS_UNIX
    return m_fd >= 0;
#else
    return !m_path.isEmpty() && m_error == 0;
#endif
}

QString Folder::filePath(const QString &name) const
{
    // Expects a plain entry name; QDir hands an absolute one back unchanged.
    return QDir(m_path).filePath(name);
}

#ifdef Q_OS_UNIX

// A link is reported as a link, with its own state. Any failure of the call, not only a missing
// entry, comes back as kind None.
Entry Folder::entry(const QString &name) const
{
    Entry entry;
    struct stat info {};
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return entry;
    entry.state = stateOf(info);
    entry.kind = S_ISREG(info.st_mode) ? EntryKind::File
        : S_ISLNK(info.st_mode)        ? EntryKind::Link
                                       : EntryKind::Other;
    return entry;
}

int Folder::read(const QString &name, QByteArray &bytes, FileState &state,
                 const std::function<bool(const QByteArray &)> &watch) const
{
    struct stat info {};
    // openRegular leaves the reason in errno, which is returned before another call can change it.
    const int fd = openRegular(m_fd, name, info);
    if (fd < 0)
        return errno;
    const int error = readAll(fd, bytes, qint64(info.st_size), -1, watch);
    // The state was taken before the first byte was read. A change during the reading therefore
    // shows as a difference from it later. It is set only when the reading succeeded.
    if (!error)
        state = stateOf(info);
    ::close(fd);
    return error;
}

// Unlike entry, this really opens the file, so success also shows that it is regular and can be
// read.
int Folder::openedState(const QString &name, FileState &state) const
{
    struct stat info {};
    const int fd = openRegular(m_fd, name, info);
    if (fd < 0)
        return errno;
    state = stateOf(info);
    ::close(fd);
    return 0;
}

// Compares piece by piece with a fixed buffer and stops at the first difference, so the file is
// not loaded whole. `same` has a meaning only when the result is 0.
int Folder::compare(const QString &name, QByteArrayView expected, bool &same) const
{
    const QByteArray entry = QFile::encodeName(name);
    const int fd = again([&] {
        return ::openat(m_fd, entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0)
        return errno;
    same = true;
    char buffer[65536];
    qsizetype at = 0;
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (got == 0)
            break;
        // The length is tested first, which keeps memcmp within `expected`: 8 bytes read against 5
        // expected differ already.
        if (at + got > expected.size() || std::memcmp(buffer, expected.data() + at, std::size_t(got)) != 0) {
            same = false;
            break;
        }
        at += got;
    }
    ::close(fd);
    // Catches a file that is a mere beginning of `expected`, such as 3 equal bytes out of 5.
    same = same && at == expected.size();
    return error;
}

// Makes a new file and fails with EEXIST when the name is taken, so an existing file is never
// overwritten. A failure after the file was made removes it again.
int Folder::create(const QString &name, const QByteArray &bytes, const FileState &model,
                   const QString &, FileState &made) const
{
    const QByteArray entry = QFile::encodeName(name);
    // Created for the owner alone; the model's bits follow once the group is known.
    const int fd = again([&] {
        return ::openat(m_fd, entry.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    if (fd < 0)
        return errno;
    struct stat info {};
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (!error) {
        // Filled in before the first write, because the removal after an error needs the ID.
        made = stateOf(info);
        if (info.st_uid != model.owner || info.st_gid != model.group) {
            // Giving a file to another owner usually needs privileges, so the group alone is tried
            // next. Neither failure is an error; the state read again below shows which group the
            // file really got. A model of 0640 then gives 0640 with the same group and 0600 with
            // another.
            if (::fchown(fd, model.owner, model.group) != 0)
                (void)::fchown(fd, uid_t(-1), model.group);
            if (::fstat(fd, &info) == 0)
                made = stateOf(info);
        }
        // Members of a group other than the file's must not read its copy.
        const mode_t groupBits = info.st_gid == model.group ? 0070 : 0;
        (void)::fchmod(fd, mode_t(model.mode) & (0707 | groupBits));
        // Written after the permissions are set, so the content never stands under wider ones.
        error = writeAll(fd, bytes);
    }
    if (!error)
        error = syncFd(fd);
    // Its size and time as written tell it from a file that takes its inode later.
    if (!error && ::fstat(fd, &info) == 0)
        made = stateOf(info);
    const int closed = closeFd(fd);
    if (!error)
        error = closed;
    // removeIf compares the ID, so a file that someone else has put under this name meanwhile
    // stays.
    if (error)
        (void)removeIf(name, made.id);
    return error;
}

// Writes the whole content, `bytes` followed by `rest`, to a scratch file in the same folder and
// renames it over `name`. Others see either the old file or the complete new one. An error leaves
// the old file untouched, since the rename is the last step that can fail.
int Folder::replace(const QString &name, QByteArrayView bytes, QByteArrayView rest,
                    const FileState &like, const std::function<bool()> &stillSafe) const
{
    QString scratch;
    int fd = -1;
    // Another name is tried only when the chosen one exists; any other error would meet the next
    // name as well.
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        scratch = scratchName(name);
        const QByteArray entry = QFile::encodeName(scratch);
        fd = again([&] {
            return ::openat(m_fd, entry.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        });
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    const QByteArray scratchEntry = QFile::encodeName(scratch);
    struct stat info {};
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    const FileId scratchId = error ? FileId() : stateOf(info).id;
    // The new file must be the old one to everyone else: same owner, group and mode.
    if (!error && (info.st_uid != like.owner || info.st_gid != like.group)
        && ::fchown(fd, like.owner, like.group) != 0)
        error = errno == EINTR ? EIO : errno;
    // After the owner: changing it clears the set-user and set-group bits.
    if (!error && ::fchmod(fd, mode_t(like.mode)) != 0)
        error = errno;
    if (!error)
        error = writeAll(fd, bytes);
    if (!error)
        error = writeAll(fd, rest);
    // Synced before the rename; otherwise a crash could leave the name leading to a file whose
    // content never reached the disk.
    if (!error)
        error = syncFd(fd);
    const int closed = closeFd(fd);
    if (!error)
        error = closed;
    // Asked after the slow writing and syncing, so that a change made by others during that time
    // is still noticed.
    if (!error && !stillSafe())
        error = ECANCELED;
    if (!error && again([&] {
            return ::renameat(m_fd, scratchEntry.constData(), m_fd, QFile::encodeName(name).constData());
        }) != 0)
        error = errno;
    // Only the scratch file is left to clear away here.
    if (error)
        (void)removeIf(scratch, scratchId);
    return error;
}

// Overwrites the existing file, which keeps its inode and so its hard links, owner and mode. A
// negative result means that writing failed and putting the old bytes back failed too, so the
// content may be mixed; its absolute value is the errno of the first failure.
int Folder::writeInPlace(const QString &name, QByteArrayView bytes, QByteArrayView rest,
                         const FileId &expected) const
{
    const int fd = again([&] {
        return ::openat(m_fd, QFile::encodeName(name).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0)
        return errno;
    struct stat info {};
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    // Checked on the open descriptor, so the file checked is the one written to.
    if (!error && stateOf(info).id != expected)
        error = ECANCELED;
    QByteArray before;
    // The old content is held in memory whole before the first write, since the way back depends
    // on it.
    if (!error)
        error = readAll(fd, before, qint64(info.st_size), 0);
    if (!error) {
        error = writeAll(fd, bytes, 0);
        if (!error)
            error = writeAll(fd, rest, off_t(bytes.size()));
        // Cuts off what a longer old file leaves behind: 100 old bytes replaced by 60 + 20 end at
        // 80.
        if (!error && again([&] { return ::ftruncate(fd, off_t(bytes.size() + rest.size())); }) != 0)
            error = errno;
        if (!error)
            error = syncFd(fd);
        // What stood there goes back, so that a failure leaves the file as it was.
        if (error) {
            if (writeAll(fd, before, 0) != 0
                || again([&] { return ::ftruncate(fd, off_t(before.size())); }) != 0
                || syncFd(fd) != 0)
                error = -error;
        }
    }
    const int closed = closeFd(fd);
    return error ? error : closed;
}

// Removes the entry only while it is still the regular file `expected`; otherwise it returns the
// ENOENT or ECANCELED of stillThere and deletes nothing.
int Folder::removeIf(const QString &name, const FileId &expected) const
{
    if (const int error = stillThere(*this, name, expected))
        return error;
    return again([&] { return ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0); }) == 0 ? 0 : errno;
}

// Removes whatever file or link has the name, without comparing an ID. A missing entry counts as
// removed; a folder is refused. A link goes itself, not its target.
int Folder::removeEntry(const QString &name) const
{
    if (again([&] { return ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0); }) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

// Syncing a file does not cover its entry in the folder, so creations, renames and removals need
// this call to survive a crash.
int Folder::sync() const
{
    const int error = syncFd(m_fd);
    // Some file systems cannot sync a folder; their entries are as safe as they get.
    return error == EINVAL || error == EROFS ? 0 : error;
}

#else

Entry Folder::entry(const QString &name) const
{
    Entry entry;
    const QFileInfo info(filePath(name));
    // Asked first, because isFile follows a link and would report its target.
    if (info.isSymLink())
        entry.kind = EntryKind::Link;
    else if (info.isFile())
        entry.kind = EntryKind::File;
    else if (info.exists())
        entry.kind = EntryKind::Other;
    if (entry.kind != EntryKind::None)
        entry.state = stateAt(filePath(name));
    return entry;
}

int Folder::read(const QString &name, QByteArray &bytes, FileState &state,
                 const std::function<bool(const QByteArray &)> &watch) const
{
    QFile file(filePath(name));
    // Tells a missing entry from one that is no regular file, which open alone would not report so
    // clearly.
    if (!QFileInfo(file.fileName()).isFile())
        return QFileInfo::exists(file.fileName()) ? EINVAL : ENOENT;
    if (!file.open(QIODevice::ReadOnly))
        return errnoOf(file);
    bytes.clear();
    while (!file.atEnd()) {
        bytes.append(file.read(qint64(1) << 20));
        if (file.error() != QFileDevice::NoError)
            return errnoOf(file);
        if (watch && !watch(bytes))
            return EFBIG;
    }
    state = stateAt(file.fileName());
    return 0;
}

int Folder::openedState(const QString &name, FileState &state) const
{
    if (!QFileInfo(filePath(name)).isFile())
        return QFileInfo::exists(filePath(name)) ? EINVAL : ENOENT;
    state = stateAt(filePath(name));
    // An unknown ID here means that the file exists but no state could be read from it.
    return state.id.known ? 0 : EACCES;
}

int Folder::compare(const QString &name, QByteArrayView expected, bool &same) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return errnoOf(file);
    same = true;
    qsizetype at = 0;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(qint64(1) << 20);
        if (file.error() != QFileDevice::NoError)
            return errnoOf(file);
        // Ends the loop when a read brings nothing although the end was not reported.
        if (piece.isEmpty())
            break;
        // The length test comes first, as sliced must stay within `expected`.
        if (at + piece.size() > expected.size()
            || QByteArrayView(piece) != expected.sliced(at, piece.size())) {
            same = false;
            break;
        }
        at += piece.size();
    }
    same = same && at == expected.size();
    return 0;
}

int Folder::create(const QString &name, const QByteArray &bytes, const FileState &,
                   const QString &modelPath, FileState &made) const
{
    QFile file(filePath(name));
    // Not with permissions: Qt would turn them into an access list that lets
    // everyone read and write. The model's own list follows instead.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return errnoOf(file);
#ifdef Q_OS_WIN
    // Copied while the file is still empty, so that the content is not readable under the folder's
    // inherited list.
    copyAccessList(file.fileName(), modelPath);
#else
    Q_UNUSED(modelPath);
#endif
    made = stateAt(file.fileName());
    int error = 0;
    if (file.write(bytes) != bytes.size() || !syncToDisk(file))
        error = errnoOf(file);
    // Closed before the final state is taken and before a removal, which Windows refuses while
    // this handle is open.
    file.close();
    if (!error)
        made = stateAt(file.fileName());
    if (error)
        (void)removeIf(name, made.id);
    return error;
}

int Folder::replace(const QString &name, QByteArrayView bytes, QByteArrayView rest,
                    const FileState &, const std::function<bool()> &stillSafe) const
{
    // A name that nothing in the folder has, made by this file alone.
    QFile file;
    // Repeats only when the open failed and the name exists; a failure with no such file has
    // another cause and is returned.
    for (int attempt = 0; attempt < 10 && !file.isOpen(); ++attempt) {
        file.setFileName(filePath(name + QStringLiteral(".new")
                                  + QString::number(QRandomGenerator::global()->generate() % 1000000)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
            && QFileInfo::exists(file.fileName()) == false)
            return errnoOf(file);
    }
    if (!file.isOpen())
        return EEXIST;
    const FileId made = stateAt(file.fileName()).id;
    int error = 0;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()
        || file.write(rest.data(), rest.size()) != rest.size() || !syncToDisk(file))
        error = errnoOf(file);
    // The scratch file has to be closed before it can take the other file's place.
    file.close();
    if (!error && !stillSafe())
        error = ECANCELED;
#ifdef Q_OS_WIN
    // In one step, with the attributes and the access list of the file replaced.
    if (!error && !replaceFile(filePath(name), file.fileName()))
        error = EACCES;
#else
    if (!error && !QFile::rename(file.fileName(), filePath(name)))
        error = EACCES;
#endif
    // removeIf takes a name within the folder, so the path is cut down to it.
    if (error)
        (void)removeIf(QFileInfo(file.fileName()).fileName(), made);
    return error;
}

int Folder::writeInPlace(const QString &name, QByteArrayView bytes, QByteArrayView rest,
                         const FileId &expected) const
{
    QFile file(filePath(name));
    if (stateAt(file.fileName()).id != expected)
        return ECANCELED;
    // ExistingOnly keeps a file that vanished after the check from being created anew.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return errnoOf(file);
    const QByteArray before = file.readAll();
    int error = file.error() == QFileDevice::NoError ? 0 : errnoOf(file);
    if (!error) {
        // Reading the old content left the position at the end, hence the seek. The resize follows
        // the writing and cuts off the rest of a longer old file.
        if (!file.seek(0) || file.write(bytes.data(), bytes.size()) != bytes.size()
            || file.write(rest.data(), rest.size()) != rest.size()
            || !file.resize(bytes.size() + rest.size()) || !file.flush())
            error = errnoOf(file);
        if (error) {
            // The sign carries the same message as in the Unix half: negative when the old content
            // could not be put back.
            if (!file.seek(0) || file.write(before) != before.size() || !file.resize(before.size()))
                error = -error;
        }
    }
    file.close();
    return error;
}

int Folder::removeIf(const QString &name, const FileId &expected) const
{
    if (const int error = stillThere(*this, name, expected))
        return error;
    QFile file(filePath(name));
    return file.remove() ? 0 : errnoOf(file);
}

int Folder::removeEntry(const QString &name) const
{
    std::error_code error;
    // A missing entry is no error for this call, and a link is removed itself, as in the Unix
    // half.
    std::filesystem::remove(std::filesystem::path(filePath(name).toStdWString()), error);
    return error ? EACCES : 0;
}

int Folder::sync() const
{
    // No folder handle is held here, so there is nothing to sync; 0 lets callers use one sequence
    // on all platforms.
    return 0;
}

#endif

} // namespace SharedFile
} // namespace Quorvanel
