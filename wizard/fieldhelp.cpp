/*
 * Composes the texts that explain a wizard control: tooltip, range, file line, screen reader
 * description and the note on a file value that does not fit. Tooltip, range and file line start
 * from stepOf, which turns a control and the file's Mode into the value step in force, if there is
 * one. The tooltip then takes its limits from acceptedRange, their wording from rangeText and its
 * last line from lineText. Nothing is stored between calls: each text follows from the arguments
 * and constant tables.
 */
#include "fieldhelp.h"

#include "linetable.h"
#include "moderules.h"
#include "numbertext.h"

#include <QStringList>

namespace Quorvanel {

namespace {

// The value step that fills a control in a file of this Mode, and the
// parameter it fills; the PipeSign list counts as PipePipeHtTrans's.
std::optional<ValueStep> stepOf(Control control, double mode)
{
    const Row *row = rowOf(control);
    if (!row || !row->key)
        return std::nullopt;
    // The sign list is no parameter of its own, so it borrows the step of PipePipeHtTrans, and
    // only for a kind whose step collects the sign.
    if (*row->key == Choice::PipeSign) {
        const ValueStep *step = valueStep(Param::PipePipeHtTrans, kindOf(mode));
        if (step && step->collect == Collect::PipeSign)
            return *step;
        return std::nullopt;
    }
    const std::optional<Param> param = row->key->param();
    // Mode, BoreRad, FluidCp and FluidDens each have a row on both borehole frames. rowFor picks
    // the one this geometry uses, and the pointers can be compared because both lookups return
    // addresses in the same table. Without this test both controls would claim the same file line.
    if (!param || rowFor(*param, geometryFormOf(kindOf(mode))) != row)
        return std::nullopt;
    // A parameter with a single row passes the test above even when its frame is unused, so the
    // step table still has to confirm it for this kind.
    if (const ValueStep *step = valueStep(*param, kindOf(mode)))
        return *step;
    return std::nullopt;
}

// The resource names must match those in the layout rows and in kindDisplay letter for letter, as
// pictureText compares whole strings.
const FieldHelp::PictureText Pictures[] = {
    {"ID_STORVOL", "Storage volume section",
     "Vertical section of the storage volume with two boreholes, marking the bore spacing, the "
     "header depth and the borehole depth."},
    {"ID_INS1", "Insulation on the upper side",
     "Insulation over the top of the storage and down its upper sides: storage height Hs, "
     "insulated height Hi, Fraction = Hi/Hs."},
    {"ID_INS2", "Insulation on top",
     "An insulation sheet on top of the storage reaching beyond its edge by Di: storage height "
     "Hs, Fraction = Di/Hs."},
    {"ID_UTUBE", "U-tube borehole cross-section",
     "Borehole cross-section with the two legs of a U-tube: borehole radius, outer and inner "
     "pipe radius, center-to-center half distance."},
    {"ID_CONCTUBE", "Concentric tube borehole cross-section",
     "Borehole cross-section with two concentric pipes: borehole radius, inner and outer radius "
     "of the inner pipe, inner radius of the outer pipe."},
    {"ID_GROUNDLAYERS", "Ground layers",
     "The storage volume in the ground, with the boundaries of the ground layers on both "
     "sides."},
};

} // namespace

std::optional<Param> FieldHelp::boundParam(Control control, double mode)
{
    if (const std::optional<ValueStep> step = stepOf(control, mode))
        return step->param;
    return std::nullopt;
}

Interval FieldHelp::acceptedRange(const Row &row, double mode)
{
    // The key is read unchecked, so the row must have one; toolTip asks only for rows of kind
    // Field.
    const Interval limits = fieldInfo(*row.key).limits();
    const std::optional<ValueStep> step = stepOf(row.control, mode);
    if (!step)
        return limits;
    switch (step->collect) {
    case Collect::Mode:
    case Collect::MinusMode:
        return shownModeRange(mode).value_or(limits);
    case Collect::Integer:
    case Collect::Layers:
        // Several integer fields reach 99999, beyond what the file's integer holds.
        return intersected(limits, {IntegerLowest, false, IntegerHighest, false});
    default:
        return limits;
    }
}

QString FieldHelp::rangeText(const Interval &range, const char *unit)
{
    // One open end is enough to need the interval's own wording. accessibleDescription tests the
    // same two flags before adding "from", so the two must change together.
    QString text = range.lowestOpen || range.highestOpen
        ? range.text()
        : generalText(range.lowest) + QStringLiteral(" to ") + generalText(range.highest);
    if (unit)
        text += QLatin1Char(' ') + QString::fromLatin1(unit);
    return text;
}

QString FieldHelp::hint(const QString &caption, const Interval &range, const char *unit)
{
    return caption + QStringLiteral(": ") + rangeText(range, unit);
}

QString FieldHelp::lineText(Control control, double mode)
{
    const Row *row = rowOf(control);
    // Layer values are answered first because they have one line per layer, not one per parameter.
    // The "three lines" in the text must agree with the spacing layerLine uses.
    if (row && row->key && row->key->layerArray() >= 0)
        return QStringLiteral("line %1 for layer 1, and three lines further for each next layer")
            .arg(layerLine(mode, 1, row->key->layerArray()) + 1);
    const std::optional<Param> param = boundParam(control, mode);
    if (!param)
        return {};
    const int line = lineOf(*param, mode);
    return line < 0 ? QString() : QStringLiteral("line %1").arg(line + 1);
}

QString FieldHelp::toolTip(const QString &caption, const Row &row, const char *unit, double mode)
{
    const std::optional<ValueStep> step = stepOf(row.control, mode);
    QStringList lines{caption};
    if (step) {
        QString meaning = QString::fromLatin1(paramInfo(step->param).meaning);
        // A step exists only for a control whose row has a key, so reading *row.key is allowed in
        // this chain. The cases replace the parameter's meaning where the control shows something
        // other than what the file holds: a spacing, a sign or a number with its sign turned.
        if (step->collect == Collect::Spacing)
            meaning = QStringLiteral("distance between boreholes; the file holds the ") + meaning
                      + QStringLiteral(" it gives");
        else if (*row.key == Choice::PipeSign)
            meaning = QStringLiteral("the sign of the pipe to pipe heat transfer");
        else if (step->collect == Collect::MinusMode)
            meaning = QStringLiteral("the file's Mode holds this number with its sign turned");
        // A meaning that only repeats the caption says nothing more.
        if (meaning.compare(caption, Qt::CaseInsensitive) != 0) {
            meaning[0] = meaning[0].toUpper();
            lines << meaning;
        }
    } else if (row.key && *row.key == Choice::GroundLayer) {
        lines << QStringLiteral("The layer whose values the three fields below show");
    }
    if (row.kind == ControlKind::Field) {
        if (unit)
            lines << QStringLiteral("Unit: ") + QString::fromLatin1(unit);
        // The unit is left out here because it already has its own line.
        lines << QStringLiteral("Allowed: ") + rangeText(acceptedRange(row, mode), nullptr);
    }
    const QString line = lineText(row.control, mode);
    lines << (line.isEmpty() ? QStringLiteral("Not written to the parameter file")
                             : QStringLiteral("Written to ") + line + QStringLiteral(" of the parameter file"));
    return lines.join(QLatin1Char('\n'));
}

QString FieldHelp::accessibleDescription(const Interval &range, const char *unit)
{
    QString text;
    if (unit)
        text = QStringLiteral("Unit ") + QString::fromLatin1(unit) + QStringLiteral(", ");
    const QString values = rangeText(range, nullptr);
    // A range with an open end brings its own opening words. In metres, 0 to 10 reads "Unit m,
    // from 0 to 10", without a second "from" for the open form.
    return text + (range.lowestOpen || range.highestOpen ? values : QStringLiteral("from ") + values);
}

QString FieldHelp::loadNote(const QString &caption, const FieldInfo &field, const char *unit,
                            double fromFile, LoadKind kind)
{
    // A value equal to a bound fits. A NaN also gets no note, since both comparisons are false for
    // it.
    if (!(fromFile < field.min) && !(fromFile > field.max))
        return {};
    const double used = fromFile < field.min ? field.min : field.max;
    // All four texts go into one arg call, so a percent sign in the caption is not taken for a
    // place marker.
    QString note = QStringLiteral("%1: the file gives %2; the field allows %3 and uses %4.")
                       .arg(caption, generalText(fromFile), rangeText(field.limits(), unit), generalText(used));
    // With a most of 10 layers and 12 in the file, the note says that 10 are written, 2 dropped
    // and 12 kept on Cancel. A count raised to the minimum drops nothing and takes the next
    // branch.
    if (kind == LoadKind::LayerCount && used < fromFile)
        note += QStringLiteral("\nComplete writes %1 layers and drops the other %2 with their lines; "
                               "Cancel keeps all %3.")
                    .arg(generalText(used), generalText(fromFile - used), generalText(fromFile));
    else if (kind == LoadKind::LayerCount)
        note += QStringLiteral("\nComplete writes %1 %2; Cancel keeps the file's %3.")
                    .arg(generalText(used), used == 1 ? QStringLiteral("layer") : QStringLiteral("layers"),
                         generalText(fromFile));
    else if (kind == LoadKind::LayerValue)
        note += QStringLiteral("\nLeaving the field stores %1 for this layer; Cancel keeps the file's value.")
                    .arg(generalText(used));
    else
        note += QStringLiteral("\nComplete writes %1 in its place; Cancel keeps the file's value.")
                    .arg(generalText(used));
    return note;
}

const FieldHelp::PictureText *FieldHelp::pictureText(const QString &resource)
{
    for (const PictureText &picture : Pictures) {
        if (resource == QLatin1String(picture.resource))
            return &picture;
    }
    // Callers must expect nullptr for a resource without an entry.
    return nullptr;
}

} // namespace Quorvanel
