#include "commandline.h"

#include "editsession.h"
#include "linetable.h"
#include "moderules.h"
#include "numbertext.h"
#include "parameterfile.h"
#include "parameterset.h"
#include "runtimeerror.h"
#include "sharedfile.h"
#include "valuerules.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace Quorvanel {

namespace CommandLine {
namespace {

const char *const Description =
    "Edits the parameter file of a borehole ground heat storage component.\n"
    "Started with one quoted path, as the host starts it, it opens its window;\n"
    "with an option that starts with \"--\" it works without a window:\n"
    "\n"
    "  --print FILE                 every parameter, one per line: name, value,\n"
    "                               unit and line number, separated by tabs, and\n"
    "                               \"missing\" for a line that the file lacks;\n"
    "                               then the layers, named like LayerThick.2\n"
    "  --print --json FILE          the same as JSON\n"
    "  --set NAME=VALUE ... FILE    changes values and writes the file back;\n"
    "                               BoreSpace is the borehole spacing, kept as\n"
    "                               the file gives it when NumBore or BoreDepth\n"
    "                               change; StorageVolume follows it unless given\n"
    "  --check FILE                 only reads the file\n"
    "\n"
    "Values use \".\" as the decimal point and take the range of the window's\n"
    "field. A refused --set changes nothing; while the window has the file\n"
    "open, or when another program changes the file meanwhile, --set stops\n"
    "with error 70. --print and --check write nothing.\n"
    "\n"
    "Exit codes: 0 done; 2 the command line is wrong or --set refused a name or\n"
    "value; any other code is the run-time error number of a failed read or\n"
    "write-back, such as 13 (type mismatch) or 53 (file not found).";

void report(QTextStream &err, const QString &text)
{
    err << "Quorvanel: " << text << '\n';
}

void reportError(QTextStream &err, const RuntimeError &error)
{
    report(err, error.oneLine());
}

int usageError(QTextStream &err, const QString &text)
{
    report(err, text + QLatin1String(" (see --help)"));
    return UsageError;
}

// --set reads the file as the window starts, with the backup that write-back
// then deletes. This keeps the backup path as the command found it: a backup
// that reading made is removed, and one that was there before, such as that
// of a window closed by its close box, gets its bytes back.
class BackupGuard
{
public:
    explicit BackupGuard(QString path) : m_path(std::move(path))
    {
        if (!SharedFile::entryExists(m_path)) {
            m_before = Before::Absent;
            return;
        }
        // Only a file of its own; a link there is removed by reading, not followed.
        QFile earlier(m_path);
        if (!QFileInfo(m_path).isSymLink() && QFileInfo(m_path).isFile()
            && earlier.open(QIODevice::ReadOnly)) {
            m_bytes = earlier.readAll();
            m_permissions = earlier.permissions();
            m_before = Before::File;
        }
    }

    bool keepsEarlierBackup() const { return m_before == Before::File; }

    // Throws RuntimeError when the backup path cannot be put back.
    void restore() const
    {
        switch (m_before) {
        case Before::Absent:
            if (QFileInfo(m_path).isFile() && !QFile::remove(m_path))
                fail(QStringLiteral("The backup file %1 could not be deleted."));
            break;
        case Before::File: {
            QFile current(m_path);
            // Unchanged also when the backup path is the parameter file itself,
            // which reading refuses before it writes anything.
            if (current.open(QIODevice::ReadOnly) && current.readAll() == m_bytes)
                break;
            current.close();
            // Made new, like the backup itself, so that nothing planted there is written through.
            QFile out(m_path);
            if (!SharedFile::removeEntry(m_path)
                || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, m_permissions)
                || out.write(m_bytes) != m_bytes.size() || !out.flush())
                fail(QStringLiteral("The backup file %1 that was there before could not be put back."));
            break;
        }
        case Before::Other:
            break;
        }
    }

private:
    [[noreturn]] void fail(const QString &text) const
    {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           text.arg(shownPath(m_path)));
    }

    enum class Before { Absent, File, Other };
    QString m_path;
    Before m_before = Before::Other; // Other: a folder, a link or unreadable; reading does not write it
    QByteArray m_bytes;
    QFile::Permissions m_permissions;
};

void reportAll(QTextStream &err, const std::vector<RuntimeError> &errors)
{
    for (const RuntimeError &error : errors)
        reportError(err, error);
}

