/*
 * Checks a parameter set against a fixed table of rules and returns a note for each rule that
 * finds something, with the fields concerned and a message that says what to change. checkValues
 * wraps the set in Values, which gives a rule only what the window shows for the kind, so a rule
 * about other pipes finds no value and stays silent. Each table entry pairs a Rule with its check
 * function. The rule's list of reads decides whether the check runs when the file lacks lines, so
 * it has to name the parameters its check depends on. Notes come out in table order.
 */
#include "notes.h"

#include "derived.h"
#include "numbertext.h"
#include "valuerules.h"
#include "ranges.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>

namespace Quorvanel {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Sums and products of typed decimals miss their limit by a rounding error
// (0.039 + 0.016 > 0.055); a value that close counts as on the limit.
bool above(double a, double b)
{
    // The margin is relative to the larger of the two: near 0.055 it is about 5.5e-11, well over
    // the rounding error and well under any step a user would type. Two zeros give 0 > 0, so
    // neither is above the other.
    return a - b > 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

QString number(double value)
{
    return generalText(value);
}

// A value worked out from others, shortened for reading.
QString rounded(double value)
{
    return generalText(value, 4);
}

QString withUnit(const QString &text, const char *unit)
{
    // A null or empty unit adds nothing, not even the space.
    return unit && *unit ? text + QLatin1Char(' ') + QString::fromUtf8(unit) : text;
}

// What a rule sees of a parameter set: only the fields that the window shows
// for the kind, each as its field shows it.
class Values
{
public:
    Values(const ParameterSet &set, ModeKind kind) : m_set(set), m_kind(kind) {}

    ModeKind kind() const { return m_kind; }

    // Gives nothing where the kind has no step for the parameter. The rules take that as "does not
    // apply" and return without a note, so they must test the optional before they use it.
    std::optional<double> operator[](Param param) const
    {
        const ValueStep *step = valueStep(param, m_kind);
        if (!step)
            return std::nullopt;
        // A list's parameter is its own number; the layer count needs no layers made.
        if (step->collect == Collect::Layers || !stepControls(*step).number)
            return valueOf(m_set, param);
        // The shown number can differ from the stored one: StorageVolume comes out as the borehole
        // spacing, and the U-tube count as a positive number although Mode stores it negative.
        return shownValue(*step, m_set).number;
    }

    int layerCount() const
    {
        // The count in the set may be negative or larger than the arrays. This bound keeps layer()
        // inside them: a count of 4 with one array of 3 gives 3.
        std::size_t count = std::size_t(std::max<qint16>(m_set.NumGrndLayer, 0));
        for (const LayerArray &array : layerArrays())
            count = std::min(count, (m_set.*array.values).size());
        return int(count);
    }
    // Layer `layer` (from 1) of `array`.
    double layer(int array, int layer) const
    {
        // The index is not checked, so layer must lie between 1 and layerCount().
        return (m_set.*layerArray(array).values)[std::size_t(layer - 1)];
    }

    QString label(const NoteField &field) const { return fieldLabel(field, m_kind); }
    // "Borehole Radius (0.055 m)"
    QString named(const NoteField &field, double value) const
    {
        return QStringLiteral("%1 (%2)").arg(label(field), withUnit(number(value), unitOf(field)));
    }
    // "Fluid Density is 0 kg/m3"
    QString stated(const NoteField &field, double value) const
    {
        return QStringLiteral("%1 is %2").arg(label(field), withUnit(number(value), unitOf(field)));
    }
    const char *unitOf(const NoteField &field) const { return noteFieldUnit(field, m_kind); }

private:
    // Held by reference, so the set must outlive this object, as it does within checkValues.
    const ParameterSet &m_set;
    ModeKind m_kind;
};

// Where a rule puts its note; at most one per rule.
struct Found
{
    // The fields to mark, which need not be all that the rule reads: spacingBelowDiameter reads
    // four and marks two.
    std::vector<NoteField> fields;
    QString message;
};
using Check = std::optional<Found> (*)(const Values &);

// These three are indexes into the layer arrays and must follow the order of that table.
// layerEmpty runs over the same numbers from 0 to LayerArrayCount.
constexpr int Conductivity = 0; // the layer arrays
constexpr int HeatCapacity = 1;
constexpr int Thickness = 2;

NoteField layerField(int array, int layer)
{
    // The layer counts from 1, as in the labels and in Values::layer.
    return {FieldKey::layer(array), layer};
}

std::optional<Found> pipeWall(const Values &v)
{
    // Equal radii get the note too, since a wall of 0 is no wall. A pair with a value absent
    // passes. The advice turns each radius into the limit for the other.
    const auto wall = [&](Param inner, Param outer) -> std::optional<Found> {
        const std::optional<double> in = v[inner];
        const std::optional<double> out = v[outer];
        if (!in || !out || *in < *out)
            return std::nullopt;
        return Found{{{inner}, {outer}},
                     QStringLiteral("%1 is not less than %2, so the pipe has no wall. Make the "
                                    "inner radius smaller than %3 or the outer radius larger than %4.")
                         .arg(v.named({inner}, *in), v.named({outer}, *out),
                              withUnit(number(*out), v.unitOf({outer})),
                              withUnit(number(*in), v.unitOf({inner})))};
    };
    // The U-tube's pair comes first; the concentric inner pipe is looked at only when that pair
    // gives no note.
    if (auto found = wall(Param::InRadUTube, Param::OutRadUTube))
        return found;
    return wall(Param::InRadInPipe, Param::OutRadInPipe);
}

std::optional<Found> pipeOutsideBorehole(const Values &v)
{
    // The centre of a leg stands the half distance from the centre of the borehole, so its
    // outermost point is that plus the pipe's outer radius. With 0.045 + 0.016 = 0.061 m in a
    // borehole of 0.055 m the note asks for a half distance of at most 0.055 - 0.016 = 0.039 m, or
    // a borehole radius of at least 0.061 m. A leg that just touches the wall passes.
    const auto half = v[Param::CenCenHfDis];
    const auto outer = v[Param::OutRadUTube];
    const auto bore = v[Param::BoreRad];
    if (!half || !outer || !bore || !above(*half + *outer, *bore))
        return std::nullopt;
    return Found{{{Param::CenCenHfDis}, {Param::OutRadUTube}, {Param::BoreRad}},
                 QStringLiteral("A U-tube leg reaches %1 m from the centre of the borehole "
                                "(%2 plus %3), outside %4. Make the half distance at most %5 m, "
                                "or the borehole radius at least %1 m.")
                     .arg(rounded(*half + *outer), v.named({Param::CenCenHfDis}, *half),
                          v.named({Param::OutRadUTube}, *outer), v.named({Param::BoreRad}, *bore),
                          rounded(*bore - *outer))};
}

std::optional<Found> legsOverlap(const Values &v)
{
    const auto tubes = v[Param::Mode];
    const auto half = v[Param::CenCenHfDis];
    const auto outer = v[Param::OutRadUTube];
    // The kind is tested as well, because Mode is a number of tubes only in the U-tube kind.
    if (!tubes || !half || !outer || v.kind() != ModeKind::UTube)
        return std::nullopt;
    // 2n legs evenly on the circle of the half distance: neighbours stand a
    // chord of 2h sin(pi / 2n) apart, centre to centre.
    const int n = wholeTubeCount(*tubes);
    // One tube gives sin(pi / 2) = 1, so the legs stand the full 2h apart. Two tubes give 0.7071:
    // with h = 0.02 m neighbours stand 0.0283 m apart, which is too close for pipes of outer
    // radius 0.016 m. The note then asks for h of at least 0.016 / 0.7071 = 0.0226 m, or an outer
    // radius of at most 0.0141 m.
    const double sine = std::sin(Pi / (2 * n));
    const double apart = 2 * *half * sine;
    // Pipes that touch but do not overlap pass.
    if (!above(2 * *outer, apart))
        return std::nullopt;
    return Found{{{Param::CenCenHfDis}, {Param::OutRadUTube}, {Param::Mode}},
                 QStringLiteral("The %1 legs of %2 U-tube%3 on the circle of %4 stand %5 m apart, "
                                "centre to centre, less than twice %6, so the pipes overlap. Make "
                                "the half distance at least %7 m, or the outer radius at most %8 m.")
                     .arg(2 * n)
                     .arg(n)
                     .arg(n == 1 ? QString() : QStringLiteral("s"),
                          v.named({Param::CenCenHfDis}, *half), rounded(apart),
                          v.named({Param::OutRadUTube}, *outer), rounded(*outer / sine),
                          rounded(apart / 2))};
}

std::optional<Found> concentricOrder(const Values &v)
{
    // From the inside out; the inner pipe's own wall is pipe-wall's.
    const Param order[] = {Param::OutRadInPipe, Param::InRadOutPipe, Param::BoreRad};
    double values[3];
    for (int i = 0; i < 3; ++i) {
        const auto value = v[order[i]];
        // All four radii are needed; if one is absent the order cannot be judged and there is no
        // note.
        if (!value || !v[Param::InRadInPipe])
            return std::nullopt;
        values[i] = *value;
    }
    // The inner pipe's larger radius, whichever field holds it.
    const double innerIn = *v[Param::InRadInPipe];
    // If the inner pipe's radii are entered the wrong way round, the larger one still has to fit.
    // With 0.03 inside, 0.025 outside and an outer pipe of 0.028, the note names the 0.03 field,
    // the one that must shrink.
    const Param innerParam = innerIn > values[0] ? Param::InRadInPipe : Param::OutRadInPipe;
    const double inner = std::max(innerIn, values[0]);
    const Param lower[] = {innerParam, Param::InRadOutPipe};
    const double lowerValue[] = {inner, values[1]};
    // Pass 0 sets the inner pipe against the outer pipe's inner radius, pass 1 that radius against
    // the borehole. lower[i] therefore belongs with order[i + 1] and values[i + 1]. The first pair
    // that fails makes the note, and equal radii fail.
    for (int i = 0; i < 2; ++i) {
        if (lowerValue[i] < values[i + 1])
            continue;
        return Found{{{lower[i]}, {order[i + 1]}},
                     QStringLiteral("The concentric pipes do not fit inside each other: %1 is not "
                                    "less than %2. From the inside out, %3, %4, %5 and %6 must "
                                    "each be smaller than the next. Make %7 smaller than %8.")
                         .arg(v.named({lower[i]}, lowerValue[i]), v.named({order[i + 1]}, values[i + 1]),
                              v.label({Param::InRadInPipe}), v.label({Param::OutRadInPipe}),
                              v.label({Param::InRadOutPipe}), v.label({Param::BoreRad}),
                              v.label({lower[i]}), withUnit(number(values[i + 1]), v.unitOf({order[i + 1]})))};
    }
    return std::nullopt;
}

std::optional<Found> headerBelowStorage(const Values &v)
{
    const auto header = v[Param::HeaderDepth];
    const auto depth = v[Param::BoreDepth];
    // A header exactly at the depth of the boreholes gets the note as well. Both numbers are
    // typed, not worked out, so they are compared without a margin.
    if (!header || !depth || *header < *depth)
        return std::nullopt;
    return Found{{{Param::HeaderDepth}, {Param::BoreDepth}},
                 QStringLiteral("%1 is not less than %2, so the header would lie at or below the "
                                "bottom of the boreholes. Make the header depth less than %3 m.")
                     .arg(v.named({Param::HeaderDepth}, *header), v.named({Param::BoreDepth}, *depth),
                          number(*depth))};
}

std::optional<Found> spacingBelowDiameter(const Values &v)
{
    // Through Values this is the spacing in metres that the field shows, not the stored volume.
    const auto spacing = v[Param::StorageVolume];
    const auto radius = v[Param::BoreRad];
    const auto count = v[Param::NumBore];
    const auto depth = v[Param::BoreDepth];
    // Without boreholes or depth there is no spacing to compare.
    if (!spacing || !radius || !count || !depth || *count <= 0 || *depth <= 0
        || above(*spacing, 2 * *radius))
        return std::nullopt;
    // A spacing equal to the diameter gets the note: 0.11 m against twice 0.055 m. The number and
    // depth of the boreholes only decide whether there is a spacing at all, so they are not
    // marked. The spacing is a worked-out figure, so its text is built here with rounded instead
    // of by named.
    return Found{{{Param::StorageVolume}, {Param::BoreRad}},
                 QStringLiteral("%1 is not more than the borehole diameter, twice %2 = %3 m, so "
                                "neighbouring boreholes would overlap. Make the spacing larger "
                                "than %3 m, or the borehole radius smaller than %4 m.")
                     .arg(QStringLiteral("%1 (%2 m)").arg(v.label({Param::StorageVolume}), rounded(*spacing)),
                          v.named({Param::BoreRad}, *radius), rounded(2 * *radius),
                          rounded(*spacing / 2))};
}

std::optional<Found> seriesNotDivisor(const Values &v)
{
    const auto bores = v[Param::NumBore];
    const auto series = v[Param::NumBoreSeries];
    if (!bores || !series)
        return std::nullopt;
    const int n = int(*bores);
    const int s = int(*series);
    // s >= 1 is tested first, which keeps the remainder from dividing by 0. No boreholes with a
    // valid s pass, since 0 % s is 0.
    if (s >= 1 && n % s == 0)
        return std::nullopt;
    // The divisor of the number of boreholes nearest to the one given.
    int nearest = 1;
    // For 120 boreholes and 7 in series this ends on 6: 8 is just as near, but only a strictly
    // nearer divisor replaces the earlier one, so a tie goes to the smaller. The absolute value
    // lets a negative count be searched too, and with a count of 0 the loop does not run and 1
    // stays.
    for (int d = 1; d <= std::abs(n); ++d) {
        if (n % d == 0 && std::abs(d - s) < std::abs(nearest - s))
            nearest = d;
    }
    // Each arg call fills the lowest marker still open, at every place it occurs, so the calls
    // must stay in the order %1 to %5.
    return Found{{{Param::NumBoreSeries}, {Param::NumBore}},
                 QStringLiteral("%1 boreholes (%2) do not make whole strings of %3 (%4). Choose a "
                                "number of boreholes in series that divides %1, such as %5, or a "
                                "number of boreholes that is a multiple of %3.")
                     .arg(n)
                     .arg(v.label({Param::NumBore}))
                     .arg(s)
                     .arg(v.label({Param::NumBoreSeries}))
                     .arg(nearest)};
}

std::optional<Found> utubeCountWhole(const Values &v)
{
    const auto tubes = v[Param::Mode];
    // Mode is a count only in the U-tube kind; in another kind a fraction is no fault.
    if (!tubes || v.kind() != ModeKind::UTube || std::floor(*tubes) == *tubes)
        return std::nullopt;
    // The whole numbers on either side are offered: 2.5 gives 2 and 3. Below 1 the lower one is
    // raised, so 0.4 gives 1 and 2.
    const double below = std::max(1.0, std::floor(*tubes));
    return Found{{{Param::Mode}},
                 QStringLiteral("%1 is %2, not a whole number; a borehole holds whole U-tubes. "
                                "Enter %3 or %4.")
                     .arg(v.label({Param::Mode}), number(*tubes), number(below),
                          number(std::min(10.0, below + 1)))};
}

// The bottom of the lowest layer, as the layers are stacked from the surface down; layersShort
// compares it with the borehole depth.
double layerTotal(const Values &v)
{
    double total = 0;
    for (int layer = 1; layer <= v.layerCount(); ++layer)
        total += v.layer(Thickness, layer);
    return total;
}

std::optional<Found> layersShort(const Values &v)
{
    const auto depth = v[Param::BoreDepth];
    const int count = v.layerCount();
    // The advice names the last layer, so there must be at least one.
    if (!depth || !v[Param::NumGrndLayer] || count < 1)
        return std::nullopt;
    const double total = layerTotal(v);
    // The total is a sum of typed decimals, so the comparison allows for rounding. Layers that
    // reach deeper than the boreholes are fine.
    if (!above(*depth, total))
        return std::nullopt;
    // Layers of 10, 20 and 50 m under a depth of 100 m add up to 80 m: the note asks for 20 m more
    // and suggests 50 + 20 = 70 m for layer 3. The last layer is the one marked, because
    // thickening it leaves the layers above where they are.
    return Found{{layerField(Thickness, count), {Param::BoreDepth}},
                 QStringLiteral("The %1 ground layer%2 add%3 up to %4 m, less than %5, so the "
                                "ground below %4 m has no values. Make the layers %6 m thicker in "
                                "all, for example by setting %7 to %8 m.")
                     .arg(count)
                     .arg(count == 1 ? QString() : QStringLiteral("s"),
                          count == 1 ? QStringLiteral("s") : QString(), rounded(total),
                          v.named({Param::BoreDepth}, *depth), rounded(*depth - total),
                          v.label(layerField(Thickness, count)),
                          rounded(v.layer(Thickness, count) + *depth - total))};
}

std::optional<Found> layerEmpty(const Values &v)
{
    if (!v[Param::NumGrndLayer])
        return std::nullopt;
    Found found;
    QStringList empty;
    // Every empty value of every layer goes into one note, ordered by layer and then by array.
    // Without layers the loop does not run and there is no note.
    for (int layer = 1; layer <= v.layerCount(); ++layer) {
        for (int array = 0; array < LayerArrayCount; ++array) {
            const double value = v.layer(array, layer);
            if (value > 0)
                continue;
            const NoteField field = layerField(array, layer);
            found.fields.push_back(field);
            empty.append(v.stated(field, value));
        }
    }
    if (empty.isEmpty())
        return std::nullopt;
    found.message = QStringLiteral("%1: every layer needs a thickness, a conductivity and a heat "
                                   "capacity above 0. Enter the layer's value, or remove the layer "
                                   "with %2.")
                        .arg(empty.join(QStringLiteral(", ")), v.label({Param::NumGrndLayer}));
    return found;
}

std::optional<Found> preheatOrder(const Values &v)
{
    const auto low = v[Param::MinPreTemp];
    const auto high = v[Param::MaxPreTemp];
    // Equal temperatures pass.
    if (!low || !high || *low <= *high)
        return std::nullopt;
    return Found{{{Param::MinPreTemp}, {Param::MaxPreTemp}},
                 QStringLiteral("%1 is above %2. Make the minimum at most %3 C, or swap the two.")
                     .arg(v.named({Param::MinPreTemp}, *low), v.named({Param::MaxPreTemp}, *high),
                          number(*high))};
}

// The fields among `params` whose value is 0 or less, each stated with its
// value; none when every one of them is above 0.
std::pair<Found, QStringList> notAboveZero(const Values &v, std::initializer_list<Param> params)
{
    Found found;
    QStringList empty;
    for (const Param param : params) {
        const auto value = v[param];
        // A parameter that the kind does not show is skipped, not taken as 0. The Found goes back
        // without a message, which the caller must set once it knows that the list is not empty.
        if (value && *value <= 0) {
            found.fields.push_back({param});
            empty.append(v.stated({param}, *value));
        }
    }
    return {found, empty};
}

std::optional<Found> insulationEmpty(const Values &v)
{
    const auto choice = v[Param::InsulInd];
    // Choice 0 is the list's first item, the one the message offers as the way out, so its
    // thickness and conductivity do not matter.
    if (!choice || *choice == 0)
        return std::nullopt;
    auto [found, empty] = notAboveZero(v, {Param::InsThick, Param::InsThermCond});
    if (empty.isEmpty())
        return std::nullopt;
    const QStringList items = QString::fromLatin1(fieldInfo(Param::InsulInd).items).split(QLatin1Char('|'));
    // The number comes from the parameter set and may lie outside the list; the message then shows
    // the number in place of an item's text.
    const int index = int(*choice);
    // The choice is marked as well, since changing it also settles the note. It is added only
    // after the test for empty values, so it never makes a note by itself.
    found.fields.push_back({Param::InsulInd});
    found.message = QStringLiteral("%1 is \"%2\", but %3: insulation without a thickness and "
                                   "a conductivity does nothing. Enter the insulation's values, or "
                                   "choose \"%4\".")
                        .arg(v.label({Param::InsulInd}),
                             index >= 0 && index < items.size() ? items[index] : number(*choice),
                             empty.join(QStringLiteral(" and ")), items.first());
    return found;
}

std::optional<Found> fluidEmpty(const Values &v)
{
    // One note covers both values, and only those at 0 or below are named and marked.
    auto [found, empty] = notAboveZero(v, {Param::FluidCp, Param::FluidDens});
    if (empty.isEmpty())
        return std::nullopt;
    found.message = QStringLiteral("%1, so the fluid would carry no heat. Enter the fluid's "
                                   "values; water has 4.19 kJ/kg K and 1000 kg/m3.")
                        .arg(empty.join(QStringLiteral(" and ")));
    return found;
}

// The conductivities of ground and fill, each with its field.
std::vector<std::pair<NoteField, double>> groundConductivities(const Values &v, bool withFill)
{
    // Shared by looksLikeWatts, which wants the fill too, and groundOutOfRange, which leaves it
    // out because its range is that of soils and rocks. Parameters the kind does not show are left
    // out, and so are the layers where their count is not shown.
    std::vector<std::pair<NoteField, double>> values;
    if (const auto storage = v[Param::StorThermCond])
        values.push_back({{Param::StorThermCond}, *storage});
    if (const auto fill = v[Param::FillThermCond]; fill && withFill)
        values.push_back({{Param::FillThermCond}, *fill});
    if (v[Param::NumGrndLayer]) {
        for (int layer = 1; layer <= v.layerCount(); ++layer)
            values.push_back({layerField(Conductivity, layer), v.layer(Conductivity, layer)});
    }
    return values;
}

std::optional<Found> looksLikeWatts(const Values &v)
{
    const PhysicalRange &wet = physicalRange(Quantity::WetConductivity);
    const PhysicalRange &ground = physicalRange(Quantity::GroundConductivity);
    Found found;
    QStringList readings;
    for (const auto &[field, value] : groundConductivities(v, true)) {
        // The same number is read in two units. As the file's unit it must be too low for
        // saturated ground, so the limit is converted first; as W/m K it must lie within the
        // ground's range, so it is compared as it stands. Only a value that fits both readings is
        // suspected.
        if (value >= fromWatts(wet.min) || value < ground.min || value > ground.max)
            continue;
        // The reading gives the number as it should stand if watts were meant: 2 becomes 2 x 3.6 =
        // 7.2.
        found.fields.push_back(field);
        readings.append(QStringLiteral("%1: %2 looks like %3; in this file's unit that is %4")
                            .arg(v.label(field), number(value), QString::fromUtf8(SiConductivityUnit),
                                 withUnit(rounded(fromWatts(value)), ConductivityUnit)));
    }
    if (readings.isEmpty())
        return std::nullopt;
    found.message = QStringLiteral("%1. Saturated ground and grout conduct at least %2 (%3); if "
                                   "the value was meant in %4, enter it multiplied by 3.6.")
                        .arg(readings.join(QStringLiteral("; ")),
                             withUnit(rounded(fromWatts(wet.min)), ConductivityUnit),
                             withUnit(rounded(wet.min), SiConductivityUnit),
                             QString::fromUtf8(SiConductivityUnit));
    return found;
}

std::optional<Found> groundOutOfRange(const Values &v)
{
    const PhysicalRange &conductivity = physicalRange(Quantity::GroundConductivity);
    const PhysicalRange &capacity = physicalRange(Quantity::GroundHeatCapacity);
    // Local to this check, and unrelated to the Entry below that pairs a rule with its check.
    // isConductivity picks the conversion, the range and the units, so one loop can judge both
    // quantities.
    struct Entry
    {
        NoteField field;
        double value;
        bool isConductivity;
    };
    std::vector<Entry> entries;
    for (const auto &[field, value] : groundConductivities(v, false))
        entries.push_back({field, value, true});
    // Collected after the conductivities, which fixes the order of the parts in the message.
    if (const auto storage = v[Param::StorHtCap])
        entries.push_back({{Param::StorHtCap}, *storage, false});
    if (v[Param::NumGrndLayer]) {
        for (int layer = 1; layer <= v.layerCount(); ++layer)
            entries.push_back({layerField(HeatCapacity, layer), v.layer(HeatCapacity, layer), false});
    }
    Found found;
    QStringList outside;
    for (const Entry &entry : entries) {
        // An empty layer is layer-empty's.
        if (entry.field.key.layerArray() >= 0 && entry.value <= 0)
            continue;
        // The ranges are held in SI, so the value is converted before the comparison. Values on a
        // limit pass. The single values for the whole storage get here even at 0, because
        // layer-empty looks at layers alone.
        const double si = entry.isConductivity ? toWatts(entry.value) : toMegajoules(entry.value);
        const PhysicalRange &range = entry.isConductivity ? conductivity : capacity;
        if (si >= range.min && si <= range.max)
            continue;
        const char *unit = entry.isConductivity ? ConductivityUnit : HeatCapacityUnit;
        const char *siUnit = entry.isConductivity ? SiConductivityUnit : SiHeatCapacityUnit;
        // Takes a limit back to the file's unit, so that the message can give the range both ways.
        const auto inFileUnit = [&](double limit) {
            return entry.isConductivity ? fromWatts(limit) : fromMegajoules(limit);
        };
        found.fields.push_back(entry.field);
        outside.append(QStringLiteral("%1 (%2, %3) is outside %4 to %5 (%6 to %7)")
                           .arg(v.label(entry.field), withUnit(number(entry.value), unit),
                                withUnit(rounded(si), siUnit), rounded(inFileUnit(range.min)),
                                withUnit(rounded(inFileUnit(range.max)), unit),
                                rounded(range.min), withUnit(rounded(range.max), siUnit)));
    }
    if (outside.isEmpty())
        return std::nullopt;
    found.message = QStringLiteral("%1, the range of real soils and rocks. Check the value and "
                                   "its unit.")
                        .arg(outside.join(QStringLiteral("; ")));
    return found;
}

std::optional<Found> temperatureOrder(const Values &v)
{
    const auto maximum = v[Param::MaxStorTemp];
    if (!maximum)
        return std::nullopt;
    Found found;
    QStringList hotter;
    // Each temperature is held against the maximum by itself, and one equal to it passes. With a
    // maximum of 70, an inlet at 85 and a surface at 10, only the inlet is named.
    for (const Param param : {Param::InletFluidTemp, Param::TempStorTop, Param::InitSurfTemp}) {
        const auto value = v[param];
        if (value && *value > *maximum) {
            found.fields.push_back({param});
            hotter.append(v.named({param}, *value));
        }
    }
    if (hotter.isEmpty())
        return std::nullopt;
    // The maximum is marked last, and only when something exceeds it, since raising it is the
    // other way to settle the note.
    found.fields.push_back({Param::MaxStorTemp});
    found.message = QStringLiteral("%1 %2 above %3. Lower %4 to at most %5 C, or raise the maximum.")
                        .arg(hotter.join(QStringLiteral(" and ")),
                             hotter.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                             v.named({Param::MaxStorTemp}, *maximum),
                             hotter.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                             number(*maximum));
    return found;
}

struct Entry
{
    // The part that rules() hands out; the check function stays within this file.
    Rule rule;
    Check check;
};

FieldKey layerKey(int array)
{
    return FieldKey::layer(array);
}

// The order here is the order of the notes, with the impossible ones ahead of the unusual. A rule
// that reads layers must also list NumGrndLayer: layer keys are no parameters, so the count is the
// only sign checkValues has that the layers are missing. Parameters of several kinds may stand in
// one rule, as in pipe-wall.
const std::vector<Entry> &table()
{
    using P = Param;
    using K = NoteKind;
    static const std::vector<Entry> entries = {
        {{"pipe-wall", K::Impossible, {P::InRadUTube, P::OutRadUTube, P::InRadInPipe, P::OutRadInPipe}}, pipeWall},
        {{"pipe-outside-borehole", K::Impossible, {P::CenCenHfDis, P::OutRadUTube, P::BoreRad}}, pipeOutsideBorehole},
        {{"legs-overlap", K::Impossible, {P::Mode, P::CenCenHfDis, P::OutRadUTube}}, legsOverlap},
        {{"concentric-order", K::Impossible, {P::InRadInPipe, P::OutRadInPipe, P::InRadOutPipe, P::BoreRad}}, concentricOrder},
        {{"header-below-storage", K::Impossible, {P::HeaderDepth, P::BoreDepth}}, headerBelowStorage},
        {{"spacing-below-diameter", K::Impossible, {P::StorageVolume, P::NumBore, P::BoreDepth, P::BoreRad}}, spacingBelowDiameter},
        {{"series-not-divisor", K::Unusual, {P::NumBore, P::NumBoreSeries}}, seriesNotDivisor},
        {{"utube-count-whole", K::Unusual, {P::Mode}}, utubeCountWhole},
        {{"layers-short", K::Unusual, {P::BoreDepth, P::NumGrndLayer, layerKey(Thickness)}}, layersShort},
        {{"layer-empty", K::Unusual, {P::NumGrndLayer, layerKey(Conductivity), layerKey(HeatCapacity), layerKey(Thickness)}}, layerEmpty},
        {{"preheat-order", K::Unusual, {P::MinPreTemp, P::MaxPreTemp}}, preheatOrder},
        {{"insulation-empty", K::Unusual, {P::InsulInd, P::InsThick, P::InsThermCond}}, insulationEmpty},
        {{"fluid-empty", K::Unusual, {P::FluidCp, P::FluidDens}}, fluidEmpty},
        {{"looks-like-watts", K::Unusual, {P::StorThermCond, P::FillThermCond, P::NumGrndLayer, layerKey(Conductivity)}}, looksLikeWatts},
        {{"ground-out-of-range", K::Unusual, {P::StorThermCond, P::StorHtCap, P::NumGrndLayer, layerKey(Conductivity), layerKey(HeatCapacity)}}, groundOutOfRange},
        {{"temperature-order", K::Unusual, {P::MaxStorTemp, P::InletFluidTemp, P::TempStorTop, P::InitSurfTemp}}, temperatureOrder},
    };
    return entries;
}

} // namespace

QString kindName(NoteKind kind)
{
    return kind == NoteKind::Impossible ? QStringLiteral("impossible") : QStringLiteral("unusual");
}

QString fieldName(const NoteField &field)
{
    // Gives the array's name and the layer from 1, joined by a dot. A key that is neither a layer
    // array nor a parameter gives an empty string.
    if (const int array = field.key.layerArray(); array >= 0)
        return QStringLiteral("%1.%2").arg(QLatin1String(layerArray(array).name)).arg(field.layer);
    // The field shows the spacing, not the volume, so it goes by another name. This must come
    // before the general case, which would return the parameter's own.
    if (field.key == Param::StorageVolume)
        return QStringLiteral("BoreSpace");
    if (const auto param = field.key.param())
        return QLatin1String(paramInfo(*param).name);
    return {};
}

const char *noteFieldUnit(const NoteField &field, ModeKind kind)
{
    if (field.key.layerArray() >= 0)
        return fieldInfo(field.key).unit;
    // What Mode measures depends on the kind, so the field table alone cannot give its unit.
    if (field.key == Param::Mode)
        return shownUnit(field.key, kind);
    // Where the field table gives none, the parameter's own.
    if (const char *unit = fieldInfo(field.key).unit)
        return unit;
    // Layer keys have returned above, so the key must hold a parameter here.
    return paramInfo(*field.key.param()).unit;
}

QString fieldLabel(const NoteField &field, ModeKind kind)
{
    const QString label = QString::fromLatin1(fieldInfo(field.key).label);
    if (field.key.layerArray() >= 0)
        return QStringLiteral("%1 %2").arg(label).arg(field.layer);
    // Mode means something different in each kind, so its label is the kind's caption.
    if (field.key == Param::Mode)
        return kindCaption(kind);
    return label;
}

const std::vector<Rule> &rules()
{
    // Copied from the table once, at the first call, and kept for the rest of the run, in the same
    // order.
    static const std::vector<Rule> all = [] {
        std::vector<Rule> list;
        for (const Entry &entry : table())
            list.push_back(entry.rule);
        return list;
    }();
    return all;
}

// Null for an unknown id. The pointer leads into the list that rules() keeps, so it stays valid
// and the caller must not delete it.
const Rule *ruleById(const QString &id)
{
    for (const Rule &rule : rules()) {
        if (id == QLatin1String(rule.id))
            return &rule;
    }
    return nullptr;
}

std::vector<Note> checkValues(const ParameterSet &set, ModeKind kind, const QList<Param> &missing)
{
    const Values values(set, kind);
    // A missing value would reach the check as 0 and be judged as if typed. It matters only where
    // the kind uses the parameter: a concentric file without the U-tube radii still has its own
    // pipes checked by pipe-wall.
    const auto readsMissing = [&](const Rule &rule) {
        return std::any_of(rule.reads.begin(), rule.reads.end(), [&](FieldKey key) {
            // Layer keys give no parameter here and so never count as missing.
            const std::optional<Param> param = key.param();
            return param && missing.contains(*param) && valueStep(*param, kind);
        });
    };
    std::vector<Note> notes;
    for (const Entry &entry : table()) {
        if (readsMissing(entry.rule))
            continue;
        // The fields and the message are moved into the note, so found must not be read after
        // this.
        if (std::optional<Found> found = entry.check(values))
            notes.push_back({entry.rule.id, entry.rule.kind, std::move(found->fields),
                             std::move(found->message)});
    }
    return notes;
}

} // namespace Quorvanel
