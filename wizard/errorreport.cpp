#include "errorreport.h"

#include "messages.h"
#include "runtimeerror.h"

#include <cstdio>

void printRuntimeError(const RuntimeError &error)
{
    const QString text = error.message();
    std::fprintf(stderr, "Quorvanel: %s\n", qPrintable(QString(text).replace(QLatin1String("\n\n"), QLatin1String(" "))));
    std::fflush(stderr);
}

void showRuntimeError(QWidget *parent, const RuntimeError &error)
{
    printRuntimeError(error);
    Messages::show(parent, error.message(), QMessageBox::Critical);
}
