#include "valuerules.h"

#include "moderules.h"
#include "numbertext.h"
#include "runtimeerror.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool collects(Rule rule)
{
    switch (rule) {
    case Rule::AsIs:
    case Rule::Integer:
    case Rule::Spacing:
    case Rule::InsulIndex:
    case Rule::CircIndex:
    case Rule::PipeSign:
    case Rule::Mode:
    case Rule::MinusMode:
    case Rule::Layers:
        return true;
    case Rule::Caption:
    case Rule::Picture:
    case Rule::Show:
    case Rule::Hide:
    case Rule::KindBlock:
        break;
    }
    return false;
}

const Binding *collectingBinding(BindingSpan span, Param param)
{
    for (const Binding *step = span.begin; step != span.end; ++step) {
        if (collects(step->rule) && step->param == param)
            return step;
    }
    return nullptr;
}

const Binding *collectingBinding(Param param, ModeKind kind)
{
    if (const Binding *step = collectingBinding(commonBindings(), param))
        return step;
    for (const BindingSpan &part : kindBindings(kind).parts) {
        if (const Binding *step = collectingBinding(part, param))
            return step;
    }
    return nullptr;
}

const Row *layoutRow(const char *name)
{
    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &frame = frameLayout(index);
        for (int row = 0; row < frame.rowCount; ++row) {
            if (frame.rows[row].name && std::strcmp(frame.rows[row].name, name) == 0)
                return &frame.rows[row];
        }
    }
    return nullptr;
}

int itemCount(const Row &combo)
{
    return int(QString::fromLatin1(combo.items).split(QLatin1Char('|')).size());
}

// Leaving a field refuses a number below or above its limits, not the limits.
bool fieldTakes(const Row &field, double value)
{
    return !(value < field.min) && !(value > field.max);
}

bool contains(const Interval &range, double value)
{
    const bool aboveLowest = range.lowestOpen ? value > range.lowest : value >= range.lowest;
    const bool belowHighest = range.highestOpen ? value < range.highest : value <= range.highest;
    return aboveLowest && belowHighest;
}

Interval fieldRange(const Row &field)
{
    return {field.min, false, field.max, false};
}

Interval between(double a, double b)
{
    return {std::min(a, b), false, std::max(a, b), false};
}

Interval negated(const Interval &range)
{
    return {-range.highest, range.highestOpen, -range.lowest, range.lowestOpen};
}

// The numbers of the Mode field that both the field and the kind let through.
Interval modeFieldRange(const ValueRule &rule)
{
    Interval range = fieldRange(*rule.control);
    if (rule.mode.lowest > range.lowest
        || (rule.mode.lowest == range.lowest && rule.mode.lowestOpen)) {
        range.lowest = rule.mode.lowest;
        range.lowestOpen = rule.mode.lowestOpen;
    }
    range.highest = std::min(range.highest, rule.mode.highest);
    return range;
}

// The volumes of the spacing field's two limits; the volume grows with the
// spacing, whose lower limit is 0.
Interval spacingVolumes(const ValueRule &rule)
{
    return between(storageVolumeFor(rule.control->min, rule.numBore, rule.boreDepth),
                   storageVolumeFor(rule.control->max, rule.numBore, rule.boreDepth));
}

