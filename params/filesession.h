#pragma once

#include "parameterfile.h"
#include "parameterset.h"

#include <QString>

namespace Quorvanel {

// What the window and the command-line mode work on: the values of one
// parameter file, its two paths, and what was read and made at start.
struct FileSession
{
    ParameterSet &params;
    QString paramPath;
    QString backupPath;
    const OpenedFiles &opened;
};

} // namespace Quorvanel
