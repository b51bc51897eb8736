#pragma once

#include "parameterfile.h"
#include "parameterset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

class QLockFile;

namespace Quorvanel {

// The argument text as the host passes it: the program's arguments joined by
// single spaces.
QString argumentText(const QStringList &arguments);

// The program's arguments from their bytes. Throws RuntimeError 52 when one
// holds bytes that the locale's encoding cannot carry: no file of that name
// could be opened, and "file not found" would be wrong.
QStringList argumentsFromBytes(const QList<QByteArray> &arguments);

// The program's arguments, argv[0] first. On Unix they are taken from their
// bytes, with the error of argumentsFromBytes; Windows hands Qt the arguments
// as text already, so there a QCoreApplication has to exist.
QStringList programArguments(int argc, char *argv[]);

// The path inside the argument: blanks trimmed, one pair of enclosing double
// quotes dropped. Throws RuntimeError 5 when no usable path remains.
QString pathFromArgument(const QString &argumentText);

// The path with its last three characters replaced by "bak".
QString backupPathFor(const QString &paramPath);

// The lock that keeps a second editor off the parameter file: named after
// the backup, so that files sharing one backup share the lock too.
QString lockPathFor(const QString &backupPath);

// One parameter file being edited: its values, its two paths, the lock that
// keeps other editors off it and what was read. The lock is
// held from open() until end() or the session's end, also when reading fails
// after it was taken.
class EditSession
{
public:
    EditSession();
    ~EditSession();
    EditSession(const EditSession &) = delete;
    EditSession &operator=(const EditSession &) = delete;

    // Sets the paths from the argument, takes the lock, reads the parameter
    // file into fresh values and copies it to the backup file. Throws
    // RuntimeError; the parameter file is never changed. Another editor
    // holding the lock is error 70, and nothing is written then.
    void open(const QString &argumentText);

    // open() in two steps, so that the window can be built while the lock is
    // taken, the file read and the backup written. beginOpen sets the paths
    // and starts all three, in this order, on a thread; it throws the errors
    // of the paths. readAll() waits for the values and throws the errors of
    // the lock and the read. finishOpen waits for the backup too and throws
    // every other error of open(), the error of a line the last.
    void beginOpen(const QString &argumentText);
    void finishOpen();
    // Waits for the values of beginOpen, if any, and says whether they hold
    // every line of the file, so that finishOpen has no error of a line to
    // throw. True for a session that read nothing.
    bool readAll();

    // Sets the paths and reads the parameter file into fresh values, with the
    // errors of open(); writes nothing, no backup and no lock.
    void openReadOnly(const QString &argumentText);

    // The parameter file on disk compared with what was read; throws
    // RuntimeError when its path no longer leads to it.
    DiskCheck checkOnDisk() const;

    // Rebuilds the parameter file from the lines read with the current
    // values; refused with error 70 when another program changed the file.
    // After readAll() alone, the backup may still be being written: it is
    // waited for, and its error thrown, before the file is touched.
    void writeBack();
    // Rebuilds it with `values` over the file as `agreed` saw it.
    void writeBack(const ParameterSet &values, const DiskCheck &agreed);

    // Releases the lock, if any.
    void end();

    // Whether this session holds the lock of backupPath().
    bool holdsLock() const { return m_lock != nullptr; }

    ParameterSet &params() { return m_params; }
    const ParameterSet &params() const { return m_params; }
    const QString &paramPath() const { return m_paramPath; }
    const QString &backupPath() const { return m_backupPath; }
    // What start-up read and made: the lines, the files' identities, and
    // how many lines the file has.
    const OpenedFiles &opened() const { return m_opened; }

private:
    void setPaths(const QString &argumentText);
    // Waits for the backup of beginOpen, if any, and returns it as written;
    // throws its error.
    SharedFile::FileState backupWritten();
    // backupWritten while the backup is under way; nothing once it is done.
    BackupWait pendingBackup();

    ParameterSet m_params;
    QString m_paramPath;
    QString m_backupPath;
    std::unique_ptr<QLockFile> m_lock;
    OpenedFiles m_opened;
    // Between beginOpen and finishOpen: what was read, whether it holds every
    // line, and the thread that takes the lock, reads and writes the backup,
    // with the moment its values are there.
    std::optional<ParameterFileReading> m_reading;
    bool m_readComplete = true;
    std::future<void> m_read;
    std::future<void> m_opening;
};

} // namespace Quorvanel
