#pragma once

#include "linetable.h"
#include "openedfolder.h"
#include "parameterset.h"
#include "runtimeerror.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>


namespace Quorvanel {

// The lines of `content` without their line ends. CR LF, a lone CR and a lone
// LF each end a line; a last line without a line end is a line too.
QList<QByteArray> splitLines(const QByteArray &content);

// Reads every value of `content` into `set`, appending each line and CR LF to
// `backup` before it is converted, and returns the number of lines. Throws
// RuntimeError (naming `path` and the line); `backup` then holds the lines
// copied so far, the failing one included.
int readParameters(const QByteArray &content, ParameterSet &set, QByteArray &backup,
                    const QString &path);

// Refuses, with run-time error 75 and before anything is written, a parameter
// file that is not a regular file, a backup path that is the parameter file
// itself (by name or as a file on disk), and a folder at the backup path.
void checkParameterPaths(const QString &paramPath, const QString &backupPath);

// What start-up read and made, which write-back works from: the lines as
// read (the backup's bytes), the file's own bytes, the folders opened then,
// and which files the two paths named.
struct OpenedFiles
{
    QString paramPath;
    QString backupPath;
    QByteArray lines;    // every line read, each ended by CR LF
    QByteArray original; // the parameter file's bytes as read
    int lineCount = 0;
    SharedFile::PathPin param;
    std::shared_ptr<SharedFile::Folder> paramFolder;  // where the file itself stands
    std::shared_ptr<SharedFile::Folder> backupFolder; // where the backup path points
    SharedFile::FileState backup; // the backup that start-up made, as written; unknown when none
    // The file's last change came before the lock was taken, on the same
    // disk's clock: any later write gives it a later change time, so the same
    // change time means the same bytes.
    bool changeTimeTells = false;
};

// A failure after the new contents are in place: the parameter file is
// written, and only what follows (removing the backup) failed.
class AfterWriteError : public RuntimeError
{
public:
    using RuntimeError::RuntimeError;
};

// Reads the parameter file into `set` and creates the backup anew from what
// was read. The parameter file is only read; a backup that cannot be written
// whole is removed again. An entry already at the backup path is removed,
// never written through.
OpenedFiles readParameterFile(const QString &paramPath, const QString &backupPath, ParameterSet &set);

// readParameterFile in two steps, so that the caller can do other work
// between reading and writing.
class ParameterFileReading
{
public:
    // Checks the paths and reads the parameter file into `set`; writes nothing.
    // Throws what readParameterFile throws before the backup is touched. An
    // error in a line is kept for writeBackup, and `set` holds the values
    // before it.
    // `lock`, when known, is the lock file taken before the read.
    ParameterFileReading(const QString &paramPath, const QString &backupPath, ParameterSet &set,
                         const SharedFile::FileState &lock = {});

    // Whether every line was read.
    bool complete() const { return !m_lineError; }

    // Creates the backup file anew and writes the lines read into it, then
    // throws the error of a line, if any. `set` is emptied when the backup
    // cannot be made.
    void writeBackup(ParameterSet &set);

    // writeBackup in two parts, so that the backup can be written on a
    // thread of its own: the backup alone, which touches no values, and then
    // the error of a line, if any.
    void createBackupFile();
    void throwLineError() const;

    const OpenedFiles &opened() const { return m_opened; }

private:
    OpenedFiles m_opened;
    std::exception_ptr m_lineError;
};

// Reads the parameter file into `set` with the checks and errors of
// readParameterFile, but writes nothing.
OpenedFiles readParameterFileOnly(const QString &paramPath, const QString &backupPath, ParameterSet &set);

// The parameters whose lines a file of `lineCount` lines lacks, in the
// layout of `mode`: they read as 0, and write-back writes no line for them.
QList<Param> missingParams(int lineCount, double mode);

// The parameter file rebuilt from the backup's bytes with the values of `set`.
// Throws RuntimeError when `set` no longer fits the backup's layout; `path`
// names the backup in the error.
QByteArray writeBackBytes(const QByteArray &backup, const ParameterSet &set,
                          const QString &path);

// The parameter file on disk compared with what was read.
struct DiskCheck
{
    bool changed = false; // another program wrote it, or put another file there
    SharedFile::PathPin now;
};

// Throws RuntimeError 75 when the path no longer leads to a regular file
// through the same link as when it was read, naming what stands there now.
DiskCheck checkOnDisk(const OpenedFiles &opened);

// Rebuilds the parameter file from the lines read with the values of `set`:
// a new file with the old one's owner, group and mode replaces it, or, where
// these cannot be kept or the file has other hard links, it is written in
// place. The file on disk must still be the one `agreed` saw, up to the
// moment of the rename. Then the backup is removed, if it is still the one
// start-up made and `agreed` saw no change of another program. Throws RuntimeError on any failure before the new contents
// are in place: the parameter file is then unchanged and the backup holds the
// original. Error 70 when the file changed on disk since `agreed`.
// AfterWriteError when the file is written but the backup cannot go.
// `backupWritten`, when given, waits for a backup still being written and
// returns it as written, or throws its error; it is called once the new
// file is on the disk, before the old one is touched.
using BackupWait = std::function<SharedFile::FileState()>;
void writeParameterFile(const OpenedFiles &opened, const ParameterSet &set, const DiskCheck &agreed,
                        const BackupWait &backupWritten = {});

// The same, refused with error 70 when the file changed since it was read.
void writeParameterFile(const OpenedFiles &opened, const ParameterSet &set,
                        const BackupWait &backupWritten = {});

} // namespace Quorvanel
