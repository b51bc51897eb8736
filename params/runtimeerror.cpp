#include "runtimeerror.h"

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

} // namespace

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
    return QStringLiteral("Application-defined or object-defined error");
}

} // namespace Quorvanel
