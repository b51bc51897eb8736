#include "numbertext.h"

#include "runtimeerror.h"

#include <cmath>

namespace {

// The widest number text that still leaves the value field's sign column free.
constexpr int ValueDigitsWidth = 9;
constexpr qsizetype ValueFieldWidth = 10;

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
    QString digits = generalText(magnitude);
    for (int precision = 14; precision >= 1 && digits.size() > ValueDigitsWidth; --precision)
        digits = generalText(magnitude, precision);
    return (value < 0 ? "-" : " ") + digits.toLatin1() + ' ';
}

QByteArrayView valueField(QByteArrayView line)
{
    return line.first(qMin(line.size(), ValueFieldWidth));
}

double parseReal(QByteArrayView field)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && isBlank(field[begin]))
        ++begin;
    while (end > begin && isBlank(field[end - 1]))
        --end;
    const QByteArrayView number = field.sliced(begin, end - begin);
    if (!isRealText(number))
        throw RuntimeError(RuntimeError::TypeMismatch);
    bool ok = false;
    const double value = number.toByteArray().toDouble(&ok);
    // The text is a number by now, so a failed conversion is one beyond a real's range.
    if (!ok)
        throw RuntimeError(RuntimeError::Overflow);
    return value;
}

qint16 roundToInteger(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below + 1;
    if (fraction < 0.5 || (fraction == 0.5 && std::fmod(below, 2) == 0))
        rounded = below;
    if (!(rounded >= -32768 && rounded <= 32767))
        throw RuntimeError(RuntimeError::Overflow);
    return qint16(rounded);
}
