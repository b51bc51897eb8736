/*
 * Converts between the values of a parameter set and what the controls show, decides which given
 * values can be stored, and words the allowed ones. The work is split into one table row per
 * Collect rule; the public functions pick the row and forward to it. Showing and collecting work
 * directly on a ParameterSet, while accepting and describing work on a ValueRule, which
 * valueRule() fills beforehand from the Mode read and the current values. valueBounds() gives the
 * wider limits that hold without knowing those values.
 */
#include "valuerules.h"

#include "moderules.h"
#include "numbertext.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvanel {

namespace {

// Leaving a field refuses a number below or above its limits, not the limits.
bool fieldTakes(const FieldInfo &field, double shown)
{
    return !(shown < field.min) && !(shown > field.max);
}

QString withUnit(const QString &text, const QString &unit)
{
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

const Interval IntegerRange = {IntegerLowest, false, IntegerHighest, false};

QString wholeNumberText()
{
    return QStringLiteral("a whole number ") + IntegerRange.text();
}

// The values that the items of a list collect, in item order.
std::vector<double> choices(const ValueRule &rule)
{
    // CircIndex items stand for switch values, so two items give 1 and -1; for other lists the
    // value is the index itself. Since circSwitchFor() gives -1 for any index but 0, the search
    // keeps a further item from adding -1 twice.
    std::vector<double> values;
    for (int index = 0; index < rule.field->itemCount(); ++index) {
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
    // Needs at least one value, as there must be a last one to take. {0, 1, 2} becomes "0, 1 or
    // 2", and a single value stands alone.
    const QString last = texts.takeLast();
    return texts.isEmpty() ? last : texts.join(QLatin1String(", ")) + QLatin1String(" or ") + last;
}

std::optional<double> acceptedChoice(const ValueRule &rule, double value)
{
    // The match is exact, without rounding: 1.5 is refused where the list stands for 1 and 2.
    const std::vector<double> values = choices(rule);
    if (std::find(values.begin(), values.end(), value) != values.end())
        return value;
    return std::nullopt;
}

// One Collect rule: the controls it uses and its four directions.
struct CollectRule
{
    bool number;   // the parameter's number field
    bool ownList;  // the parameter's own list
    bool signList; // the list of Choice::PipeSign
    // From the stored value to what the controls hold.
    ShownValue (*show)(Param param, const ParameterSet &set);
    // The way back: an empty result means collected, a text says what the value must be. Only the
    // two Mode rules use modeRead.
    std::optional<QString> (*collect)(Param param, const ShownValue &shown, double modeRead,
                                      ParameterSet &set);
    // Takes a value as the file holds it, not as the field shows it, and returns what would be
    // stored, which may differ from what was given (see Integer).
    std::optional<double> (*accept)(const ValueRule &rule, double value);
    QString (*describe)(const ValueRule &rule, const QString &unit);
};

// AsIs: a real, unchanged both ways.
namespace AsIs {
ShownValue show(Param param, const ParameterSet &set)
{
    return {valueOf(set, param), -1, {}};
}
std::optional<QString> collect(Param param, const ShownValue &shown, double, ParameterSet &set)
{
    setValue(set, param, shown.number);
    return std::nullopt;
}
std::optional<double> accept(const ValueRule &rule, double value)
{
    return fieldTakes(*rule.field, value) ? std::optional(value) : std::nullopt;
}
QString describe(const ValueRule &rule, const QString &unit)
{
    return withUnit(rule.field->limits().text(), unit);
}
} // namespace AsIs

// Integer: shown as a real, collected rounded half to even.
namespace Integer {
std::optional<QString> collect(Param param, const ShownValue &shown, double, ParameterSet &set)
{
    // The result is empty when the number does not fit the integer type. Returning before the
    // assignment keeps `set` as it was.
    const std::optional<qint16> value = roundedInteger(shown.number);
    if (!value)
        return wholeNumberText();
    set.*(paramInfo(param).integer) = *value;
    return std::nullopt;
}
std::optional<double> accept(const ValueRule &rule, double value)
{
    // The limits apply to the number before rounding, as they do in the field: with a highest of
    // 5, 5.4 is refused although it would round to 5.
    if (!fieldTakes(*rule.field, value))
        return std::nullopt;
    const std::optional<qint16> rounded = roundedInteger(value);
    return rounded ? std::optional(double(*rounded)) : std::nullopt;
}
QString describe(const ValueRule &rule, const QString &unit)
{
    // A field may allow more than the stored type can hold, so the narrower of the two ends is
    // named on each side.
    const Interval stored = {std::max(rule.field->min, IntegerLowest), false,
                             std::min(rule.field->max, IntegerHighest), false};
    return withUnit(stored.text(), unit) + QLatin1String(", rounded to a whole number");
}
} // namespace Integer

// Spacing: StorageVolume, shown as the borehole spacing.
namespace Spacing {
// The volumes of the spacing field's two limits; the volume grows with the
// spacing, whose lower limit is 0.
Interval volumes(const ValueRule &rule)
{
    return between(storageVolumeFor(rule.field->min, rule.numBore, rule.boreDepth),
                   storageVolumeFor(rule.field->max, rule.numBore, rule.boreDepth));
}
ShownValue show(Param, const ParameterSet &set)
{
    return {boreSpacing(set.StorageVolume, set.NumBore, set.BoreDepth), -1, {}};
}
std::optional<QString> collect(Param, const ShownValue &shown, double, ParameterSet &set)
{
    // The volume is computed from the NumBore and BoreDepth already in `set`, so these must be
    // collected before the spacing; otherwise the volume would belong to the old boreholes.
    set.StorageVolume = storageVolumeFor(shown.number, set.NumBore, set.BoreDepth);
    return std::nullopt;
}
std::optional<double> accept(const ValueRule &rule, double value)
{
    // `value` is a volume here, so the field's spacing limits are turned into volumes before the
    // comparison.
    return volumes(rule).contains(value) ? std::optional(value) : std::nullopt;
}
QString describe(const ValueRule &rule, const QString &unit)
{
    // The range is worded twice: as volumes in the unit passed in, which is what the user has to
    // give, and as the spacing limits in the field's own unit, which explain where the volumes
    // come from.
    return withUnit(volumes(rule).text(), unit)
        + QStringLiteral(" (the volume of a borehole spacing %1 with NumBore %2 and BoreDepth %3)")
              .arg(withUnit(rule.field->limits().text(), unitOf(rule)))
              .arg(rule.numBore)
              .arg(generalText(rule.boreDepth));
}
} // namespace Spacing

// InsulIndex: InsulInd is the selected index.
namespace InsulIndex {
ShownValue show(Param, const ParameterSet &set)
{
    // An indicator without an item leaves the list without a selection.
    return {0, set.InsulInd >= 0 && set.InsulInd <= 2 ? set.InsulInd : -1, {}};
}
std::optional<QString> collect(Param, const ShownValue &shown, double, ParameterSet &set)
{
    // No selection: the indicator read had no item; it goes back as read.
    if (shown.index >= 0)
        set.InsulInd = qint16(shown.index);
    return std::nullopt;
}
std::optional<double> accept(const ValueRule &rule, double value)
{
    // The CircIndex row shares this function and describe(); choices() tells the two lists apart
    // by rule.collect.
    return acceptedChoice(rule, value);
}
QString describe(const ValueRule &rule, const QString &)
{
    return choiceText(choices(rule));
}
} // namespace InsulIndex

// CircIndex: CircSwitch 1 is index 0, anything else index 1.
namespace CircIndex {
ShownValue show(Param, const ParameterSet &set)
{
    return {0, circIndexFor(set.CircSwitch), {}};
}
std::optional<QString> collect(Param, const ShownValue &shown, double, ParameterSet &set)
{
    // This does not restore each value read: a CircSwitch of 0 shows as index 1 and is collected
    // as -1.
    set.CircSwitch = circSwitchFor(shown.index);
    return std::nullopt;
}
} // namespace CircIndex

// PipeSign: the PipeSign choice carries the sign of PipePipeHtTrans.
namespace PipeSign {
ShownValue show(Param, const ParameterSet &set)
{
    // The field gets the magnitude and the list the sign: -4.5 shows as 4.5 with index 1, and
    // collect() joins them to -4.5 again.
    return {pipeFieldValueFor(set.PipePipeHtTrans), pipeSignIndexFor(set.PipePipeHtTrans), {}};
}
std::optional<QString> collect(Param, const ShownValue &shown, double, ParameterSet &set)
{
    set.PipePipeHtTrans = pipePipeFor(shown.index, shown.number);
    return std::nullopt;
}
int signCount(const ValueRule &rule)
{
    // Without a sign list the count is 0, so accept() refuses any value and describe() words the
    // bare field limits.
    return rule.sign ? rule.sign->itemCount() : 0;
}
std::optional<double> accept(const ValueRule &rule, double value)
{
    // With field limits 0 to 10, -4.5 fails at index 0, where the field would hold -4.5, and
    // passes at index 1, where it would hold 4.5.
    for (int index = 0; index < signCount(rule); ++index) {
        // What the field would have to hold with this item selected.
        const double shown = pipePipeFor(index, value);
        // The second test collects the shown number again and compares. It also refuses a NaN,
        // which equals nothing, not even itself.
        if (fieldTakes(*rule.field, shown) && pipePipeFor(index, shown) == value)
            return value;
    }
    return std::nullopt;
}
QString describe(const ValueRule &rule, const QString &unit)
{
    const FieldInfo &field = *rule.field;
    Interval range = field.limits();
    for (int index = 0; index < signCount(rule); ++index) {
        // Negating swaps the order of the limits, which between() puts right: 0 to 10 gives -10 to
        // 0 at index 1, and the range grows to -10 to 10.
        const Interval shown = between(pipePipeFor(index, field.min), pipePipeFor(index, field.max));
        range.lowest = std::min(range.lowest, shown.lowest);
        range.highest = std::max(range.highest, shown.highest);
    }
    return withUnit(range.text(), unit);
}
} // namespace PipeSign

// Mode and MinusMode: Mode as is, or -Mode (U-tubes, the assignment number),
// kept within the kind read.
namespace Mode {
bool negative(Collect collect)
{
    return collect == Collect::MinusMode;
}
ShownValue show(Collect collect, const ParameterSet &set)
{
    return {negative(collect) ? -set.Mode : set.Mode, -1, {}};
}
std::optional<QString> collect(Collect collect, const ShownValue &shown, double modeRead,
                               ParameterSet &set)
{
    // The range comes from the Mode read from the file, not from set.Mode, so repeated edits
    // cannot drift into another kind. Where there is no range, Mode stays as read and that counts
    // as collected.
    const std::optional<Interval> range = modeRange(modeRead);
    if (!range)
        return std::nullopt;
    // The range is in terms of the shown number, so it is tested before the sign is turned, and
    // its text fits the field unchanged.
    if (!range->contains(shown.number))
        return range->text();
    set.Mode = negative(collect) ? -shown.number : shown.number;
    return std::nullopt;
}
std::optional<double> accept(const ValueRule &rule, double value)
{
    const double shown = negative(rule.collect) ? -value : value;
    // rule.mode must hold a range here and in fieldRange(); acceptedValue() and allowedText() see
    // to that through isSettable().
    if (fieldTakes(*rule.field, shown) && rule.mode->contains(shown))
        return value;
    return std::nullopt;
}
// The numbers of the Mode field that both the field and the kind let through.
Interval fieldRange(const ValueRule &rule)
{
    return intersected(rule.field->limits(), *rule.mode);
}
QString describe(const ValueRule &rule, const QString &unit)
{
    const Interval range = fieldRange(rule);
    // fieldRange() speaks of shown numbers, but the message is about stored ones: for MinusMode, 1
    // to 100 is worded "from -100 to -1", without a unit because it is an assignment number.
    const QString text = negative(rule.collect) ? negated(range).text() : withUnit(range.text(), unit);
    return text + QStringLiteral(", which keeps the file's kind: %1").arg(kindCaption(rule.kind));
}
// The table's function pointers take a Param, so these four wrappers supply the Collect value that
// sets the sign.
ShownValue showPlain(Param, const ParameterSet &set) { return show(Collect::Mode, set); }
ShownValue showMinus(Param, const ParameterSet &set) { return show(Collect::MinusMode, set); }
std::optional<QString> collectPlain(Param, const ShownValue &shown, double modeRead, ParameterSet &set)
{
    return collect(Collect::Mode, shown, modeRead, set);
}
std::optional<QString> collectMinus(Param, const ShownValue &shown, double modeRead, ParameterSet &set)
{
    return collect(Collect::MinusMode, shown, modeRead, set);
}
} // namespace Mode

// Layers: the layer count, rounded like an integer, and the layer block.
namespace Layers {
ShownValue show(Param, const ParameterSet &set)
{
    // The editor lists one layer also where the file has none.
    std::vector<Layer> layers = layersOf(set);
    // The list is cut or padded with default layers to match the count. A count of 0 or less still
    // gives one layer, while the number shown stays the real count.
    layers.resize(std::size_t(std::max<int>(set.NumGrndLayer, 1)));
    return {double(set.NumGrndLayer), -1, std::move(layers)};
}
std::optional<QString> collect(Param, const ShownValue &shown, double, ParameterSet &set)
{
    const std::optional<qint16> count = roundedInteger(shown.number);
    if (!count)
        return wholeNumberText();
    // Count and layers are stored together, and only after the count has proved valid, so a
    // refusal changes neither.
    setLayers(set, *count, shown.layers);
    return std::nullopt;
}
} // namespace Layers

// In the order of Collect.
const CollectRule Rules[] = {
    {true, false, false, AsIs::show, AsIs::collect, AsIs::accept, AsIs::describe},
    {true, false, false, AsIs::show, Integer::collect, Integer::accept, Integer::describe},
    {true, false, false, Spacing::show, Spacing::collect, Spacing::accept, Spacing::describe},
    {false, true, false, InsulIndex::show, InsulIndex::collect, InsulIndex::accept, InsulIndex::describe},
    {false, true, false, CircIndex::show, CircIndex::collect, InsulIndex::accept, InsulIndex::describe},
    {true, false, true, PipeSign::show, PipeSign::collect, PipeSign::accept, PipeSign::describe},
    {true, false, false, Mode::showPlain, Mode::collectPlain, Mode::accept, Mode::describe},
    {true, false, false, Mode::showMinus, Mode::collectMinus, Mode::accept, Mode::describe},
    {true, false, false, Layers::show, Layers::collect, Integer::accept, Integer::describe},
};
// This checks the number of rows, not their order. A new Collect value needs its row at the same
// position, and Layers has to stay the last one.
static_assert(std::size(Rules) == std::size_t(Collect::Layers) + 1, "one rule per Collect");

const CollectRule &ruleOf(Collect collect)
{
    return Rules[int(collect)];
}

} // namespace

StepControls stepControls(const ValueStep &step)
{
    const CollectRule &rule = ruleOf(step.collect);
    StepControls controls;
    controls.number = rule.number;
    if (rule.ownList)
        controls.list = FieldKey(step.param);
    else if (rule.signList)
        controls.list = FieldKey(Choice::PipeSign);
    return controls;
}

ShownValue shownValue(const ValueStep &step, const ParameterSet &set)
{
    return ruleOf(step.collect).show(step.param, set);
}

std::optional<QString> collectValue(const ValueStep &step, const ShownValue &shown,
                                    double modeRead, ParameterSet &set)
{
    return ruleOf(step.collect).collect(step.param, shown, modeRead, set);
}

ValueRule valueRule(Param param, double modeRead, const ParameterSet &values)
{
    ValueRule rule;
    const ValueStep *step = valueStep(param, kindOf(modeRead));
    // The default rule has no field, which isSettable() reports as not settable.
    if (!step)
        return rule;
    rule.collect = step->collect;
    rule.field = &fieldInfo(param);
    if (step->collect == Collect::PipeSign)
        rule.sign = &fieldInfo(Choice::PipeSign);
    rule.mode = modeRange(modeRead);
    rule.kind = kindOf(modeRead);
    // These are copies: once NumBore or BoreDepth changes, a Spacing rule has to be built anew.
    // dependsOnOtherValues() tells which rules this concerns.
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
    // collect stays AsIs, so the spacing itself is checked against the field's limits;
    // Collect::Spacing would take the number for a volume.
    ValueRule rule;
    rule.field = &fieldInfo(Param::StorageVolume);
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
    // A count or a code has none; Concentric has no field for it at all.
    if (!valueStep(param, kindOf(modeRead)))
        return {};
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
    // The Mode rules can work only with a range for the kind read, which their accept and describe
    // functions dereference unchecked.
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
    return ruleOf(rule.collect).accept(rule, value);
}

QString allowedText(const ValueRule &rule, const QString &unit)
{
    if (!isSettable(rule))
        return {};
    return ruleOf(rule.collect).describe(rule, unit);
}

qint16 circSwitchFor(int index)
{
    // No selection (-1) also gives -1, like any index but 0.
    return index == 0 ? 1 : -1;
}

int circIndexFor(qint16 circSwitch)
{
    return circSwitch == 1 ? 0 : 1;
}

double pipePipeFor(int index, double fieldValue)
{
    // The mapping is its own inverse, so PipeSign::accept() can use it in both directions.
    return index == 0 ? fieldValue : -fieldValue;
}

int pipeSignIndexFor(double pipePipe)
{
    // Zero goes with the negative item, index 1.
    return pipePipe > 0 ? 0 : 1;
}

double pipeFieldValueFor(double pipePipe)
{
    return pipePipe > 0 ? pipePipe : -pipePipe;
}

std::optional<ValueBounds> valueBounds(Param param, ModeKind kind)
{
    const ValueStep *step = valueStep(param, kind);
    if (!step)
        return std::nullopt;
    ValueRule rule;
    // Only the two members that choices() reads are filled in; the values of the file play no part
    // here.
    rule.collect = step->collect;
    rule.field = &fieldInfo(param);
    const FieldInfo &field = *rule.field;
    ValueBounds bounds;
    bounds.integer = paramInfo(param).type == ParamType::Integer;
    bounds.range = field.limits();
    switch (step->collect) {
    // Mode keeps the plain field limits here, not narrowed to the range of its kind as
    // acceptedValue() does.
    case Collect::AsIs:
    case Collect::Mode:
        break;
    case Collect::Integer:
    case Collect::Layers:
        bounds.range = {std::max(field.min, double(IntegerLowest)), false,
                        std::min(field.max, double(IntegerHighest)), false};
        break;
    case Collect::Spacing:
        // A spacing from the field's limits, with any number and depth of boreholes.
        bounds.range = {0, false, std::numeric_limits<double>::infinity(), false};
        break;
    case Collect::InsulIndex:
    case Collect::CircIndex:
        bounds.choices = choices(rule);
        break;
    case Collect::PipeSign:
    case Collect::MinusMode:
        // Spans the limits and their negatives, whichever reach further: 0 to 10 gives -10 to 10,
        // and so does -5 to 10.
        bounds.range = {std::min(field.min, -field.max), false, std::max(field.max, -field.min), false};
        break;
    }
    return bounds;
}

} // namespace Quorvanel