// Reads FILE without writing anything and runs `work` on what it read.
// Returns work's exit code, or the number of the run-time error, reported.
int readingParameterFile(const QString &file, QTextStream &err,
                         const std::function<int(const EditSession &)> &work)
{
    try {
        EditSession session;
        session.openReadOnly(file);
        return work(session);
    } catch (const RuntimeError &error) {
        reportAll(err, {error});
        return error.number();
    }
}

// Reads FILE the way the window starts, with its lock, runs `work` on what it
// read and puts the backup path back. Returns work's exit code, or the number
// of the first run-time error; every error is reported.
int editingParameterFile(const QString &file, QTextStream &err,
                         const std::function<int(EditSession &, const BackupGuard &)> &work)
{
    std::vector<RuntimeError> errors;
    int code = 0;
    try {
        const BackupGuard guard(backupPathFor(pathFromArgument(file)));
        EditSession session;
        try {
            session.open(file);
            code = work(session, guard);
        } catch (const RuntimeError &error) {
            errors.push_back(error);
        }
        // Without the lock nothing was written, and the backup there may be
        // that of the editor holding it.
        if (session.holdsLock()) {
            try {
                guard.restore();
            } catch (const RuntimeError &error) {
                errors.push_back(error);
            }
        }
    } catch (const RuntimeError &error) {
        errors.push_back(error);
    }
    reportAll(err, errors);
    return errors.empty() ? code : errors.front().number();
}

QString layerUnit(const LayerArray &array)
{
    return unitOf(layerValueRule(array.index));
}

QString spacingUnit()
{
    return unitOf(spacingValueRule());
}

void printText(const ParameterSet &set, int lineCount, QTextStream &out)
{
    // A value whose line the file lacks reads as 0: a fifth field says so.
    auto line = [&](const QString &name, double value, const QString &unit, int number) {
        out << name << '\t' << generalText(value) << '\t' << unit << '\t'
            << (number < 0 ? QStringLiteral("-") : QString::number(number));
        if (number >= lineCount)
            out << "\tmissing";
        out << '\n';
    };
    for (int i = 0; i < ParamCount; ++i) {
        const ParamInfo &info = paramInfo(Param(i));
        line(QString::fromLatin1(info.name), valueOf(set, info.param),
             unitOf(info.param, set.Mode), lineOf(info.param, set.Mode));
        if (info.param == Param::StorageVolume)
            line(QString::fromLatin1(SpacingName), spacingOf(set), spacingUnit(), -1);
    }
    const std::vector<Layer> layers = layersOf(set);
    for (int layer = 1; layer <= int(layers.size()); ++layer) {
        for (const LayerArray &array : layerArrays()) {
            line(QStringLiteral("%1.%2").arg(QLatin1String(array.name)).arg(layer),
                 layers[std::size_t(layer - 1)].*array.value, layerUnit(array),
                 layerLine(set.Mode, layer, array.index));
        }
    }
}

QJsonObject jsonEntry(double value, const QString &unit, int line, int lineCount)
{
    QJsonObject entry{{QStringLiteral("value"), value},
                      {QStringLiteral("unit"), unit},
                      {QStringLiteral("line"), line < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(line)}};
    if (line >= lineCount)
        entry.insert(QStringLiteral("missing"), true);
    return entry;
}

void printJson(const ParameterSet &set, int lineCount, const QString &path, QTextStream &out)
{
    QJsonObject parameters;
    for (int i = 0; i < ParamCount; ++i) {
        const ParamInfo &info = paramInfo(Param(i));
        parameters.insert(QLatin1String(info.name),
                          jsonEntry(valueOf(set, info.param), unitOf(info.param, set.Mode),
                                    lineOf(info.param, set.Mode), lineCount));
    }
    parameters.insert(QLatin1String(SpacingName), jsonEntry(spacingOf(set), spacingUnit(), -1, lineCount));
    QJsonArray layers;
    const std::vector<Layer> read = layersOf(set);
    for (int layer = 1; layer <= int(read.size()); ++layer) {
        QJsonObject values;
        for (const LayerArray &array : layerArrays()) {
            values.insert(QLatin1String(array.name),
                          jsonEntry(read[std::size_t(layer - 1)].*array.value, layerUnit(array),
                                    layerLine(set.Mode, layer, array.index), lineCount));
        }
        layers.append(values);
    }
    const QJsonObject root{{QStringLiteral("file"), path},
                           {QStringLiteral("parameters"), parameters},
                           {QStringLiteral("layers"), layers}};
    out << QJsonDocument(root).toJson(QJsonDocument::Indented);
}

