/*
 * Turns an error number and a place into the texts a user sees. The constructor composes the long
 * message once and keeps it, so that what() can return a pointer that lasts as long as the
 * exception; the other texts are built anew at each call. The place is taken as given, so callers
 * pass paths and values through the escaping functions here before they put them into it.
 */
#include "runtimeerror.h"

#include <QDir>

#include <utility>

namespace Quorvanel {

namespace {

struct ErrorText
{
    int number;
    const char *text;
};

constexpr ErrorText ErrorTexts[] = {
    {RuntimeError::InvalidCall, "Invalid procedure call or argument"},
    {RuntimeError::Overflow, "Overflow"},
    {RuntimeError::SubscriptOutOfRange, "Subscript out of range"},
    {RuntimeError::TypeMismatch, "Type mismatch"},
    {RuntimeError::BadFileName, "Bad file name or number"},
    {RuntimeError::FileNotFound, "File not found"},
    {RuntimeError::FileAlreadyOpen, "File already open"},
    {RuntimeError::DeviceIOError, "Device I/O error"},
    {RuntimeError::DiskFull, "Disk full"},
    {RuntimeError::InputPastEndOfFile, "Input past end of file"},
    {RuntimeError::PermissionDenied, "Permission denied"},
    {RuntimeError::PathFileAccessError, "Path/File access error"},
    {RuntimeError::PathNotFound, "Path not found"},
};

// With `backslash` set, a typed backslash and t show as \\t and stay distinct from a real tab, \t.
// Paths leave it off, since there a backslash may be a separator and doubling it would misstate
// the path.
QString escaped(const QString &text, bool backslash)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case 0: shown += QLatin1String("\\0"); break;
        case '\t': shown += QLatin1String("\\t"); break;
        case '\r': shown += QLatin1String("\\r"); break;
        case '\n': shown += QLatin1String("\\n"); break;
        case '\\': shown += backslash ? QLatin1String("\\\\") : QLatin1String("\\"); break;
        // Two digits, filled with '0': U+0001 becomes \x01.
        default:
            // C1 controls too: a terminal takes U+009B as the start of a sequence.
            if (u < 0x20 || (u >= 0x7f && u < 0xa0))
                shown += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    }
    return shown;
}

} // namespace

QString shownPath(const QString &path)
{
    return escaped(QDir::toNativeSeparators(path), false);
}

QString shownText(const QString &text)
{
    return escaped(text, true);
}

// m_what is built by message(), which reads the other two members, so it must stay declared after
// them.
RuntimeError::RuntimeError(int number, QString where)
    : m_number(number), m_where(std::move(where)), m_what(message().toStdString())
{
}

QString RuntimeError::text() const
{
    return textOf(m_number);
}

QString RuntimeError::message() const
{
    QString result = QStringLiteral("Run-time error '%1':\n\n%2").arg(m_number).arg(text());
    if (!m_where.isEmpty())
        result += QStringLiteral("\n\n") + m_where;
    return result;
}

QString RuntimeError::oneLine() const
{
    QString result = QStringLiteral("Run-time error '%1': %2").arg(m_number).arg(text());
    // `where` may span several lines; its line feeds become spaces here to keep the promise of one
    // line.
    if (!m_where.isEmpty())
        result += QLatin1String(": ") + QString(m_where).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

QString RuntimeError::textOf(int number)
{
    for (const ErrorText &entry : ErrorTexts) {
        if (entry.number == number)
            return QString::fromLatin1(entry.text);
    }
    // Numbers without a row in the table end up here instead of failing.
    return QStringLiteral("Application-defined or object-defined error");
}

} // namespace Quorvanel
