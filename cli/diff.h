#pragma once

#include "parameterset.h"

#include <QByteArray>
#include <QString>

class QTextStream;

namespace Quorvanel {

// --diff: the values in which two parameter files differ, by name.

struct DiffSide
{
    QString path;
    ParameterSet values;
    QByteArray bytes; // the file as read, for its free text
};

// Prints the differences, as text or as JSON, and returns 0 when every value
// is equal and 1 when one differs. Free text that differs is counted.
int printDifferences(const DiffSide &a, const DiffSide &b, bool json, QTextStream &out);

} // namespace Quorvanel