struct Assignment
{
    QString text; // NAME=VALUE as given
    QString name;
    QString value;
};

// One value to change: a parameter or one layer's entry of a layer array.
struct Change
{
    const Assignment *assignment = nullptr;
    std::optional<Param> param;
    const LayerArray *array = nullptr;
    int layer = 0;
    std::optional<double> value; // nothing: not a number
};

// "LayerThick.2": the array, and the layer number in `layer`.
const LayerArray *layerEntry(const QString &name, int *layer)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    const QString number = name.mid(dot + 1);
    const bool digits = !number.isEmpty()
        && std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    *layer = number.toInt(&ok);
    return digits && ok ? layerArrayByName(name.left(dot)) : nullptr;
}

// The layer count changed: layers beyond it are dropped, new ones are zero.
void resizeLayers(ParameterSet &set)
{
    const std::size_t count = std::size_t(std::max<qint16>(set.NumGrndLayer, 0));
    for (const LayerArray &array : layerArrays())
        (set.*array.values).resize(count, 0.0);
}

// Applies the assignments to the session's values and writes the file back,
// or refuses them all when one name or value is not allowed.
int setValues(const std::vector<Assignment> &assignments, EditSession &session,
              const BackupGuard &guard, QTextStream &err)
{
    const ParameterSet &read = session.params();
    ParameterSet set = read;
    QStringList refusals;

    std::vector<Change> scalars;
    std::vector<Change> layerValues;
    std::optional<Change> spacing;
    for (const Assignment &assignment : assignments) {
        Change change;
        change.assignment = &assignment;
        if (assignment.name == QLatin1String(SpacingName)) {
            change.value = realFrom(assignment.value.toLatin1());
            spacing = change;
            continue;
        }
        if (const ParamInfo *info = paramByName(assignment.name)) {
            change.param = info->param;
        } else if (!(change.array = layerEntry(assignment.name, &change.layer))) {
            refusals.append(QStringLiteral("%1: \"%2\" is not a parameter. The names are those "
                                           "that --print lists; a layer's value is named like "
                                           "LayerThick.2.")
                                .arg(assignment.text, assignment.name));
            continue;
        }
        change.value = realFrom(assignment.value.toLatin1());
        (change.param ? scalars : layerValues).push_back(change);
    }

    // The value to store, or nothing with the refusal noted.
    auto check = [&](const Change &change, const ValueRule &rule,
                     const QString &unit) -> std::optional<double> {
        const QString &text = change.assignment->text;
        const QString &name = change.assignment->name;
        if (!isSettable(rule)) {
            refusals.append(QStringLiteral("%1: %2 cannot be set in this file: with Mode %3 (%4) "
                                           "the window has no field that collects it.")
                                .arg(text, name, generalText(read.Mode),
                                     kindCaption(kindOf(read.Mode))));
            return std::nullopt;
        }
        if (!change.value) {
            refusals.append(QStringLiteral("%1: \"%2\" is not a number (\".\" is the decimal "
                                           "point); %3 must be %4.")
                                .arg(text, change.assignment->value, name,
                                     allowedText(rule, unit)));
            return std::nullopt;
        }
        const std::optional<double> accepted = acceptedValue(rule, *change.value);
        if (!accepted)
            refusals.append(QStringLiteral("%1: %2 must be %3.").arg(text, name, allowedText(rule, unit)));
        return accepted;
    };

    // The window keeps the spacing it shows while the number of boreholes or
    // their depth changes, and Complete turns it back into StorageVolume. A
    // StorageVolume given here wins over that.
    std::optional<double> newSpacing;
    if (spacing)
        newSpacing = check(*spacing, spacingValueRule(), spacingUnit());
    const auto given = [&scalars](Param param) {
        return std::any_of(scalars.begin(), scalars.end(),
                           [param](const Change &change) { return change.param == param; });
    };
    const bool recomputeVolume = !given(Param::StorageVolume)
        && (spacing || given(Param::NumBore) || given(Param::BoreDepth));

    // StorageVolume's range follows NumBore and BoreDepth, so it is checked
    // once they hold their new values.
    for (const bool dependent : {false, true}) {
        for (const Change &change : scalars) {
            const ValueRule rule = valueRule(*change.param, read.Mode, set);
            if (dependsOnOtherValues(rule) != dependent)
                continue;
            const std::optional<double> value
                = check(change, rule, QString::fromLatin1(paramInfo(*change.param).unit));
            if (!value)
                continue;
            setValue(set, *change.param, *value);
            if (*change.param == Param::NumGrndLayer)
                resizeLayers(set);
        }
    }
    if (recomputeVolume)
        set.StorageVolume = storageVolumeFor(newSpacing.value_or(spacingOf(read)), set.NumBore,
                                             set.BoreDepth);
    for (const Change &change : layerValues) {
        if (change.layer < 1 || change.layer > set.NumGrndLayer) {
            const QString layers = set.NumGrndLayer < 1
                ? QStringLiteral("the file has no ground layers")
                : QStringLiteral("%1 takes a layer number from 1 to %2")
                      .arg(QLatin1String(change.array->name))
                      .arg(set.NumGrndLayer);
            refusals.append(QStringLiteral("%1: %2; NumGrndLayer sets the number of layers.")
                                .arg(change.assignment->text, layers));
            continue;
        }
        const ValueRule rule = layerValueRule(change.array->index);
        if (const std::optional<double> value = check(change, rule, layerUnit(*change.array)))
            (set.*change.array->values)[std::size_t(change.layer - 1)] = *value;
    }

    // A value whose line the file lacks would never be written.
    const QList<Param> missing = missingParams(session.opened().lineCount, read.Mode);
    for (const Change &change : scalars) {
        if (!missing.contains(*change.param))
            continue;
        const QList<QByteArray> lines = splitLines(session.opened().lines);
        refusals.append(QStringLiteral("%1: the file %2 has no line for %3 (line %4): it ends at "
                                       "line %5, \"%6\".")
                            .arg(change.assignment->text, shownPath(session.paramPath()),
                                 change.assignment->name)
                            .arg(lineOf(*change.param, read.Mode) + 1)
                            .arg(session.opened().lineCount)
                            .arg(shownText(QString::fromUtf8(lines.value(lines.size() - 1)))));
    }

    if (!refusals.isEmpty()) {
        for (const QString &refusal : std::as_const(refusals))
            report(err, refusal);
        report(err, QStringLiteral("Nothing was changed."));
        return UsageError;
    }
    session.params() = set;
    session.writeBack();
    if (guard.keepsEarlierBackup()) {
        report(err, QStringLiteral("The backup file %1 was there before and is left as it was.")
                        .arg(shownPath(session.backupPath())));
    }
    return 0;
}

} // namespace

