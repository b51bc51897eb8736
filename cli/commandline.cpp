#include "commandline.h"

#include "assignment.h"
#include "diff.h"
#include "editsession.h"
#include "jsonapply.h"
#include "printedvalues.h"
#include "schema.h"

#include "linetable.h"
#include "moderules.h"
#include "notesoutput.h"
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
#include <iterator>
#include <optional>
#include <vector>

namespace Quorvanel {

namespace CommandLine {
namespace {

// What both programs do without a window; the window's program says first
// how the host starts it.
const char *const WindowStart =
    "Edits the parameter file of a borehole ground heat storage component.\n"
    "Started with one quoted path, as the host starts it, it opens its window;\n"
    "with an option that starts with \"--\" it works without a window:\n";
const char *const ConsoleStart =
    "Reads, checks, compares and changes the parameter files of a borehole\n"
    "ground heat storage component, for scripts:\n";
const char *const Description =
    "\n"
    "  --print FILE                 every parameter, one per line: name, value,\n"
    "                               unit and line number (from 1, as an editor\n"
    "                               counts), separated by tabs, and \"missing\"\n"
    "                               for a line that the file lacks; then the\n"
    "                               layers, named like LayerThick.2\n"
    "  --print --json FILE...       the same as JSON; of several files, a list\n"
    "  --set NAME=VALUE ... FILE... changes values and writes each file back;\n"
    "                               BoreSpace is the borehole spacing, kept as\n"
    "                               the file gives it when NumBore or BoreDepth\n"
    "                               change; StorageVolume follows it unless given\n"
    "  --apply DOC.json FILE...     sets the values of a --print --json document,\n"
    "                               whole or in part; goes with --set\n"
    "  --check FILE...              only reads the files, then prints a note for\n"
    "                               each value that looks wrong with the others:\n"
    "                               note: RULE-ID: message\n"
    "  --check --strict FILE...     the same, exit code 3 if a note says the\n"
    "                               borehole geometry is impossible\n"
    "  --check --json FILE          the notes and the derived values as JSON\n"
    "  --diff A B                   the values in which two files differ: name,\n"
    "                               unit, both values and both lines; with --json\n"
    "                               as JSON\n"
    "  --schema                     the JSON Schema of the --print --json document\n"
    "\n"
    "Values use \".\" as the decimal point and must lie in the range of their\n"
    "field, which --schema gives. A refused --set or --apply changes nothing\n"
    "in that file, and one that changes no value writes nothing. While another\n"
    "editor has a file open, or when another program changes it meanwhile,\n"
    "--set stops with error 70. --print, --check and --diff write nothing.\n"
    "Each FILE is handled on its own; a failure is reported with its name and\n"
    "the others are still handled.\n"
    "\n"
    "Exit codes: 0 done; 2 the command line is wrong or --set or --apply refused\n"
    "a name or value; 3 --check --strict found an impossible geometry; any\n"
    "other code is the run-time error number of a failed read or write-back,\n"
    "such as 13 (type mismatch) or 53 (file not found). Of several files, the\n"
    "code of the first that failed. --diff exits as diff does: 0 when the\n"
    "values are equal, 1 when they differ, 2 on an error.";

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
            // The backup is written while the work goes on; writing back
            // waits for it.
            session.beginOpen(file);
            // A line that could not be read: finishOpen throws its error once
            // the backup is written, as the window's start does.
            if (!session.readAll())
                session.finishOpen();
            code = work(session, guard);
        } catch (const RuntimeError &error) {
            errors.push_back(error);
        }
        // Done with the backup, before its path is put back.
        try {
            session.finishOpen();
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

// Whether the file, of `lineCount` lines, ends before the value's line: the
// value then reads as 0.
bool isMissing(const PrintedValue &value, int lineCount)
{
    return value.line > lineCount;
}

void printText(const ParameterSet &set, int lineCount, QTextStream &out)
{
    for (const PrintedValue &value : printedValues(set)) {
        out << value.name << '\t' << generalText(value.value) << '\t' << value.unit << '\t'
            << (value.line == 0 ? QStringLiteral("-") : QString::number(value.line));
        // A fifth field says so.
        if (isMissing(value, lineCount))
            out << "\tmissing";
        out << '\n';
    }
}

QJsonObject jsonEntry(const PrintedValue &value, int lineCount)
{
    QJsonObject entry{{QStringLiteral("value"), value.value},
                      {QStringLiteral("unit"), value.unit},
                      {QStringLiteral("line"),
                       value.line == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(value.line)}};
    if (isMissing(value, lineCount))
        entry.insert(QStringLiteral("missing"), true);
    return entry;
}

QJsonObject jsonDocument(const ParameterSet &set, int lineCount, const QString &path)
{
    QJsonObject parameters;
    QJsonArray layers;
    QJsonObject layer;
    for (const PrintedValue &value : printedValues(set)) {
        if (!value.array) {
            parameters.insert(value.name, jsonEntry(value, lineCount));
            continue;
        }
        layer.insert(QLatin1String(value.array->name), jsonEntry(value, lineCount));
        if (value.array->index == LayerArrayCount - 1) {
            layers.append(layer);
            layer = {};
        }
    }
    return {{QStringLiteral("format"), QLatin1String(DocumentFormat)},
            {QStringLiteral("version"), DocumentVersion},
            {QStringLiteral("file"), path},
            {QStringLiteral("parameters"), parameters},
            {QStringLiteral("layers"), layers},
            {QStringLiteral("derived"), derivedJson(deriveValues(set, kindOf(set.Mode), missingParams(lineCount, set.Mode)))}};
}

// The notes on a file of `lineCount` lines read without error, and with
// --json its derived values.
int checkNotes(const ParameterSet &set, int lineCount, bool json, bool strict, QTextStream &out)
{
    const ModeKind kind = kindOf(set.Mode);
    const QList<Param> missing = missingParams(lineCount, set.Mode);
    const std::vector<Note> notes = checkValues(set, kind, missing);
    if (json) {
        const QJsonObject root{{QStringLiteral("notes"), notesJson(notes)},
                               {QStringLiteral("derived"), derivedJson(deriveValues(set, kind, missing))}};
        out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    } else {
        printNotes(notes, out);
    }
    return strict && anyImpossible(notes) ? ImpossibleNotes : 0;
}

// One value to change: a parameter or one layer's entry of a layer array.
struct Change
{
    const Assignment *assignment = nullptr;
    std::optional<Param> param;
    const LayerArray *array = nullptr;
    int layer = 0;
    std::optional<double> value; // nothing: not a number, or out of range when `tooLarge`
    bool tooLarge = false;        // beyond a real
};

// The number of an assignment, or why there is none.
void takeNumber(Change &change)
{
    const Assignment &assignment = *change.assignment;
    if (assignment.number) {
        change.value = assignment.number;
        return;
    }
    try {
        change.value = parseReal(assignment.value.toLatin1());
    } catch (const RuntimeError &error) {
        change.tooLarge = error.number() == RuntimeError::Overflow;
    }
}

// Whether two sets hold the same values; a write-back of equal values would
// change nothing but the form of the lines.
bool sameValues(const ParameterSet &a, const ParameterSet &b)
{
    for (int i = 0; i < ParamCount; ++i) {
        if (valueOf(a, Param(i)) != valueOf(b, Param(i)))
            return false;
    }
    for (const LayerArray &array : layerArrays()) {
        if (a.*array.values != b.*array.values)
            return false;
    }
    return true;
}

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
int setValues(const std::vector<Assignment> &assignments, QStringList refusals,
              EditSession &session, const BackupGuard &guard, QTextStream &err)
{
    const ParameterSet &read = session.params();
    ParameterSet set = read;

    std::vector<Change> scalars;
    std::vector<Change> layerValues;
    std::optional<Change> spacing;
    for (const Assignment &assignment : assignments) {
        Change change;
        change.assignment = &assignment;
        if (assignment.name == QLatin1String(SpacingName)) {
            takeNumber(change);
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
        takeNumber(change);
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
        if (!change.value && change.tooLarge) {
            refusals.append(QStringLiteral("%1: %2 is out of range: it is too large for a real; "
                                           "%3 must be %4.")
                                .arg(text, change.assignment->value.trimmed(), name,
                                     allowedText(rule, unit)));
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
            refusals.append(QStringLiteral("%1: %2 is out of range: %3 must be %4.")
                                .arg(text, change.assignment->value.trimmed(), name,
                                     allowedText(rule, unit)));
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
    // Nothing to write: the file keeps its bytes, and the backup that
    // reading made goes with the guard.
    if (sameValues(set, read))
        return 0;
    session.params() = set;
    session.writeBack();
    if (guard.keepsEarlierBackup()) {
        report(err, QStringLiteral("The backup file %1 was there before and is left as it was.")
                        .arg(shownPath(session.backupPath())));
    }
    return 0;
}

// A FILE argument as the path it names, or as given when it names none.
QString shownArgument(const QString &file)
{
    try {
        return pathFromArgument(file);
    } catch (const RuntimeError &) {
        return file;
    }
}

// Runs `work` on each file. With several files, each message names the file
// it is about, and a failure does not stop the others. Returns the exit code
// of the first file that failed, or 0.
int eachFile(const QStringList &files, QTextStream &err,
             const std::function<int(const QString &file, QTextStream &err)> &work)
{
    int first = 0;
    for (const QString &file : files) {
        int code = 0;
        if (files.size() == 1) {
            code = work(file, err);
        } else {
            QString messages;
            QTextStream buffer(&messages);
            code = work(file, buffer);
            buffer.flush();
            const QString prefix = QStringLiteral("Quorvanel: ");
            const QString named = prefix + QDir::toNativeSeparators(shownArgument(file)) + QLatin1String(": ");
            for (const QString &line : messages.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                err << (line.startsWith(prefix) ? named + line.mid(prefix.size()) : line) << '\n';
        }
        if (first == 0)
            first = code;
    }
    return first;
}

// The values to set in one file: those of --set and of each document, which
// may not name the same value twice. A document's value that the file holds
// already is no change, also where the window could not set it: so a
// document edited in one value acts as that one edit does in the window, and
// the file's own document changes nothing.
std::vector<Assignment> assignmentsFor(const std::vector<Assignment> &given,
                                       const std::vector<ApplyDocument> &documents,
                                       const ParameterSet &read, QStringList &refusals)
{
    std::vector<Assignment> named = given;
    const std::vector<PrintedValue> values = printedValues(read);
    for (const ApplyDocument &document : documents) {
        for (const Assignment &assignment : assignmentsOf(document, values, read.Mode, refusals)) {
            const auto earlier = std::find_if(named.begin(), named.end(),
                                              [&](const Assignment &a) { return a.name == assignment.name; });
            if (earlier != named.end()) {
                refusals.append(QStringLiteral("%1: %2 is given twice; it is also given by %3.")
                                    .arg(assignment.text, assignment.name, earlier->text));
                continue;
            }
            named.push_back(assignment);
        }
    }
    std::vector<Assignment> assignments;
    std::copy_if(named.begin(), named.end(), std::back_inserter(assignments),
                 [](const Assignment &a) { return !a.sameAsFile; });
    return assignments;
}

} // namespace

bool isRequested(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && (std::strncmp(argv[i], "--", 2) == 0 || std::strcmp(argv[i], "-h") == 0))
            return true;
    }
    return false;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, Program program)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QString::fromLatin1(program == Program::Window ? WindowStart : ConsoleStart)
        + QString::fromLatin1(Description));
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Print every parameter and the layers."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("With --print, --check or --diff: as JSON."));
    const QCommandLineOption strict(QStringLiteral("strict"),
                                    QStringLiteral("With --check: exit code 3 on an impossible "
                                                   "geometry."));
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("Change a value and write the file back; may be "
                                                "given more than once."),
                                 QStringLiteral("NAME=VALUE"));
    const QCommandLineOption apply(QStringLiteral("apply"),
                                   QStringLiteral("Set the values of a document as --print --json "
                                                  "prints it, whole or in part."),
                                   QStringLiteral("DOC.json"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Only read the files; report why one fails, "
                                                  "and the values that look wrong."));
    const QCommandLineOption diff(QStringLiteral("diff"),
                                  QStringLiteral("Compare the values of two files, A and B."));
    const QCommandLineOption schema(QStringLiteral("schema"),
                                    QStringLiteral("Print the JSON Schema of the --print --json "
                                                   "document."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the program's version."));
    for (const QCommandLineOption &option :
         {print, json, strict, set, apply, check, diff, schema, help, version})
        parser.addOption(option);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The parameter files."),
                                 QStringLiteral("FILE..."));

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
    const QStringList applyPaths = parser.values(apply);
    const bool edit = !setTexts.isEmpty() || !applyPaths.isEmpty();
    if (int(parser.isSet(print)) + int(parser.isSet(check)) + int(edit) + int(parser.isSet(diff))
            + int(parser.isSet(schema))
        != 1)
        return usageError(err, QStringLiteral("Give one of --print, --set or --apply, --check, "
                                              "--diff and --schema."));
    if (parser.isSet(json) && !parser.isSet(print) && !parser.isSet(check) && !parser.isSet(diff))
        return usageError(err, QStringLiteral("--json goes with --print, --check or --diff."));
    if (parser.isSet(strict) && !parser.isSet(check))
        return usageError(err, QStringLiteral("--strict goes with --check."));
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(schema)) {
        if (!files.isEmpty())
            return usageError(err, QStringLiteral("--schema takes no FILE."));
        out << QJsonDocument(parameterSchema()).toJson(QJsonDocument::Indented);
        return 0;
    }
    if (parser.isSet(diff)) {
        if (files.size() != 2)
            return usageError(err, QStringLiteral("--diff compares two files, A and B; found %1.")
                                       .arg(files.size()));
        std::vector<DiffSide> sides;
        for (const QString &file : files) {
            const int code = readingParameterFile(file, err, [&](const EditSession &session) {
                sides.push_back({session.paramPath(), session.params(), session.opened().original});
                return 0;
            });
            // As diff does: 2 for trouble, whatever the run-time error.
            if (code != 0)
                return UsageError;
        }
        return printDifferences(sides[0], sides[1], parser.isSet(json), out);
    }
    if (files.isEmpty())
        return usageError(err, QStringLiteral("Give the parameter file as a FILE argument."));
    if (parser.isSet(print) && !parser.isSet(json) && files.size() != 1) {
        return usageError(err, QStringLiteral("--print takes one FILE; found %1. --print --json "
                                              "takes several.")
                                   .arg(files.size()));
    }

