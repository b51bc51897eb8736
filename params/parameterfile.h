#pragma once

#include "parameterset.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QSaveFile;

// The lines of `content` without their line ends. CR LF, a lone CR and a lone
// LF each end a line; a last line without a line end is a line too.
QList<QByteArray> splitLines(const QByteArray &content);

// Reads every value of `content` into `set`, appending each line and CR LF to
// `backup` before it is converted. Throws RuntimeError (naming `path` and the
// line); `backup` then holds the lines copied so far, the failing one included.
void readParameters(const QByteArray &content, ParameterSet &set, QByteArray &backup,
                    const QString &path);

// Opens the parameter file for reading, then the backup file for writing, and
// reads the one into `set` while copying it into the other. The backup receives
// the lines copied so far also when reading fails. The parameter file is only read.
void readParameterFile(const QString &paramPath, const QString &backupPath, ParameterSet &set);

// The parameter file rebuilt from the backup's bytes with the values of `set`.
// Throws RuntimeError when `set` no longer fits the backup's layout; `path`
// names the backup in the error.
QByteArray writeBackBytes(const QByteArray &backup, const ParameterSet &set,
                          const QString &path);

// Rebuilds the parameter file from the backup, replacing it atomically through
// `out` (a QSaveFile, set to paramPath here), then deletes the backup. On any
// failure the parameter file is as it was and the backup stays.
void writeParameterFile(const QString &paramPath, const QString &backupPath,
                        const ParameterSet &set, QSaveFile &out);
void writeParameterFile(const QString &paramPath, const QString &backupPath,
                        const ParameterSet &set);