bool isRequested(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && std::strncmp(argv[i], "--", 2) == 0)
            return true;
    }
    return false;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Print every parameter and the layers."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("With --print: as JSON."));
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("Change a value and write the file back; may be "
                                                "given more than once."),
                                 QStringLiteral("NAME=VALUE"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Only read the file; report why it fails."));
    const QCommandLineOption help(QStringLiteral("help"), QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the program's version."));
    for (const QCommandLineOption &option : {print, json, set, check, help, version})
        parser.addOption(option);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The parameter file."));

    if (!parser.parse(arguments))
        return usageError(err, parser.errorText());
    if (parser.isSet(help)) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet(version)) {
        out << "Quorvanel " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }

    const QStringList setTexts = parser.values(set);
    if (int(parser.isSet(print)) + int(parser.isSet(check)) + int(!setTexts.isEmpty()) != 1)
        return usageError(err, QStringLiteral("Give one of --print, --set and --check."));
    if (parser.isSet(json) && !parser.isSet(print))
        return usageError(err, QStringLiteral("--json goes with --print."));
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        return usageError(err, QStringLiteral("Give the parameter file as the one FILE "
                                              "argument; found %1.")
                                   .arg(files.size()));
    }
    const QString &file = files.first();

    if (parser.isSet(check))
        return readingParameterFile(file, err, [](const EditSession &) { return 0; });
    if (parser.isSet(print)) {
        return readingParameterFile(file, err, [&](const EditSession &session) {
            if (parser.isSet(json))
                printJson(session.params(), session.opened().lineCount, session.paramPath(), out);
            else
                printText(session.params(), session.opened().lineCount, out);
            return 0;
        });
    }

    std::vector<Assignment> assignments;
    for (const QString &text : setTexts) {
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            return usageError(err, QStringLiteral("--set %1: write it as NAME=VALUE, for example "
                                                  "--set BoreDepth=120.")
                                       .arg(text));
        }
        assignments.push_back({text, text.left(equals), text.mid(equals + 1)});
    }
    return editingParameterFile(file, err, [&](EditSession &session, const BackupGuard &guard) {
        return setValues(assignments, session, guard, err);
    });
}

} // namespace CommandLine

} // namespace Quorvanel
