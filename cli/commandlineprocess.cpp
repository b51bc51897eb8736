#include "commandlineprocess.h"

#include "commandline.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace CommandLine {

int runProcess(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANEL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(QCoreApplication::arguments(), out, err);
}

} // namespace CommandLine
