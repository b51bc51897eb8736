/*
 * Writes a run-time error to standard error and flushes it before asking for the message box,
 * since a modal box blocks until closed.
 */
#include "errorreport.h"

#include "messages.h"
#include "runtimeerror.h"

#include <cstdio>

namespace Quorvanel {

void printRuntimeError(const RuntimeError &error)
{
    std::fprintf(stderr, "Quorvanel: %s\n", qPrintable(error.oneLine()));
    std::fflush(stderr);
}

void showRuntimeError(QWidget *parent, const RuntimeError &error)
{
    printRuntimeError(error);
    Messages::show(parent, error.message(), QMessageBox::Critical);
}

} // namespace Quorvanel
