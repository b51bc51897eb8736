#pragma once

#include <QStringList>

class QTextStream;

namespace Quorvanel {

// The command-line mode: --print, --set, --apply, --check, --diff and
// --schema on parameter files, for scripts. It needs no display and no window.
namespace CommandLine {

// The exit code of the command line itself being wrong, and of a --set that
// refused a name or value; nothing was changed. A failed read or write-back
// exits with its run-time error number instead.
inline constexpr int UsageError = 2;

// The exit code of --check --strict on a file read without error whose values
// describe a borehole that cannot exist.
inline constexpr int ImpossibleNotes = 3;

// Whether the program was started for this mode: any argument that starts
// with "--", or "-h". The host starts it with one quoted path, which never does.
bool isRequested(int argc, const char *const *argv);

// The program that runs the mode: the window's, whose help says how the host
// starts it, or the console program.
enum class Program { Window, Console };

// Runs the command in `arguments` (the program's name first) and returns the
// exit code. Results go to `out`, messages to `err`.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err,
        Program program = Program::Window);

} // namespace CommandLine

} // namespace Quorvanel
