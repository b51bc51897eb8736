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
// keeps other editors off it and, during start-up, what was read. The lock is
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
    // being taken. beginOpen sets the paths, reads the parameter file and
    // starts taking the lock; it throws the errors that open() throws before
    // the lock. finishOpen waits for the lock, writes the backup and throws
    // every other error of open(), the error of a line the last.
    void beginOpen(const QString &argumentText);
    void finishOpen();
    // Between the two: whether the values hold every line of the file, so
    // that finishOpen has no error of a line to throw.
    bool readAll() const;

    // Sets the paths and reads the parameter file into fresh values, with the
    // errors of open(); writes nothing, no backup and no lock.
    void openReadOnly(const QString &argumentText);

    // Rebuilds the parameter file from the backup with the current values.
    void writeBack();

    // Releases the lock, if any; a lock still being taken is waited for first.
    void end();

    // Whether this session holds the lock of backupPath().
    bool holdsLock() const { return m_lock != nullptr; }

    ParameterSet &params() { return m_params; }
    const ParameterSet &params() const { return m_params; }
    const QString &paramPath() const { return m_paramPath; }
    const QString &backupPath() const { return m_backupPath; }

private:
    void setPaths(const QString &argumentText);

    ParameterSet m_params;
    QString m_paramPath;
    QString m_backupPath;
    std::unique_ptr<QLockFile> m_lock;
    // Between beginOpen and finishOpen.
    std::optional<ParameterFileReading> m_reading;
    std::future<std::unique_ptr<QLockFile>> m_pendingLock;
};

} // namespace Quorvanel
