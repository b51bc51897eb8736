#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <limits>
#include <optional>

namespace Quorvanel {

// Number texts shared by the file and the window. "." is always the decimal point.

// Up to `precision` significant digits, no trailing zeros, no point for a whole
// number, "0." before a fraction, exponent form (1E-05, 1.5E+16) where the plain
// form would be too long.
QString generalText(double value, int precision = 15);

// A value line as write-back writes it: " " or "-", the digits, " ". The digits
// are cut to the largest precision that keeps them within 9 characters, so the
// value field reads back exactly what was written. A positive value whose digits
// need more than 9 characters starts in the first column instead and keeps up to
// 10. A negative zero gives " 0 ".
QByteArray valueLineText(double value);

// The value line that replaces `old`: what stands after the old value field
// (a description) stays byte for byte, behind the new value text padded or
// cut to the 10 characters of the field. An old line with nothing after its
// value field gives valueLineText(value) alone.
QByteArray valueLineText(double value, QByteArrayView old);

// The value field of a line: its first 10 bytes.
QByteArrayView valueField(QByteArrayView line);

// Blanks, optional sign, digits with at most one ".", optional exponent, blanks.
// Throws RuntimeError 13 for anything else, and 6 for a number too large for a
// real; one too small reads as 0.
double parseReal(QByteArrayView field);
// The same, with nothing for what parseReal refuses.
std::optional<double> realFrom(QByteArrayView field);

// The file's integers are 16 bits wide.
inline constexpr double IntegerLowest = std::numeric_limits<qint16>::min();
inline constexpr double IntegerHighest = std::numeric_limits<qint16>::max();

// Nearest integer, a half going to the even one. Throws RuntimeError 6 outside
// IntegerLowest to IntegerHighest.
qint16 roundToInteger(double value);
// The same, with nothing outside the range.
std::optional<qint16> roundedInteger(double value);

} // namespace Quorvanel
