/*
 * Builds the JSON Schema of the document that holds a file's values. parameterSchema goes through
 * the parameter and layer tables and wraps each value in an entry made by entrySchema, with limits
 * from numberSchema. The schema is not tied to one Mode: parameterEntry merges what the kinds
 * allow into one range or list of choices. The names, "format" and "version" come from the
 * constants and tables that the printed values use, so a renamed parameter changes here too.
 */
#include "schema.h"

#include "fieldtable.h"
#include "printedvalues.h"
#include "valuerules.h"

#include <QJsonArray>

#include <cmath>

namespace Quorvanel {

namespace {

// How the kinds are named in the schema.
QString kindName(ModeKind kind)
{
    // These texts become part of the printed schema under "modeKinds", so changing one changes the
    // output. A new kind needs a case here, or its name comes out empty.
    switch (kind) {
    case ModeKind::Resistance: return QStringLiteral("resistance");
    case ModeKind::UTube: return QStringLiteral("u-tube");
    case ModeKind::Concentric: return QStringLiteral("concentric");
    case ModeKind::FileResistance: return QStringLiteral("file-resistance");
    }
    return {};
}

// Null has to be allowed beside integer for the borehole spacing, which has no line. "minimum"
// applies to numbers alone, so it does not exclude null.
QJsonObject lineSchema()
{
    return {{QStringLiteral("description"),
             QStringLiteral("The line that holds the value, counted from 1 as an editor counts "
                            "it; null for a value without a line of its own. Only checked by "
                            "--apply.")},
            {QStringLiteral("type"), QJsonArray{QStringLiteral("integer"), QStringLiteral("null")}},
            {QStringLiteral("minimum"), 1}};
}

// The schema of one value: {"value": ..., "unit": ..., "line": ...}.
QJsonObject entrySchema(const QString &label, const QString &unit, QJsonObject value,
                        const QJsonArray &kinds)
{
    // The properties are the keys that the check of an entry in --apply accepts, and a new key has
    // to be added in both places. "unit" occurs twice: inside "properties" it describes the key of
    // the document, at the end it tells the reader which unit the value has. That last one is no
    // keyword of JSON Schema, so a validator does not enforce it. The empty schema for "derived"
    // accepts anything.
    QJsonObject entry{
        {QStringLiteral("description"), label},
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("additionalProperties"), false},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("value"), value},
                     {QStringLiteral("unit"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}},
                     {QStringLiteral("line"), lineSchema()},
                     {QStringLiteral("missing"),
                      QJsonObject{{QStringLiteral("description"),
                                   QStringLiteral("true where the file ends before the value's "
                                                  "line; the value then reads as 0.")},
                                  {QStringLiteral("const"), true}}},
                     {QStringLiteral("derived"), QJsonObject{}}}},
        {QStringLiteral("unit"), unit},
    };
    // Left out where no kinds are given, as for the spacing and the values of layers.
    if (!kinds.isEmpty())
        entry.insert(QStringLiteral("modeKinds"), kinds);
    return entry;
}

// JSON has no infinity, so an infinite limit is left out. A range above 0, with 0 itself excluded
// and no upper end, becomes "exclusiveMinimum": 0 without a maximum.
QJsonObject numberSchema(bool integer, const Interval &range)
{
    QJsonObject value{{QStringLiteral("type"), integer ? QStringLiteral("integer") : QStringLiteral("number")}};
    if (std::isfinite(range.lowest))
        value.insert(range.lowestOpen ? QStringLiteral("exclusiveMinimum") : QStringLiteral("minimum"), range.lowest);
    if (std::isfinite(range.highest))
        value.insert(range.highestOpen ? QStringLiteral("exclusiveMaximum") : QStringLiteral("maximum"), range.highest);
    return value;
}

