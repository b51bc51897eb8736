#pragma once

namespace Quorvanel {

// The whole command-line process: a QCoreApplication (never a GUI one, so no
// display is needed), the command run on the process's own arguments, and the
// exit code. Both programs start the mode through this.
namespace CommandLine {

enum class Program;
int runProcess(int argc, char *argv[], Program program);

} // namespace CommandLine

} // namespace Quorvanel
