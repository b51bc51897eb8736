#pragma once

// File-system facts about paths that keep parameter files in shared folders
// intact: what stands at a path, and whether two paths are one file. The work
// on the files themselves is in openedfolder.h.

#include <QString>

#include <optional>

class QFile;
class QFileDevice;

namespace Quorvanel {

namespace SharedFile {

// "a folder", "a named pipe (FIFO)", "a socket" or "a device" when `path`
// names one of these (links followed); nothing for a regular file or nothing.
std::optional<QString> nonRegularKind(const QString &path);

// Whether the open file is a regular file; a path swapped after it was
// looked at is caught here.
bool isRegular(const QFileDevice &file);

// Whether `a` and `b` are one file on disk, links followed: the same device
// and inode, which also matches other letter case on a case-insensitive file
// system. False when either does not exist.
bool sameFile(const QString &a, const QString &b);

// Whether the entry at `path` itself, not a link's target, is a folder.
bool isFolderEntry(const QString &path);

// Whether anything stands at `path`, a dangling link included.
bool entryExists(const QString &path);

// Removes the entry at `path`: a link itself, never its target. True when
// nothing stands there afterwards.
bool removeEntry(const QString &path);

// Forces the file's written bytes to the disk.
bool syncToDisk(QFileDevice &file);

// Whether a new file may be made in `folder` by this process.
bool folderAllowsCreating(const QString &folder);

#ifdef Q_OS_WIN
// Gives `path` the access list of `model`: the copy is as private as the file.
void copyAccessList(const QString &path, const QString &model);

// Puts `replacement` in the place of `target` in one step, and gives it the
// target's attributes and access list. False, with the target as it was,
// when that cannot be done.
bool replaceFile(const QString &target, const QString &replacement);
#endif

} // namespace SharedFile

} // namespace Quorvanel
