#pragma once

// Work on the parameter file and its backup inside a folder opened once: a
// name swapped for a link, or a folder renamed, after the file was read
// cannot send a later write anywhere else. On POSIX the folder is held open
// and every call names an entry relative to it without following a link
// there; on Windows the folder is its path and files are told apart by their
// file IDs.

#include <QByteArray>
#include <QString>

#include <functional>

namespace Quorvanel {
namespace SharedFile {

// Which file an entry is: device and inode, or volume serial number and
// file index.
struct FileId
{
    bool known = false;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileId &other) const
    {
        return known && other.known && device == other.device && inode == other.inode;
    }
    bool operator!=(const FileId &other) const { return !(*this == other); }
};

// A regular file as it stood when it was looked at.
struct FileState
{
    FileId id;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch
    // The time of the last change to the file or its entry, nanoseconds since
    // the epoch; 0 where the system keeps none. No call sets it back.
    qint64 changed = 0;
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0;
    unsigned long links = 1;

    // The same file, of the same size and time.
    bool unchangedFrom(const FileState &other) const
    {
        return id == other.id && size == other.size && modified == other.modified;
    }
};

enum class EntryKind { None, File, Link, Other };

// What stands at a name: nothing, a regular file, a link, or anything else.
struct Entry
{
    EntryKind kind = EntryKind::None;
    FileState state; // of the entry itself, for a link the link's own
};

// Which file a path named and through which link: the link at the path
// itself (what it points to, as written), and the file where it leads.
struct PathPin
{
    bool viaLink = false;
    FileId link;
    QByteArray linkText;
    QString filePath; // the path itself, or where its links lead
    FileState file;
    QString what;     // in words: "another file", "a link to /etc/passwd", "a folder", "nothing (...)"
};

// The pin of `path` now: nothing known when it leads to no regular file.
PathPin pinOf(const QString &path);

// Whether `path` still names the file of `pin` through the same link, and
// what now stands there when it does not ("a link to /etc/passwd", "a folder",
// "nothing"). The file itself may have been replaced by another regular file:
// that is a change, not a swap.
bool sameLinks(const PathPin &pin, const PathPin &now, QString *nowThere);

class Folder
{
public:
    Folder() = default;
    // Opens the folder that holds the file `filePath`.
    explicit Folder(const QString &filePath);
    ~Folder();
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    bool isOpen() const;
    // The error of opening it, an errno value.
    int error() const { return m_error; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

    // What stands at `name`, links not followed.
    Entry entry(const QString &name) const;

    // Reads the regular file `name` whole without following a link there.
    // Returns 0 or the errno of the failed step; `state` is the opened file's.
    // `watch`, when given, sees the bytes read so far after each piece, and
    // stops the read with EFBIG by returning false.
    int read(const QString &name, QByteArray &bytes, FileState &state,
             const std::function<bool(const QByteArray &)> &watch = {}) const;

    // The state of the regular file `name` as opening it shows, without
    // following a link there: a network file system asks its server on
    // opening a file, where a look at the entry may be answered from a cache.
    // Returns 0 or the errno.
    int openedState(const QString &name, FileState &state) const;

    // Reads the regular file `name` piece by piece, without following a link
    // there, and tells whether it holds exactly `expected`; a long file is
    // not held a second time. Returns 0 or the errno of the failed step.
    int compare(const QString &name, QByteArrayView expected, bool &same) const;

    // Creates `name` new and exclusively, writes `bytes` into it and forces it
    // to the disk, with the permission bits of `model` and, where allowed, its
    // owner and group; a group it cannot keep gets no rights. On Windows it
    // takes the access list of the file at `modelPath`. What was written of it
    // is removed again when a step fails. Returns 0 or the errno; `made` is
    // the new file's state as written.
    int create(const QString &name, const QByteArray &bytes, const FileState &model,
               const QString &modelPath, FileState &made) const;

    // Writes `bytes` as a new file beside `name` with the owner, group and
    // mode of `like` (on Windows: its attributes and access list), forces it
    // to the disk and puts it in the place of `name` once `stillSafe` says so
    // just before. The new file is removed whenever it does not replace
    // `name`. Returns 0 or the errno; EPERM when the owner or group cannot be
    // set (the caller then writes in place), ECANCELED when `stillSafe` said no.
    // The new text is `bytes` followed by `rest`.
    int replace(const QString &name, QByteArrayView bytes, QByteArrayView rest, const FileState &like,
                const std::function<bool()> &stillSafe) const;

    // Writes `bytes` into the existing file `name`, which must be `expected`,
    // and forces them to the disk; on a failure the bytes that stood there go
    // back. Returns 0 or the errno; ECANCELED when `name` is another file by
    // now; the errno negated when the old bytes could not be put back either.
    int writeInPlace(const QString &name, QByteArrayView bytes, QByteArrayView rest,
                     const FileId &expected) const;

    // Removes `name` when it is still the regular file `expected`. Returns 0,
    // ENOENT when nothing stands there, ECANCELED when something else does
    // (a link included), or the errno of the removal.
    int removeIf(const QString &name, const FileId &expected) const;

    // Removes whatever entry stands at `name`, a link itself and never its
    // target. Returns 0 (also when nothing stood there) or the errno.
    int removeEntry(const QString &name) const;

    // Forces the folder's entries, new names and removed ones, to the disk.
    int sync() const;

private:
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};

} // namespace SharedFile
} // namespace Quorvanel
