#pragma once

#include <QString>

namespace Quorvanel {

// The text a field shows for `value`: digits 0 to 5 select the patterns
// "0", "0.0", "0.#0" ... "0.####0"; any other count gives the general text.
QString displayText(double value, int numberOfDigits);

// The widest text a field shows for a value between its limits that the
// file's 10 characters can hold, with every digit as '0': "-00000.000" for
// -99999 to 99999 with 3 digits, "000" for 1 to 100 with none.
QString widestDisplayText(double minimum, double maximum, int numberOfDigits);

} // namespace Quorvanel
