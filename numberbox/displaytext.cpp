#include "displaytext.h"

#include "numbertext.h"

#include <algorithm>
#include <cmath>

namespace Quorvanel {

namespace {

constexpr int MostPatternDecimals = 5;

// A decimal number as the digits of its whole part and of its fraction.
struct Decimal
{
    bool negative = false;
    QString whole;
    QString fraction;
};

// Splits a general text such as "-12.5", "1E-05" or "1.5E+16" into plain digits.
Decimal decimalOf(const QString &general)
{
    Decimal d;
    QString mantissa = general;
    int exponent = 0;
    const qsizetype e = general.indexOf(u'E', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        mantissa = general.left(e);
        exponent = general.mid(e + 1).toInt();
    }
    d.negative = mantissa.startsWith(u'-');
    if (d.negative)
        mantissa.remove(0, 1);
    const qsizetype point = mantissa.indexOf(u'.');
    QString digits = mantissa;
    qsizetype wholeLength = mantissa.size();
    if (point >= 0) {
        digits.remove(point, 1);
        wholeLength = point;
    }
    wholeLength += exponent;
    if (wholeLength <= 0) {
        digits.prepend(QString(-wholeLength + 1, u'0'));
        wholeLength = 1;
    } else if (wholeLength > digits.size()) {
        digits.append(QString(wholeLength - digits.size(), u'0'));
    }
    d.whole = digits.left(wholeLength);
    d.fraction = digits.mid(wholeLength);
    return d;
}

// Adds one unit in the last place of `digits`, carrying to the left.
// Returns whether the carry ran out of the leftmost digit.
bool increment(QString &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = u'0';
    }
    return true;
}

// Rounds to `places` decimals, halves away from zero.
void roundTo(Decimal &d, int places)
{
    if (d.fraction.size() <= places)
        return;
    const bool up = d.fraction[places] >= u'5';
    d.fraction.truncate(places);
    if (up && increment(d.fraction) && increment(d.whole))
        d.whole.prepend(u'1');
}

QString withoutTrailingZeros(QString digits)
{
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return digits;
}

bool isZero(const Decimal &d)
{
    return withoutTrailingZeros(d.whole + d.fraction).isEmpty();
}

} // namespace

QString displayText(double value, int numberOfDigits)
{
    if (numberOfDigits < 0 || numberOfDigits > MostPatternDecimals)
        return generalText(value);
    Decimal d = decimalOf(generalText(value));
    roundTo(d, numberOfDigits);
    // The "#" places show the decimals up to the last non-zero one; the final
    // "0" place shows a zero when nothing else reaches it.
    QString text = d.whole;
    if (numberOfDigits > 0) {
        const QString fraction = withoutTrailingZeros(d.fraction);
        text += u'.' + fraction;
        if (fraction.size() < numberOfDigits)
            text += u'0';
    }
    // A negative value that rounds to zero shows as zero, without a sign.
    if (d.negative && !isZero(d))
        text.prepend(u'-');
    return text;
}

QString widestDisplayText(double minimum, double maximum, int numberOfDigits)
{
    constexpr int FileCharacters = 10;
    const double magnitude = std::max(std::fabs(minimum), std::fabs(maximum));
    if (!(magnitude < 1e10) || numberOfDigits < 0 || numberOfDigits > MostPatternDecimals)
        return QString(FileCharacters, u'0');
    int whole = 1;
    for (double power = 10; power <= magnitude; power *= 10)
        ++whole;
    QString text = minimum < 0 ? QStringLiteral("-") : QString();
    text += QString(whole, u'0');
    if (numberOfDigits > 0)
        text += u'.' + QString(numberOfDigits, u'0');
    return text.left(FileCharacters);
}

} // namespace Quorvanel