// The values that the items of a choice collect, in item order.
std::vector<double> choices(const ValueRule &rule)
{
    std::vector<double> values;
    for (int index = 0; index < itemCount(*rule.control); ++index) {
        const double value = rule.rule == Rule::CircIndex ? circSwitchFor(index) : index;
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    return values;
}

QString choiceText(const std::vector<double> &values)
{
    QStringList texts;
    for (double value : values)
        texts.append(generalText(value));
    const QString last = texts.takeLast();
    return texts.isEmpty() ? last : texts.join(QLatin1String(", ")) + QLatin1String(" or ") + last;
}

QString withUnit(const QString &text, const QString &unit)
{
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

} // namespace

QString Interval::text() const
{
    const QString low = generalText(lowest);
    const QString high = generalText(highest);
    if (std::isinf(highest))
        return lowestOpen ? QStringLiteral("more than %1").arg(low) : low + QLatin1String(" or more");
    if (std::isinf(lowest))
        return highestOpen ? QStringLiteral("less than %1").arg(high) : high + QLatin1String(" or less");
    if (!lowestOpen && !highestOpen)
        return lowest == highest ? low : QStringLiteral("from %1 to %2").arg(low, high);
    if (!highestOpen)
        return QStringLiteral("more than %1 and at most %2").arg(low, high);
    if (!lowestOpen)
        return QStringLiteral("at least %1 and less than %2").arg(low, high);
    return QStringLiteral("more than %1 and less than %2").arg(low, high);
}

const std::vector<LayerArray> &layerArrays()
{
    // In the order of the three lines of a layer.
    static const std::vector<LayerArray> arrays = {
        {"LayerThermCond", &ParameterSet::LayerThermCond},
        {"LayerHtCap", &ParameterSet::LayerHtCap},
        {"LayerThick", &ParameterSet::LayerThick},
    };
    return arrays;
}

const LayerArray *layerArrayByName(const QString &name)
{
    for (const LayerArray &array : layerArrays()) {
        if (name == QLatin1String(array.name))
            return &array;
    }
    return nullptr;
}

int layerLine(double mode, int layer, int array)
{
    return layerCountLine(layoutOf(mode)) + 3 * (layer - 1) + array + 1;
}

ValueRule valueRule(Param param, double modeRead, const ParameterSet &values)
{
    ValueRule rule;
    const Binding *binding = collectingBinding(param, kindOf(modeRead));
    if (!binding)
        return rule;
    rule.rule = binding->rule;
    rule.control = layoutRow(binding->control);
    if (binding->rule == Rule::PipeSign)
        rule.combo = layoutRow(binding->text);
    rule.mode = modeRange(modeRead);
    rule.kind = kindOf(modeRead);
    rule.numBore = values.NumBore;
    rule.boreDepth = values.BoreDepth;
    return rule;
}

ValueRule spacingValueRule()
{
    ValueRule rule;
    rule.control = layoutRow("BoreSpaceNTB");
    return rule;
}

double spacingOf(const ParameterSet &values)
{
    return boreSpacing(values.StorageVolume, values.NumBore, values.BoreDepth);
}

QString unitOf(Param param, double modeRead)
{
    if (param != Param::Mode)
        return QString::fromLatin1(paramInfo(param).unit);
    // The field that shows Mode carries its unit; a count or a code has none.
    const Binding *binding = collectingBinding(param, kindOf(modeRead));
    const Row *field = binding ? layoutRow(binding->control) : nullptr;
    return QString::fromLatin1(field && field->unit ? field->unit : "");
}

ValueRule layerValueRule(const LayerArray &array)
{
    // Each array has its field on the layer page, named by the array's stem.
    ValueRule rule;
    rule.control = layoutRow((QByteArray(array.name) + "NTB").constData());
    return rule;
}

bool isSettable(const ValueRule &rule)
{
    if (!rule.control)
        return false;
    return (rule.rule != Rule::Mode && rule.rule != Rule::MinusMode) || rule.mode.collected;
}

bool dependsOnOtherValues(const ValueRule &rule)
{
    return rule.rule == Rule::Spacing;
}

std::optional<double> acceptedValue(const ValueRule &rule, double value)
{
    if (!isSettable(rule))
        return std::nullopt;
    const Row &control = *rule.control;
    switch (rule.rule) {
    case Rule::AsIs:
        if (fieldTakes(control, value))
            return value;
        break;
    case Rule::Integer:
    case Rule::Layers:
        if (!fieldTakes(control, value))
            break;
        try {
            return double(roundToInteger(value));
        } catch (const RuntimeError &) {
        }
        break;
    case Rule::Spacing:
        if (contains(spacingVolumes(rule), value))
            return value;
        break;
    case Rule::Mode:
    case Rule::MinusMode: {
        const double shown = rule.rule == Rule::Mode ? value : -value;
        if (fieldTakes(control, shown) && rule.mode.allows(shown))
            return value;
        break;
    }
    case Rule::InsulIndex:
    case Rule::CircIndex: {
        const std::vector<double> values = choices(rule);
        if (std::find(values.begin(), values.end(), value) != values.end())
            return value;
        break;
    }
    case Rule::PipeSign:
        for (int index = 0; rule.combo && index < itemCount(*rule.combo); ++index) {
            // What the field would have to hold with this item selected.
            const double shown = pipePipeFor(index, value);
            if (fieldTakes(control, shown) && pipePipeFor(index, shown) == value)
                return value;
        }
        break;
    case Rule::Caption:
    case Rule::Picture:
    case Rule::Show:
    case Rule::Hide:
    case Rule::KindBlock:
        break;
    }
    return std::nullopt;
}

QString allowedText(const ValueRule &rule, const QString &unit)
{
    if (!isSettable(rule))
        return {};
    const Row &control = *rule.control;
    switch (rule.rule) {
    case Rule::Integer:
    case Rule::Layers: {
        const Interval stored = {std::max(control.min, -32768.0), false,
                                 std::min(control.max, 32767.0), false};
        return withUnit(stored.text(), unit) + QLatin1String(", rounded to a whole number");
    }
    case Rule::Spacing:
        return withUnit(spacingVolumes(rule).text(), unit)
            + QStringLiteral(" (the volume of a borehole spacing %1 with NumBore %2 and "
                             "BoreDepth %3)")
                  .arg(withUnit(fieldRange(control).text(), QString::fromLatin1(control.unit)))
                  .arg(rule.numBore)
                  .arg(generalText(rule.boreDepth));
    case Rule::Mode:
    case Rule::MinusMode: {
        const Interval range = modeFieldRange(rule);
        const QString text = rule.rule == Rule::Mode ? withUnit(range.text(), unit)
                                                     : negated(range).text();
        return text + QStringLiteral(", which keeps the file's kind: %1").arg(kindCaption(rule.kind));
    }
    case Rule::InsulIndex:
    case Rule::CircIndex:
        return choiceText(choices(rule));
    case Rule::PipeSign: {
        Interval range = fieldRange(control);
        for (int index = 0; rule.combo && index < itemCount(*rule.combo); ++index) {
            const Interval shown = between(pipePipeFor(index, control.min),
                                           pipePipeFor(index, control.max));
            range.lowest = std::min(range.lowest, shown.lowest);
            range.highest = std::max(range.highest, shown.highest);
        }
        return withUnit(range.text(), unit);
    }
    case Rule::AsIs:
    case Rule::Caption:
    case Rule::Picture:
    case Rule::Show:
    case Rule::Hide:
    case Rule::KindBlock:
        break;
    }
    return withUnit(fieldRange(control).text(), unit);
}

QString kindCaption(ModeKind kind)
{
    for (const BindingSpan &part : kindBindings(kind).parts) {
        for (const Binding *step = part.begin; step != part.end; ++step) {
            if (step->rule == Rule::Caption)
                return QString::fromLatin1(step->text);
        }
    }
    return {};
}
