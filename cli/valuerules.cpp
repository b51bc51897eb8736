/*
 * Decides which values a parameter may be given on the command line, and words that range for a
 * message. valueRule() looks up the parameter's step for the file's Mode kind and gathers what the
 * check needs; acceptedValue() and allowedText() then branch on the same collect way, so a new way
 * needs a case in both. Both ask isSettable() first, because they dereference the field and the
 * Mode range afterwards. A rule copies NumBore, BoreDepth and the Mode range, so it must be made
 * again when those change.
 */
#include "valuerules.h"

#include "moderules.h"
#include "numbertext.h"
#include "runtimeerror.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Quorvanel {

namespace {

// The numbers of the Mode field that both the field and the kind let through.
Interval modeFieldRange(const ValueRule &rule)
{
    // Needs rule.mode to be set, which isSettable() has established before allowedText() gets
    // here. In a U-tube file the field's -99999 to 99999 and the kind's range, above 0 up to 10,
    // leave the latter.
    return intersected(rule.field->limits(), *rule.mode);
}

// The volumes of the spacing field's two limits; the volume grows with the
// spacing, whose lower limit is 0.
Interval spacingVolumes(const ValueRule &rule)
{
    // With NumBore 0 both volumes are 0 and the range shrinks to that point.
    return between(storageVolumeFor(rule.field->min, rule.numBore, rule.boreDepth),
                   storageVolumeFor(rule.field->max, rule.numBore, rule.boreDepth));
}

// The values that the items of a list collect, in item order.
std::vector<double> choices(const ValueRule &rule)
{
    std::vector<double> values;
    for (int index = 0; index < rule.field->itemCount(); ++index) {
        // InsulInd stores the index itself, so its three items give 0, 1 and 2.
        const double value = rule.collect == Collect::CircIndex ? circSwitchFor(index) : index;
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
    // takeLast() needs at least one text; both list parameters have items, so there is one. Three
    // values read "0, 1 or 2", a single one stands alone.
    const QString last = texts.takeLast();
    return texts.isEmpty() ? last : texts.join(QLatin1String(", ")) + QLatin1String(" or ") + last;
}

QString withUnit(const QString &text, const QString &unit)
{
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

int signCount(const ValueRule &rule)
{
    // Without a sign field the count is 0, and the loops over the sign's items do not run.
    return rule.sign ? rule.sign->itemCount() : 0;
}

} // namespace

ValueRule valueRule(Param param, double modeRead, const ParameterSet &values)
{
    ValueRule rule;
    const ValueStep *step = valueStep(param, kindOf(modeRead));
    // The rule returned here has no field, which is how isSettable() knows that this kind does not
    // collect the parameter.
    if (!step)
        return rule;
    rule.collect = step->collect;
    rule.field = &fieldInfo(param);
    if (step->collect == Collect::PipeSign)
        rule.sign = &fieldInfo(Choice::PipeSign);
    rule.mode = modeRange(modeRead);
    rule.kind = kindOf(modeRead);
    rule.numBore = values.NumBore;
    rule.boreDepth = values.BoreDepth;
    return rule;
}

ValueRule layerValueRule(int array)
{
    ValueRule rule;
    rule.field = &fieldInfo(FieldKey::layer(array));
    return rule;
}

ValueRule spacingValueRule()
{
    ValueRule rule;
    // The limits of this field are spacings already. Collect::Spacing is not set, because it would
    // compare the number with volumes instead.
    rule.field = &fieldInfo(Param::StorageVolume);
    return rule;
}

double spacingOf(const ParameterSet &values)
{
    return boreSpacing(values.StorageVolume, values.NumBore, values.BoreDepth);
}

QString unitOf(Param param, double modeRead)
{
    // The field of StorageVolume bears the unit of the spacing, m, so the parameter's own unit has
    // to come from paramInfo().
    if (param != Param::Mode)
        return QString::fromLatin1(paramInfo(param).unit);
    // A count or a code has none; Concentric has no field for it at all.
    if (!valueStep(param, kindOf(modeRead)))
        return {};
    // shownUnit() gives nullptr for a U-tube count or an assignment number, and fromLatin1() makes
    // an empty string of that.
    return QString::fromLatin1(shownUnit(param, kindOf(modeRead)));
}

QString unitOf(const ValueRule &rule)
{
    return QString::fromLatin1(rule.field && rule.field->unit ? rule.field->unit : "");
}

bool isSettable(const ValueRule &rule)
{
    if (!rule.field)
        return false;
    // A Mode rule without a range means that Mode stays as read.
    return (rule.collect != Collect::Mode && rule.collect != Collect::MinusMode) || rule.mode;
}

bool dependsOnOtherValues(const ValueRule &rule)
{
    return rule.collect == Collect::Spacing;
}

std::optional<double> acceptedValue(const ValueRule &rule, double value)
{
    if (!isSettable(rule))
        return std::nullopt;
    const FieldInfo &field = *rule.field;
    // Leaving a field refuses a number below or above its limits, not the limits.
    const auto fieldTakes = [&](double shown) { return !(shown < field.min) && !(shown > field.max); };
    switch (rule.collect) {
    case Collect::AsIs:
        if (fieldTakes(value))
            return value;
        break;
    case Collect::Integer:
    case Collect::Layers:
        // The limits apply before rounding: 0.6 boreholes is refused, although it would round to
        // 1.
        if (!fieldTakes(value))
            break;
        try {
            // The caller gets the rounded number, so 2.5 becomes 2. NumBore 40000 is within the
            // field's limits but beyond 16 bits; the exception is swallowed and the value refused.
            return double(roundToInteger(value));
        } catch (const RuntimeError &) {
        }
        break;
    case Collect::Spacing:
        if (spacingVolumes(rule).contains(value))
            return value;
        break;
    case Collect::Mode:
    case Collect::MinusMode: {
        // The field shows a count as positive while Mode holds it as negative: -2 is checked as 2
        // and returned as -2.
        const double shown = rule.collect == Collect::Mode ? value : -value;
        if (fieldTakes(shown) && rule.mode->contains(shown))
            return value;
        break;
    }
    case Collect::InsulIndex:
    case Collect::CircIndex: {
        const std::vector<double> values = choices(rule);
        if (std::find(values.begin(), values.end(), value) != values.end())
            return value;
        break;
    }
    case Collect::PipeSign:
        for (int index = 0; index < signCount(rule); ++index) {
            // What the field would have to hold with this item selected.
            const double shown = pipePipeFor(index, value);
            // The second call must give back exactly the value asked for, otherwise this item
            // cannot stand for it and the next one is tried.
            if (fieldTakes(shown) && pipePipeFor(index, shown) == value)
                return value;
        }
        break;
    }
    return std::nullopt;
}

QString allowedText(const ValueRule &rule, const QString &unit)
{
    if (!isSettable(rule))
        return {};
    const FieldInfo &field = *rule.field;
    switch (rule.collect) {
    case Collect::Integer:
    case Collect::Layers: {
        // NumBore's limits of 1 and 99999 are worded as 1 and 32767, the largest number that 16
        // bits hold.
        const Interval stored = {std::max(field.min, -32768.0), false,
                                 std::min(field.max, 32767.0), false};
        return withUnit(stored.text(), unit) + QLatin1String(", rounded to a whole number");
    }
    case Collect::Spacing:
        return withUnit(spacingVolumes(rule).text(), unit)
            + QStringLiteral(" (the volume of a borehole spacing %1 with NumBore %2 and "
                             "BoreDepth %3)")
                  .arg(withUnit(field.limits().text(), unitOf(rule)))
                  .arg(rule.numBore)
                  .arg(generalText(rule.boreDepth));
    case Collect::Mode:
    case Collect::MinusMode: {
        const Interval range = modeFieldRange(rule);
        // Negating swaps the ends: above 0 up to 10 becomes at least -10 and less than 0. The unit
        // is left out there, since the number is no resistance.
        const QString text = rule.collect == Collect::Mode ? withUnit(range.text(), unit)
                                                           : negated(range).text();
        return text + QStringLiteral(", which keeps the file's kind: %1").arg(kindCaption(rule.kind));
    }
    case Collect::InsulIndex:
    case Collect::CircIndex:
        return choiceText(choices(rule));
    case Collect::PipeSign: {
        Interval range = field.limits();
        // Any one item may accept the value, so the range widens to cover what all of them can
        // yield.
        for (int index = 0; index < signCount(rule); ++index) {
            const Interval shown = between(pipePipeFor(index, field.min), pipePipeFor(index, field.max));
            range.lowest = std::min(range.lowest, shown.lowest);
            range.highest = std::max(range.highest, shown.highest);
        }
        return withUnit(range.text(), unit);
    }
    case Collect::AsIs:
        break;
    }
    return withUnit(field.limits().text(), unit);
}

} // namespace Quorvanel
