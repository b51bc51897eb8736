#include "keyfilter.h"

#include <QByteArray>
#include <QtNumeric>

namespace Quorvanel {

namespace {

constexpr char16_t Backspace = 8;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isIgnoredBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

} // namespace

bool keyPasses(char16_t character, int caret, const QString &text)
{
    if (character == Backspace)
        return true;
    if (caret == 0)
        return isDigit(character) || character == u'-' || character == u'.';
    if (character == u'.')
        return !text.contains(u'.');
    return isDigit(character);
}

char16_t decimalPointFor(char16_t character)
{
    return character == u',' ? u'.' : character;
}

double leadingNumber(const QString &text)
{
    QByteArray number;
    bool point = false;
    bool wholeNonZero = false;
    for (const QChar c : text) {
        if (isIgnoredBlank(c))
            continue;
        const bool sign = c == u'-' || c == u'+';
        const bool firstPoint = c == u'.' && !point;
        if (!(sign && number.isEmpty()) && !firstPoint && !isDigit(c.unicode()))
            break;
        point = point || firstPoint;
        wholeNonZero = wholeNonZero || (!point && c > u'0' && c <= u'9');
        number += c.toLatin1();
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Too many whole digits for a real: keep it out of every range rather than read 0.
    if (!ok && wholeNonZero)
        return number.startsWith('-') ? -qInf() : qInf();
    // A lone sign or point does not convert and reads as 0; adding 0 turns -0 into 0.
    return value + 0.0;
}

} // namespace Quorvanel
