#include "commandlineprocess.h"

#include "commandline.h"
#include "module1.h"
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
    QStringList arguments = QCoreApplication::arguments();
#ifdef Q_OS_UNIX
    // From the bytes, as the window takes them: a name that this system's
    // encoding cannot carry is said to be one, not reported as missing.
    QList<QByteArray> bytes;
    for (int i = 0; i < argc; ++i)
        bytes.append(QByteArray(argv[i]));
    try {
        arguments = Module1::argumentsFromBytes(bytes);
    } catch (const RuntimeError &error) {
        err << "Quorvanel: " << error.oneLine() << '\n';
        return error.number();
    }
#endif
    return run(arguments, out, err, program);
}

} // namespace CommandLine

} // namespace Quorvanel
