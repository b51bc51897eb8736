#pragma once

class QWidget;

namespace Quorvanel {

class RuntimeError;

// Shows the run-time error in its message box and writes it to standard error.
void showRuntimeError(QWidget *parent, const RuntimeError &error);

// Writes the run-time error to standard error alone, for where no box can be shown.
void printRuntimeError(const RuntimeError &error);

} // namespace Quorvanel
