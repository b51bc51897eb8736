#pragma once

#include "parameterset.h"

#include <QByteArray>
#include <QString>

class QSaveFile;

// Reads every value of `content` into `set`, appending each line and CR LF to
// `backup` before it is converted. Throws RuntimeError (naming `path` and the
// line); `backup` then holds the lines copied so far, the failing one included.
void readParameters(const QByteArray &content, ParameterSet &set, QByteArray &backup,
                    const QString &path);

// The parameter file rebuilt from the backup's bytes with the values of `set`.
// Throws RuntimeError when `set` no longer fits the backup's layout.
QByteArray writeBackBytes(const QByteArray &backup, const ParameterSet &set,
                          const QString &path);

// Rebuilds the parameter file from the backup, replacing it atomically through
// `out` (a QSaveFile on paramPath), then deletes the backup. On any failure the
// parameter file is as it was and the backup stays.
void writeParameterFile(const QString &paramPath, const QString &backupPath,
                        const ParameterSet &set, QSaveFile &out);
void writeParameterFile(const QString &paramPath, const QString &backupPath,
                        const ParameterSet &set);
