#pragma once

#include "filesession.h"
#include "parameterset.h"

#include <QString>
#include <QStringList>

namespace Quorvanel {

// The process-wide state of one run: the parameter file's values and paths.
// main sets it up and hands it on as a FileSession.
namespace Module1 {

extern ParameterSet Params;
extern QString ParamFilePath;
extern QString BackupFilePath;

// The argument text as the host passes it: the program's arguments joined by
// single spaces.
QString argumentText(const QStringList &arguments);

// The program's arguments from their bytes. Throws RuntimeError 52 when one
// holds bytes that the locale's encoding cannot carry: no file of that name
// could be opened, and "file not found" would be wrong.
QStringList argumentsFromBytes(const QList<QByteArray> &arguments);

// The path inside the argument: blanks trimmed, one pair of enclosing double
// quotes dropped. Throws RuntimeError 5 when no usable path remains.
QString pathFromArgument(const QString &argumentText);

// The path with its last three characters replaced by "bak".
QString backupPathFor(const QString &paramPath);

// The lock that keeps a second editor off the parameter file: named after
// the backup, so that files sharing one backup share the lock too.
QString lockPathFor(const QString &backupPath);

// Sets the paths from the argument, takes the lock, reads the parameter file
// into a fresh Params and copies it to the backup file. Throws RuntimeError;
// the parameter file is never changed. Another editor holding the lock is
// error 70, and nothing is written then. The lock is held until EndSession or
// the end of the program, also when reading fails after it was taken.
void StartUp(const QString &argumentText);

// StartUp in two steps, so that the window can be built while the lock is
// being taken. BeginStartUp sets the paths, reads the parameter file into a
// fresh Params and starts taking the lock; it throws the errors that StartUp
// throws before the lock. FinishStartUp waits for the lock, writes the backup
// and throws every other error of StartUp, the error of a line the last.
void BeginStartUp(const QString &argumentText);
void FinishStartUp();
// Between the two: whether Params holds every line of the file, so that
// FinishStartUp has no error of a line to throw.
bool StartUpReadAll();

// Sets the paths and reads the parameter file into a fresh Params, with the
// errors of StartUp; writes nothing, no backup and no lock.
void ReadOnly(const QString &argumentText);

// Params and the paths that StartUp or ReadOnly set.
FileSession session();

// The bytes that StartUp wrote to the backup, until EndSession.
const QByteArray &BackupBytes();

// Whether this process holds the lock of BackupFilePath.
bool HoldsLock();

// Releases the lock that StartUp took, if any.
void EndSession();

// Write-back of Params into ParamFilePath from BackupFilePath.
void WriteFile();

} // namespace Module1

} // namespace Quorvanel
