#include "errorreport.h"

#include "messages.h"
#include "runtimeerror.h"

#include <cstdio>

void showRuntimeError(QWidget *parent, const RuntimeError &error)
{
    const QString text = error.message();
    std::fprintf(stderr, "Quorvanel: %s\n", qPrintable(QString(text).replace(QLatin1String("\n\n"), QLatin1String(" "))));
    std::fflush(stderr);
    Messages::show(parent, text, QMessageBox::Critical);
}
