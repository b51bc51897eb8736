/*
 * Turns a JSON document into a list of values to set, and collects a readable refusal for whatever
 * does not fit. readApplyDocument comes first: it parses the file and checks the top level,
 * without knowing the parameter file. assignmentsOf then matches the names against the values of
 * one parameter file and passes each entry to Checker, which compares unit and line and appends
 * the assignment. Refusals are appended to the caller's list and checking goes on where it can, so
 * one run can report several mistakes. An assignment may therefore be returned along with a
 * refusal about the same entry, and the caller has to look at both lists.
 */
#include "jsonapply.h"

#include "numbertext.h"
#include "valuerules.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace Quorvanel {

namespace {

// Keys that --print --json writes and --apply only checks or passes over.
const char *const EntryKeys[] = {"value", "unit", "line", "missing", "derived"};
// Of these, "parameters" and "layers" carry what is set, "format" and "version" are checked when
// present, and "file" and "derived" are accepted here without being looked at.
const char *const RootKeys[] = {"format", "version", "file", "parameters", "layers", "derived"};

// The array size N is deduced, so a key added to a list is found without a count to update. The
// comparison is case-sensitive.
template <std::size_t N>
bool isOneOf(const QString &key, const char *const (&keys)[N])
{
    return std::any_of(std::begin(keys), std::end(keys),
                       [&key](const char *k) { return key == QLatin1String(k); });
}

// Keeps the order of the array, so a refusal names the keys in the order in which they are written
// above.
template <std::size_t N>
QString listed(const char *const (&keys)[N])
{
    QStringList texts;
    for (const char *key : keys)
        texts.append(QLatin1String(key));
    return texts.join(QLatin1String(", "));
}

// Words a JSON value for a refusal. Text keeps its quotes, so that a number given as the string
// "20" can be told from the number 20.
QString shown(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QJsonValue::Double:
        return generalText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // The result for a key that is absent falls through to the text after the switch.
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Line and column of a byte offset, as an editor counts them.
QString position(const QByteArray &bytes, int offset)
{
    const QByteArray before = bytes.left(offset);
    const int line = int(before.count('\n')) + 1;
    const int column = int(offset - (before.lastIndexOf('\n') + 1)) + 1;
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// Where the number stands that a JSON parser refused at `offset`, if it is
// one by the grammar, and so too large for a real: its first byte and length.
std::pair<int, int> numberAround(const QByteArray &bytes, int offset)
{
    const QByteArrayView numberBytes("+-.eE0123456789");
    // Widens in both directions, because the offset may lie inside the number or just behind it.
    // In {"a":1e999} the offsets 5 to 10 all give start 5 and length 5. Where no number byte
    // touches the offset, the length is 0.
    int start = offset;
    while (start > 0 && numberBytes.contains(bytes[start - 1]))
        --start;
    int end = offset;
    while (end < bytes.size() && numberBytes.contains(bytes[end]))
        ++end;
    return {start, end - start};
}

// Checks the parts of one document and words the refusals with its path. It keeps references to
// the document and to the list, so both must outlive it.
class Checker
{
public:
    Checker(const ApplyDocument &document, QStringList &refusals)
        : m_document(document), m_refusals(refusals)
    {
    }

    // Appends and returns; stopping is left to the caller. The three texts go into one arg call,
    // so that a %1 inside a path or message is not replaced in turn.
    void refuse(const QString &path, const QString &text)
    {
        m_refusals.append(QStringLiteral("%1, %2: %3")
                              .arg(QDir::toNativeSeparators(m_document.path), path, text));
    }

    // The value, unit and line of one entry, checked against the file's.
    void entry(const QString &path, const QJsonValue &json, const QString &name,
               const QString &unit, int line, std::optional<double> current,
               std::vector<Assignment> &assignments)
    {
        // A bare number such as 1.5 is refused too. There are no keys to check after that, so this
        // ends the entry.
        if (!json.isObject()) {
            refuse(path, QStringLiteral("%1 is %2; it takes an object such as {\"value\": 1.5}.")
                             .arg(name, shown(json)));
            return;
        }
        const QJsonObject object = json.toObject();
        // An unknown key is refused without ending the entry, so the unit, line and value are
        // still checked.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!isOneOf(it.key(), EntryKeys))
                refuse(path + QLatin1Char('.') + it.key(),
                       QStringLiteral("\"%1\" is not a key of a value; the keys are %2.")
                           .arg(it.key(), listed(EntryKeys)));
        }
        // The unit may be left out. toString() gives an empty text for anything that is not a
        // string, which would match a value without a unit; isString() rules that out.
        if (object.contains(QLatin1String("unit"))) {
            const QJsonValue given = object.value(QLatin1String("unit"));
            if (given.toString() != unit || !given.isString())
                refuse(path + QLatin1String(".unit"),
                       QStringLiteral("the unit %1 is not that of %2 in this file, \"%3\"; the "
                                      "document may be meant for another layout or Mode kind.")
                           .arg(shown(given), name, unit));
        }
        if (object.contains(QLatin1String("line"))) {
            const QJsonValue given = object.value(QLatin1String("line"));
            const bool same = line == 0 ? given.isNull()
                                        : given.isDouble() && given.toDouble() == double(line);
            if (!same) {
                const QString where = line == 0 ? QStringLiteral("has no line of its own (null)")
                                                : QStringLiteral("stands on line %1").arg(line);
                refuse(path + QLatin1String(".line"),
                       QStringLiteral("line %1 does not fit this file, where %2 %3; the document "
                                      "may be meant for another layout, or count lines from 0 "
                                      "(give \"version\": %4).")
                           .arg(shown(given), name, where)
                           .arg(DocumentVersion));
            }
        }
        // An entry without a value sets nothing, but its unit and line have been checked by now.
        if (!object.contains(QLatin1String("value")))
            return;
        const QJsonValue value = object.value(QLatin1String("value"));
        const QString valuePath = path + QLatin1String(".value");
        // There is no conversion: the string "20", true and null are all refused.
        if (!value.isDouble()) {
            refuse(valuePath, QStringLiteral("%1 is %2; it takes a number.").arg(name, shown(value)));
            return;
        }
        Assignment assignment;
        // Says where the value came from, in the same form of file and JSON path that refuse()
        // uses.
        assignment.text = QStringLiteral("%1, %2")
                              .arg(QDir::toNativeSeparators(m_document.path), valuePath);
        assignment.name = name;
        assignment.value = generalText(value.toDouble());
        assignment.number = value.toDouble();
        assignment.source = m_document.source;
        // Exact equality with the file's value. Without a current value, as for a layer that the
        // file does not have, this is false.
        assignment.sameAsFile = current && *current == value.toDouble();
        assignments.push_back(assignment);
    }

private:
    const ApplyDocument &m_document;
    QStringList &m_refusals;
};

} // namespace

// Returns at once when the file cannot be opened or parsed or is not an object. The checks of the
// top level after that all run before the result is decided.
std::optional<ApplyDocument> readApplyDocument(const QString &path, int source,
                                               QStringList &refusals)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refusals.append(QStringLiteral("%1: the document cannot be read: %2.")
                            .arg(shownPath, file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    // Worked out before the error is known, but used just for an illegal number. The refusal then
    // points to the start of the number and quotes it whole, instead of giving the parser's
    // offset.
    const auto [start, length] = numberAround(bytes, error.offset);
    if (error.error == QJsonParseError::IllegalNumber && length > 0) {
        refusals.append(QStringLiteral("%1, %2: the number %3 is out of range: it is too large "
                                       "for a real.")
                            .arg(shownPath, position(bytes, start),
                                 QString::fromLatin1(bytes.mid(start, length))));
        return std::nullopt;
    }
    if (error.error != QJsonParseError::NoError) {
        refusals.append(QStringLiteral("%1, %2: this is not JSON: %3.")
                            .arg(shownPath, position(bytes, error.offset), error.errorString()));
        return std::nullopt;
    }
    // What QJsonDocument parses is an object or an array at the top, so an array is what remains
    // here.
    if (!json.isObject()) {
        refusals.append(QStringLiteral("%1: the document is a list; --apply takes an object as "
                                       "--print --json prints it.")
                            .arg(shownPath));
        return std::nullopt;
    }
    ApplyDocument document{path, json.object(), source};
    Checker checker(document, refusals);
    // The list may already hold refusals from elsewhere, so its growth is what counts: with 2
    // entries before and 2 after, this document has passed.
    const qsizetype before = refusals.size();
    for (auto it = document.root.begin(); it != document.root.end(); ++it) {
        if (!isOneOf(it.key(), RootKeys))
            checker.refuse(it.key(), QStringLiteral("\"%1\" is not a key of the document; the "
                                                    "keys are %2.")
                                         .arg(it.key(), listed(RootKeys)));
    }
    // A missing key reads as undefined and is accepted, which allows a document that holds just a
    // part.
    const QJsonValue format = document.root.value(QLatin1String("format"));
    if (!format.isUndefined() && format != QJsonValue(QLatin1String(DocumentFormat)))
        checker.refuse(QStringLiteral("format"),
                       QStringLiteral("%1 is not \"%2\".").arg(shown(format), QLatin1String(DocumentFormat)));
    const QJsonValue version = document.root.value(QLatin1String("version"));
    if (!version.isUndefined() && version != QJsonValue(DocumentVersion))
        checker.refuse(QStringLiteral("version"),
                       QStringLiteral("version %1 is not %2, which this program reads; version 2 "
                                      "counts lines from 1.")
                           .arg(shown(version))
                           .arg(DocumentVersion));
    // A wrong type has to be refused here. assignmentsOf reads these two keys with toObject() and
    // toArray(), which give an empty result for another type, so the values would be dropped
    // without a word.
    const QJsonValue parameters = document.root.value(QLatin1String("parameters"));
    if (!parameters.isUndefined() && !parameters.isObject())
        checker.refuse(QStringLiteral("parameters"),
                       QStringLiteral("it is %1; it takes an object of values by name.").arg(shown(parameters)));
    const QJsonValue layers = document.root.value(QLatin1String("layers"));
    if (!layers.isUndefined() && !layers.isArray())
        checker.refuse(QStringLiteral("layers"),
                       QStringLiteral("it is %1; it takes a list with one object per layer.").arg(shown(layers)));
    if (refusals.size() != before)
        return std::nullopt;
    return document;
}

// Expects a document that readApplyDocument returned, and `file` as printedValues lists it for the
// same `mode`; otherwise units and lines would be checked against the wrong layout.
std::vector<Assignment> assignmentsOf(const ApplyDocument &document,
                                      const std::vector<PrintedValue> &file, double mode,
                                      QStringList &refusals)
{
    std::vector<Assignment> assignments;
    Checker checker(document, refusals);
    const QJsonObject parameters = document.root.value(QLatin1String("parameters")).toObject();
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const QString path = QStringLiteral("parameters.") + it.key();
        // Values of layers are left out of the search, so "LayerThick.2" is refused under
        // "parameters" and has to be given in "layers".
        const auto found = std::find_if(file.begin(), file.end(), [&](const PrintedValue &value) {
            return !value.array && value.name == it.key();
        });
        if (found == file.end()) {
            checker.refuse(path, QStringLiteral("\"%1\" is not a parameter. The names are those "
                                                "that --print lists; layers stand in \"layers\".")
                                     .arg(it.key()));
            continue;
        }
        checker.entry(path, it.value(), found->name, found->unit, found->line, found->value,
                      assignments);
    }

    const QJsonArray layers = document.root.value(QLatin1String("layers")).toArray();
    // The JSON index counts from 0 and the layer number from 1: layers[0] holds the values named
    // LayerThick.1 and so on. An empty object keeps its place in the list and sets nothing.
    for (qsizetype index = 0; index < layers.size(); ++index) {
        const QString path = QStringLiteral("layers[%1]").arg(index);
        if (!layers.at(index).isObject()) {
            checker.refuse(path, QStringLiteral("layer %1 is %2; it takes an object of values by "
                                                "name, such as {\"LayerThick\": {\"value\": 20}}.")
                                     .arg(index + 1)
                                     .arg(shown(layers.at(index))));
            continue;
        }
        const QJsonObject values = layers.at(index).toObject();
        const int layer = int(index) + 1;
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QString valuePath = path + QLatin1Char('.') + it.key();
            const LayerArray *array = layerArrayByName(it.key());
            if (!array) {
                // The refusal lists the names from the same table that the lookup uses, so the two
                // cannot drift apart.
                QStringList names;
                for (const LayerArray &each : layerArrays())
                    names.append(QLatin1String(each.name));
                checker.refuse(valuePath, QStringLiteral("\"%1\" is not a value of a layer; those "
                                                         "are %2.")
                                              .arg(it.key(), names.join(QLatin1String(", "))));
                continue;
            }
            // A layer that the document adds has the line it will get.
            const QString name = QStringLiteral("%1.%2").arg(it.key()).arg(layer);
            // Finds nothing for a layer beyond those in the file. The entry is then passed on
            // without a current value and is not marked as the same as the file's.
            const auto found = std::find_if(file.begin(), file.end(),
                                            [&](const PrintedValue &value) { return value.name == name; });
            // The 1 is added as in printedValues, so that a line printed for this layout is
            // accepted again.
            checker.entry(valuePath, it.value(), name, layerUnit(*array),
                          layerLine(mode, layer, array->index) + 1,
                          found == file.end() ? std::nullopt : std::optional<double>(found->value),
                          assignments);
        }
    }
    return assignments;
}

} // namespace Quorvanel
