#include "numbertext.h"

#include "runtimeerror.h"

#include <cmath>

namespace Quorvanel {

namespace {

// The widest number text that still leaves the value field's sign column free.
constexpr int ValueDigitsWidth = 9;
constexpr qsizetype ValueFieldWidth = 10;
constexpr int MostPrecision = 15;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Moves `i` past the digits at it and says how many there were.
int skipDigits(QByteArrayView text, qsizetype &i)
{
    const qsizetype start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return int(i - start);
}

bool isRealText(QByteArrayView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = skipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += skipDigits(text, i);
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (skipDigits(text, i) == 0)
            return false;
    }
    return i == text.size();
}

// Whether a number text that does not convert to a real lies too close to
// zero rather than too far from it: its first significant digit stands at or
// beyond the 400th place after the point, not in front of it.
bool isTooSmall(QByteArrayView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    qint64 order = 0; // the power of ten just above the first significant digit
    bool point = false;
    bool significant = false;
    for (; i < text.size() && (isDigit(text[i]) || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            point = true;
        } else if (significant || text[i] != '0') {
            significant = true;
            order += point ? 0 : 1;
        } else if (point) {
            --order;
        }
    }
    if (!significant)
        return true;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        qint64 exponent = 0;
        constexpr qint64 Saturated = qint64(1) << 40;
        for (; i < text.size() && isDigit(text[i]); ++i)
            exponent = qMin(exponent * 10 + (text[i] - '0'), Saturated);
        order += negative ? -exponent : exponent;
    }
    return order <= 0;
}

} // namespace

QString generalText(double value, int precision)
{
    if (value == 0)
        value = 0; // no "-0"
    // Qt's 'G' form never follows the user's locale: "." and "E+16" always.
    return QString::number(value, 'G', precision);
}

QByteArray valueLineText(double value)
{
    if (value == 0)
        value = 0;
    const double magnitude = std::fabs(value);
    const auto fitted = [magnitude](int width) {
        QString digits = generalText(magnitude);
        for (int precision = MostPrecision - 1; precision >= 1 && digits.size() > width; --precision)
            digits = generalText(magnitude, precision);
        return digits.toLatin1();
    };
    if (value < 0)
        return '-' + fitted(ValueDigitsWidth) + ' ';
    // A positive value that needs more than 9 characters takes the sign
    // column too: the value field then holds all of its 10 characters.
    const QByteArray digits = generalText(magnitude).toLatin1();
    if (digits.size() <= ValueDigitsWidth)
        return ' ' + digits + ' ';
    // Rounded to fit, the text can come out short enough for the sign column
    // after all (2.1599999999E-58 becomes 2.16E-58); it then takes the usual
    // form, so that writing what is read back gives the same line.
    const QByteArray rounded = fitted(int(ValueFieldWidth));
    if (rounded.size() <= ValueDigitsWidth)
        return ' ' + rounded + ' ';
    return rounded + ' ';
}

QByteArray valueLineText(double value, QByteArrayView old)
{
    QByteArray text = valueLineText(value);
    if (old.size() <= ValueFieldWidth)
        return text;
    // Only the blank that ends the number can go: the text fits the field.
    text = text.left(ValueFieldWidth).leftJustified(ValueFieldWidth, ' ');
    text.append(old.sliced(ValueFieldWidth));
    return text;
}

QByteArrayView valueField(QByteArrayView line)
{
    return line.first(qMin(line.size(), ValueFieldWidth));
}

namespace {

enum class RealText { Number, NotANumber, TooLarge };

RealText readReal(QByteArrayView field, double &value)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && isBlank(field[begin]))
        ++begin;
    while (end > begin && isBlank(field[end - 1]))
        --end;
    const QByteArrayView number = field.sliced(begin, end - begin);
    if (!isRealText(number))
        return RealText::NotANumber;
    bool ok = false;
    value = number.toByteArray().toDouble(&ok);
    // The text is a number by now, so a failed conversion is one beyond a
    // real's range. Too small, its nearest real is 0; only too large fails.
    if (!ok && isTooSmall(number))
        value = 0;
    else if (!ok)
        return RealText::TooLarge;
    return RealText::Number;
}

} // namespace

std::optional<double> realFrom(QByteArrayView field)
{
    double value = 0;
    return readReal(field, value) == RealText::Number ? std::optional(value) : std::nullopt;
}

double parseReal(QByteArrayView field)
{
    double value = 0;
    switch (readReal(field, value)) {
    case RealText::NotANumber:
        throw RuntimeError(RuntimeError::TypeMismatch);
    case RealText::TooLarge:
        throw RuntimeError(RuntimeError::Overflow);
    case RealText::Number:
        break;
    }
    return value;
}

std::optional<qint16> roundedInteger(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below + 1;
    if (fraction < 0.5 || (fraction == 0.5 && std::fmod(below, 2) == 0))
        rounded = below;
    if (!(rounded >= IntegerLowest && rounded <= IntegerHighest))
        return std::nullopt;
    return qint16(rounded);
}

qint16 roundToInteger(double value)
{
    if (const std::optional<qint16> rounded = roundedInteger(value))
        return *rounded;
    throw RuntimeError(RuntimeError::Overflow);
}

} // namespace Quorvanel
