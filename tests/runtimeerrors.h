#pragma once

// Running what may throw a run-time error, and the command-line mode in this
// process, for the suites that check numbers and texts.

#include "runtimeerror.h"

#include <QString>

#include <functional>

using namespace Quorvanel;

// The run-time error number of `call`, 0 when it succeeds. `where` gets the
// error's place, `message` its whole text.
inline int errorNumber(const std::function<void()> &call, QString *where = nullptr,
                       QString *message = nullptr)
{
    try {
        call();
    } catch (const RuntimeError &error) {
        if (where)
            *where = error.where();
        if (message)
            *message = error.message();
        return error.number();
    }
    return 0;
}