// A parameter's value over every kind whose window collects it.
QJsonObject parameterEntry(Param param)
{
    QJsonArray kinds;
    bool integer = paramInfo(param).type == ParamType::Integer;
    std::optional<Interval> range;
    QJsonArray choices;
    for (ModeKind kind : ModeKinds) {
        // No bounds means that the window does not collect the parameter for this kind, so the
        // kind adds neither its name nor a limit.
        const std::optional<ValueBounds> bounds = valueBounds(param, kind);
        if (!bounds)
            continue;
        kinds.append(kindName(kind));
        // Choices are joined over the kinds without repeats: 0 and 1 from one kind and 1 and 2
        // from another give 0, 1, 2. A kind with choices adds nothing to the range.
        for (double choice : bounds->choices) {
            if (!choices.contains(choice))
                choices.append(choice);
        }
        if (!bounds->choices.empty())
            continue;
        // The first range is taken as it is, since there is nothing yet to compare it with.
        if (!range) {
            range = bounds->range;
            continue;
        }
        // Widens to cover both ranges: 1 to 10 and 0 to 5 give 0 to 10. The result can therefore
        // be wider than what a single kind accepts.
        range->lowest = std::min(range->lowest, bounds->range.lowest);
        range->highest = std::max(range->highest, bounds->range.highest);
    }
    QJsonObject value;
    // Choices take precedence over a range. With neither, the type is all that the schema can say.
    if (!choices.isEmpty())
        value = {{QStringLiteral("type"), QStringLiteral("integer")}, {QStringLiteral("enum"), choices}};
    else if (range)
        value = numberSchema(integer, *range);
    else
        value = {{QStringLiteral("type"), integer ? QStringLiteral("integer") : QStringLiteral("number")}};
    const FieldInfo &field = fieldInfo(param);
    // The field of StorageVolume shows it as the borehole spacing, named below.
    const QString label = QString::fromLatin1(param == Param::StorageVolume ? paramInfo(param).meaning
                                                                            : field.label);
    return entrySchema(label, QString::fromLatin1(paramInfo(param).unit), value, kinds);
}

} // namespace

// The top-level properties match the root keys that --apply accepts. Because additional properties
// are forbidden, a key added to the document has to be added here as well.
QJsonObject parameterSchema()
{
    QJsonObject parameters;
    for (int i = 0; i < ParamCount; ++i)
        parameters.insert(QLatin1String(paramInfo(Param(i)).name), parameterEntry(Param(i)));
    // The spacing has no Param of its own. Its label and limits are those of the field of
    // StorageVolume, which shows the volume as the spacing.
    const FieldInfo &spacing = fieldInfo(Param::StorageVolume);
    parameters.insert(QLatin1String(SpacingName),
                      entrySchema(QString::fromLatin1(spacing.label), spacingUnit(),
                                  numberSchema(false, spacing.limits()), {}));
    // One object describes the layers in general, as "items" applies it to each element of the
    // list.
    QJsonObject layer;
    for (const LayerArray &array : layerArrays()) {
        const FieldInfo &field = fieldInfo(FieldKey::layer(array.index));
        layer.insert(QLatin1String(array.name),
                     entrySchema(QString::fromLatin1(field.label), layerUnit(array),
                                 numberSchema(false, field.limits()), {}));
    }
    // The largest number of layers that the count field takes is also the longest list allowed,
    // through "maxItems".
    const FieldInfo &count = fieldInfo(Param::NumGrndLayer);
    return {
        {QStringLiteral("$schema"), QStringLiteral("https://json-schema.org/draft/2020-12/schema")},
        {QStringLiteral("title"), QStringLiteral("Values of a Quorvanel parameter file")},
        {QStringLiteral("description"),
         QStringLiteral("What quorvanel-cli --print --json prints and --apply reads. --print "
                        "gives every key; --apply takes any part of it.")},
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("required"), QJsonArray{QStringLiteral("format"), QStringLiteral("version")}},
        {QStringLiteral("additionalProperties"), false},
        {QStringLiteral("properties"),
         QJsonObject{
             {QStringLiteral("format"), QJsonObject{{QStringLiteral("const"), QLatin1String(DocumentFormat)}}},
             {QStringLiteral("version"), QJsonObject{{QStringLiteral("const"), DocumentVersion}}},
             {QStringLiteral("file"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}},
             {QStringLiteral("derived"), QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}}},
             {QStringLiteral("parameters"),
              QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                          {QStringLiteral("additionalProperties"), false},
                          {QStringLiteral("properties"), parameters}}},
             {QStringLiteral("layers"),
              QJsonObject{{QStringLiteral("description"),
                           QStringLiteral("The ground layers by index, from the top.")},
                          {QStringLiteral("type"), QStringLiteral("array")},
                          {QStringLiteral("maxItems"), count.max},
                          {QStringLiteral("items"),
                           QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                                       {QStringLiteral("additionalProperties"), false},
                                       {QStringLiteral("properties"), layer}}}}},
         }},
    };
}

} // namespace Quorvanel
