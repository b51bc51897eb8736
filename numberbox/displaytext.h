#pragma once

#include <QString>

namespace Quorvanel {

// The text a field shows for `value`: digits 0 to 5 select the patterns
// "0", "0.0", "0.#0" ... "0.####0"; any other count gives the general text.
QString displayText(double value, int numberOfDigits);

} // namespace Quorvanel
