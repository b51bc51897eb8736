#include "module1.h"

#include "parameterfile.h"
#include "runtimeerror.h"

namespace Module1 {

ParameterSet Params;
QString ParamFilePath;
QString BackupFilePath;

QString argumentText(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString pathFromArgument(const QString &argumentText)
{
    QString path = argumentText.trimmed();
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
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
    return paramPath.chopped(qMin<qsizetype>(3, paramPath.size())) + QStringLiteral("bak");
}

void StartUp(const QString &argumentText)
{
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
