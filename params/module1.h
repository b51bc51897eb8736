#pragma once

#include "parameterset.h"

#include <QString>
#include <QStringList>

// The process-wide state of one run: the parameter file's values and paths.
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

// Sets the paths from the argument, reads the parameter file into a fresh
// Params and copies it to the backup file. Throws RuntimeError; the parameter
// file is never changed.
void StartUp(const QString &argumentText);

// Write-back of Params into ParamFilePath from BackupFilePath.
void WriteFile();

} // namespace Module1
