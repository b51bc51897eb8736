#pragma once

#include "parameterset.h"

#include <QString>

namespace Quorvanel {

// What the window and the command-line mode work on: the values of one
// parameter file and its two paths.
struct FileSession
{
    ParameterSet &params;
    QString paramPath;
    QString backupPath;
};

} // namespace Quorvanel
