#pragma once

namespace Quorvanel {

// The whole command-line process: a QCoreApplication (never a GUI one, so no
// display is needed), the command run on the process's own arguments, and the
// exit code. Both programs start the mode through this.
namespace CommandLine {

int runProcess(int argc, char *argv[]);

} // namespace CommandLine

} // namespace Quorvanel
