/*
 * Runs the command line inside the test process and catches its exit code, output and error text
 * together, so a suite can compare them.
 */
#pragma once

// The command-line mode in this process, as the program runs it.

#include "commandline.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

using namespace Quorvanel;

struct Result
{
    int code = 0;
    QString out;
    QString err;
};

inline Result runCli(const QStringList &arguments,
                     CommandLine::Program program = CommandLine::Program::Window)
{
    Result result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = CommandLine::run(QStringList{QStringLiteral("quorvanel")} + arguments, out, err,
                                   program);
    // The streams buffer, so the strings are complete only after flushing.
    out.flush();
    err.flush();
    return result;
}
