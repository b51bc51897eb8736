#pragma once

#include "parameterset.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>

class QSaveFile;

namespace Quorvanel {

// The lines of `content` without their line ends. CR LF, a lone CR and a lone
// LF each end a line; a last line without a line end is a line too.
QList<QByteArray> splitLines(const QByteArray &content);

// Reads every value of `content` into `set`, appending each line and CR LF to
// `backup` before it is converted. Throws RuntimeError (naming `path` and the
// line); `backup` then holds the lines copied so far, the failing one included.
void readParameters(const QByteArray &content, ParameterSet &set, QByteArray &backup,
                    const QString &path);

// Refuses, with run-time error 75 and before anything is written, a parameter
// file that is not a regular file, a backup path that is the parameter file
// itself (by name or as a file on disk), and a folder at the backup path.
void checkParameterPaths(const QString &paramPath, const QString &backupPath);

// Opens the parameter file for reading, then creates the backup file anew, and
// reads the one into `set` while copying it into the other. The backup receives
// the lines copied so far also when reading fails. The parameter file is only read.
// An entry already at the backup path is removed, never written through.
void readParameterFile(const QString &paramPath, const QString &backupPath, ParameterSet &set);

// readParameterFile in two steps, so that the caller can do other work, such as
// taking a lock, between reading and writing.
class ParameterFileReading
{
public:
    // Checks the paths and reads the parameter file into `set`; writes nothing.
    // Throws what readParameterFile throws before the backup is touched. An
    // error in a line is kept for writeBackup, and `set` holds the values
    // before it.
    ParameterFileReading(const QString &paramPath, const QString &backupPath, ParameterSet &set);

    // Whether every line was read.
    bool complete() const { return !m_lineError; }

    // The bytes that writeBackup writes: the lines read, each ended by CR LF.
    const QByteArray &copy() const { return m_copy; }

    // Creates the backup file anew and writes the lines read into it, then
    // throws the error of a line, if any. `set` is emptied when the backup
    // cannot be made, as readParameterFile leaves it then.
    void writeBackup(ParameterSet &set);

private:
    QString m_backupPath;
    QString m_paramPath;
    QByteArray m_copy;
    std::exception_ptr m_lineError;
};

// Reads the parameter file into `set` with the checks and errors of
// readParameterFile, but writes nothing.
void readParameterFileOnly(const QString &paramPath, const QString &backupPath, ParameterSet &set);

// The parameter file rebuilt from the backup's bytes with the values of `set`.
// Throws RuntimeError when `set` no longer fits the backup's layout; `path`
// names the backup in the error.
QByteArray writeBackBytes(const QByteArray &backup, const ParameterSet &set,
                          const QString &path);

// Rebuilds the parameter file from the backup, replacing it atomically through
// `out` (a QSaveFile, set to paramPath here) with its owner, group and mode,
// then deletes the backup. Where these cannot be kept, or the file has other
// hard links, it is written in place instead. On any failure the backup stays;
// the parameter file is as it was, or, after a failed write in place, the
// error says so.
void writeParameterFile(const QString &paramPath, const QString &backupPath,
                        const ParameterSet &set, QSaveFile &out);
void writeParameterFile(const QString &paramPath, const QString &backupPath,
                        const ParameterSet &set);
// The same from the backup's bytes as reading wrote them, which need not be
// read back.
void writeParameterFile(const QString &paramPath, const QString &backupPath,
                        const ParameterSet &set, const QByteArray &backupBytes);

} // namespace Quorvanel