    if (parser.isSet(check)) {
        if (parser.isSet(json) && files.size() != 1) {
            return usageError(err, QStringLiteral("--check --json takes one FILE; found %1.")
                                       .arg(files.size()));
        }
        return eachFile(files, err, [&](const QString &file, QTextStream &fileErr) {
            return readingParameterFile(file, fileErr, [&](const EditSession &session) {
                if (files.size() == 1)
                    return checkNotes(session.params(), session.opened().lineCount, parser.isSet(json), parser.isSet(strict), out);
                // Of several files, each note names its file.
                QString notes;
                QTextStream buffer(&notes);
                const int code = checkNotes(session.params(), session.opened().lineCount, false, parser.isSet(strict), buffer);
                buffer.flush();
                for (const QString &line : notes.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    out << shownPath(session.paramPath()) << ": " << line << '\n';
                return code;
            });
        });
    }
    if (parser.isSet(print)) {
        if (!parser.isSet(json)) {
            return readingParameterFile(files.first(), err, [&](const EditSession &session) {
                printText(session.params(), session.opened().lineCount, out);
                return 0;
            });
        }
        QJsonArray documents;
        const int code = eachFile(files, err, [&](const QString &file, QTextStream &fileErr) {
            return readingParameterFile(file, fileErr, [&](const EditSession &session) {
                documents.append(jsonDocument(session.params(), session.opened().lineCount,
                                              session.paramPath()));
                return 0;
            });
        });
        if (files.size() == 1 && !documents.isEmpty())
            out << QJsonDocument(documents.first().toObject()).toJson(QJsonDocument::Indented);
        else if (files.size() > 1)
            out << QJsonDocument(documents).toJson(QJsonDocument::Indented);
        return code;
    }

    std::vector<Assignment> assignments;
    for (const QString &text : setTexts) {
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            return usageError(err, QStringLiteral("--set %1: write it as NAME=VALUE, for example "
                                                  "--set BoreDepth=120.")
                                       .arg(text));
        }
        assignments.push_back({text, text.left(equals), text.mid(equals + 1), std::nullopt, 0});
    }
    // Every document is read before any file is touched.
    std::vector<ApplyDocument> documents;
    QStringList refusals;
    for (const QString &path : applyPaths) {
        if (std::optional<ApplyDocument> document = readApplyDocument(path, int(documents.size()) + 1, refusals))
            documents.push_back(*document);
    }
    if (!refusals.isEmpty()) {
        for (const QString &refusal : std::as_const(refusals))
            report(err, refusal);
        report(err, QStringLiteral("Nothing was changed."));
        return UsageError;
    }
    return eachFile(files, err, [&](const QString &file, QTextStream &fileErr) {
        return editingParameterFile(file, fileErr, [&](EditSession &session, const BackupGuard &guard) {
            QStringList fileRefusals;
            const std::vector<Assignment> all = assignmentsFor(assignments, documents, session.params(), fileRefusals);
            return setValues(all, fileRefusals, session, guard, fileErr);
        });
    });
}

} // namespace CommandLine

} // namespace Quorvanel
