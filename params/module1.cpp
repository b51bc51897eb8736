/*
 * Turns the program's arguments into a parameter file path and its backup path, and keeps both
 * with the values in process-wide variables. StartUp fills all three and reads the file; WriteFile
 * hands the same three to the writer, so StartUp has to succeed first. The text helpers touch none
 * of these variables.
 */
#include "module1.h"

#include "parameterfile.h"
#include "runtimeerror.h"

#include <QFile>

namespace Module1 {

ParameterSet Params;
QString ParamFilePath;
QString BackupFilePath;

QString argumentText(const QStringList &arguments)
{
    // The program's own name is skipped. Joining lets an unquoted path with single blanks arrive
    // whole; without arguments the text is empty, which pathFromArgument refuses.
    return arguments.mid(1).join(QLatin1Char(' '));
}

QStringList argumentsFromBytes(const QList<QByteArray> &arguments)
{
    QStringList texts;
    for (const QByteArray &bytes : arguments) {
        const QString text = QFile::decodeName(bytes);
        // Decoding alone reports no error, so the text is encoded again: a byte that was lost or
        // replaced makes the result differ.
        if (QFile::encodeName(text) != bytes) {
            QString shown;
            for (const char c : bytes) {
                const auto byte = uchar(c);
                // Printable ASCII stays as it is, other bytes become two hex digits: byte 10 is
                // shown as \x0A.
                shown += byte >= 0x20 && byte < 0x7f
                    ? QString(QLatin1Char(c))
                    : QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            }
            throw RuntimeError(RuntimeError::BadFileName,
                               QStringLiteral("The argument %1 holds bytes that are not valid in this "
                                              "system's encoding of file names, so no file of that name "
                                              "can be opened. Rename the file with letters of that "
                                              "encoding, or start the program under a locale that "
                                              "matches the name.")
                                   .arg(shown));
        }
        texts.append(text);
    }
    return texts;
}

QString pathFromArgument(const QString &argumentText)
{
    QString path = argumentText.trimmed();
    // The length test keeps a lone quote from counting as both ends of a pair.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    // backupPathFor replaces three characters, so a shorter path could not give a backup name.
    if (path.size() < 3) {
        throw RuntimeError(RuntimeError::InvalidCall,
                           QStringLiteral("The parameter file is missing. Start the program with "
                                          "the path of a parameter file as its argument, for "
                                          "example: quorvanel \"C:\\sim\\store.dat\""));
    }
    return path;
}

QString backupPathFor(const QString &paramPath)
{
    // "store.dat" becomes "store.bak", but "store.json" becomes "store.jbak": characters are
    // counted, not the extension.
    return paramPath.chopped(qMin<qsizetype>(3, paramPath.size())) + QStringLiteral("bak");
}

void StartUp(const QString &argumentText)
{
    // This throws before anything is assigned, so a bad argument leaves the earlier paths and
    // values in place.
    ParamFilePath = pathFromArgument(argumentText);
    BackupFilePath = backupPathFor(ParamFilePath);
    Params = {};
    readParameterFile(ParamFilePath, BackupFilePath, Params);
}

void WriteFile()
{
    writeParameterFile(ParamFilePath, BackupFilePath, Params);
}

} // namespace Module1
