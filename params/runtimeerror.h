#pragma once

#include <QString>
#include <exception>
#include <string>

namespace Quorvanel {

// A failure that ends the program: the run-time error number, its standard text
// and where it happened (file, line and the offending text, when known).
// A path as every message shows it: native separators, and control
// characters escaped as in values (\t, \x1b), so that a name cannot move the
// cursor or recolour a terminal.
QString shownPath(const QString &path);

// Text as a message shows it: control characters escaped, and a backslash as
// \\ so that the escapes cannot be mistaken for the text.
QString shownText(const QString &text);

class RuntimeError : public std::exception
{
public:
    enum Number {
        InvalidCall = 5,
        Overflow = 6,
        SubscriptOutOfRange = 9,
        TypeMismatch = 13,
        BadFileName = 52,
        FileNotFound = 53,
        FileAlreadyOpen = 55,
        DeviceIOError = 57,
        DiskFull = 61,
        InputPastEndOfFile = 62,
        PermissionDenied = 70,
        PathFileAccessError = 75,
        PathNotFound = 76,
    };

    explicit RuntimeError(int number, QString where = {});

    int number() const { return m_number; }
    // The standard text of the number, for example "Type mismatch".
    QString text() const;
    QString where() const { return m_where; }
    // "Run-time error '13':" then the text, then where it happened.
    QString message() const;
    // The same on one line, for standard error:
    // "Run-time error '53': File not found: where".
    QString oneLine() const;

    const char *what() const noexcept override { return m_what.c_str(); }

    static QString textOf(int number);

private:
    int m_number;
    QString m_where;
    std::string m_what;
};

} // namespace Quorvanel
