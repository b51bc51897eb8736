#include "commandlineprocess.h"

#include "commandline.h"
#include "editsession.h"
#include "runtimeerror.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace Quorvanel {

namespace CommandLine {

int runProcess(int argc, char *argv[], Program program)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANEL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // As the window takes them: a name that this system's encoding cannot
    // carry is said to be one, not reported as missing.
    QStringList arguments;
    try {
        arguments = programArguments(argc, argv);
    } catch (const RuntimeError &error) {
        err << "Quorvanel: " << error.oneLine() << '\n';
        return error.number();
    }
    return run(arguments, out, err, program);
}

} // namespace CommandLine

} // namespace Quorvanel
