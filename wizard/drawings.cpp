/*
 * Paints three scaled diagrams from a ParameterSet: the borehole from above, the storage from the
 * side and the ground layers. drawDrawing picks one by its enumerator; the drawing then puts its
 * title on top, works out a single pixels-per-metre scale from the area left, and paints back to
 * front, so that later shapes cover earlier ones. Notes are looked up by rule name, and a match
 * turns the shape concerned red. drawingInputs lists the values and notes that a drawing reads, so
 * it has to change together with the drawing functions.
 */
#include "drawings.h"

#include "derived.h"
#include "fieldtable.h"
#include "numbertext.h"
#include "ranges.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Quorvanel {

namespace {

constexpr double Pi = 3.14159265358979323846;

const QColor Ink(40, 40, 40);
// Also serves as a test: drawCrossSection compares a pen's colour with it to tell whether a pipe
// was flagged, so the normal outline must keep another colour.
const QColor Fault(200, 0, 0);
const QColor FaultFill(255, 200, 200);
const QColor Grout(222, 214, 196);
const QColor PipeWall(70, 90, 130);
const QColor Fluid(150, 200, 240);
const QColor Storage(250, 225, 190);
const QColor Ground(235, 235, 225);

QString metres(double value)
{
    return generalText(value, 3) + QStringLiteral(" m");
}

// The title on top; returns the area below it.
QRectF titled(QPainter &painter, const QRectF &area, const QString &title)
{
    const QFontMetricsF metrics(painter.font());
    painter.setPen(Ink);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, title);
    return area.adjusted(0, metrics.height() + 2, 0, 0);
}

void message(QPainter &painter, const QRectF &area, const QString &text)
{
    painter.setPen(Ink);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// A bar of a round length (1, 2 or 5 times a power of ten) near a quarter of
// the width, with its length written under it.
void scaleBar(QPainter &painter, const QRectF &area, double pixelsPerMetre)
{
    if (!(pixelsPerMetre > 0) || !std::isfinite(pixelsPerMetre))
        return;
    // The wanted length in metres. With an area 240 pixels wide at 100 pixels per metre it is 0.6,
    // the power below is 0.1, and the steps 0.2 and 0.5 fit while 1 does not: the bar stands for
    // 0.5 m, is 50 pixels long and is labelled in centimetres.
    const double target = area.width() / 4 / pixelsPerMetre;
    const double power = std::pow(10.0, std::floor(std::log10(target)));
    double length = power;
    // The steps rise, so the last one that fits wins. The 10 matters when rounding in log10 puts
    // an exact power of ten one power too low.
    for (const double step : {2.0, 5.0, 10.0}) {
        if (power * step <= target)
            length = power * step;
    }
    const QFontMetricsF metrics(painter.font());
    const double y = area.bottom() - metrics.height() - 3;
    const double x = area.left() + 4;
    const double w = length * pixelsPerMetre;
    painter.setPen(QPen(Ink, 1.5));
    painter.drawLine(QPointF(x, y), QPointF(x + w, y));
    painter.drawLine(QPointF(x, y - 3), QPointF(x, y + 3));
    painter.drawLine(QPointF(x + w, y - 3), QPointF(x + w, y + 3));
    const QString text = length >= 1 ? metres(length)
                                     : generalText(length * 100, 3) + QStringLiteral(" cm");
    // At least 80 pixels wide, so that a short bar does not cut off its label.
    painter.drawText(QRectF(x, y + 2, std::max(w, 80.0), metrics.height()), Qt::AlignLeft, text);
}

// The radius is in pixels, so callers multiply by their scale first. The brush and pen stay set on
// the painter afterwards.
void circle(QPainter &painter, QPointF centre, double radius, const QColor &fill, const QPen &pen)
{
    painter.setBrush(fill);
    painter.setPen(pen);
    painter.drawEllipse(centre, radius, radius);
}

// Rule names are C strings, so they are compared by content; comparing the pointers would depend
// on where each literal is stored.
bool noted(const std::vector<Note> &notes, const char *rule)
{
    return std::any_of(notes.begin(), notes.end(),
                       [rule](const Note &note) { return std::strcmp(note.rule, rule) == 0; });
}

// True when a note of this rule names the parameter among its fields, which lets a drawing redden
// the one pipe concerned instead of all of them.
bool noted(const std::vector<Note> &notes, const char *rule, Param param)
{
    for (const Note &note : notes) {
        if (std::strcmp(note.rule, rule) != 0)
            continue;
        for (const NoteField &field : note.fields) {
            if (field.key == param)
                return true;
        }
    }
    return false;
}

// How many layers can be read from all three arrays: a count of 5 with an array of 3 gives 3, so
// indexing below this stays in range.
double layerCount(const ParameterSet &set)
{
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    std::size_t count = std::size_t(std::max<qint16>(set.NumGrndLayer, 0));
    count = std::min({count, set.LayerThermCond.size(), set.LayerHtCap.size(), set.LayerThick.size()});
    return double(count);
}

} // namespace

void drawCrossSection(QPainter &painter, const QRectF &whole, const ParameterSet &set, ModeKind kind,
                      const std::vector<Note> &notes)
{
    // Each way out, the early return included, must restore the painter, or this drawing's pens,
    // brushes and render hint would carry over into the next one.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = titled(painter, whole, QStringLiteral("Borehole, from above"));
    const double bore = set.BoreRad;
    const QPen outline(Ink, 1);
    const QPen faulty(Fault, 2);

    // The farthest radius to be drawn, so that pipes reaching beyond the borehole still fit: a
    // borehole of 0.055 with legs of 0.016 at a distance of 0.05 gives 0.066.
    double extent = bore;
    if (kind == ModeKind::UTube)
        extent = std::max(extent, set.CenCenHfDis + set.OutRadUTube);
    else if (kind == ModeKind::Concentric)
        extent = std::max({extent, set.InRadOutPipe, set.OutRadInPipe, set.InRadInPipe});
    // Negated so that NaN ends here as well as zero and negative values; the scale below divides
    // by the extent.
    if (!(extent > 0)) {
        message(painter, area, QStringLiteral("No borehole radius to draw."));
        painter.restore();
        return;
    }
    const QFontMetricsF metrics(painter.font());
    // The largest radius in pixels, after setting aside two text lines for the caption and the
    // scale bar. An area of 200 by 240 with 16-pixel lines leaves 200 by 200, so 96; an extent of
    // 0.06 m then gives 1600 pixels per metre.
    const double room = std::min(area.width(), area.height() - 2 * metrics.height() - 8) / 2 - 4;
    const double scale = room / extent;
    const QPointF centre(area.center().x(), area.top() + room + 4);

    circle(painter, centre, bore * scale, Grout, outline);
    if (kind == ModeKind::UTube) {
        // For U-tubes Mode holds the negated tube count, hence the minus sign.
        const int n = wholeTubeCount(-set.Mode);
        const double half = set.CenCenHfDis;
        const double outer = set.OutRadUTube;
        const double inner = set.InRadUTube;

        const bool faultyLeg = noted(notes, "pipe-outside-borehole") || noted(notes, "legs-overlap");
        const bool noWall = noted(notes, "pipe-wall");
        for (int leg = 0; leg < 2 * n; ++leg) {
            // Spreads the 2n legs evenly over the full circle: two tubes put them at 0, 90, 180
            // and 270 degrees. With n at 0 the loop does not run, so there is no division by zero.
            const double angle = Pi * leg / n;
            // Screen y grows downwards, so the sine is negated to make the legs run anticlockwise.
            const QPointF at = centre + QPointF(std::cos(angle), -std::sin(angle)) * half * scale;
            circle(painter, at, outer * scale, faultyLeg ? FaultFill : PipeWall,
                   faultyLeg ? faulty : outline);
            // The fluid is capped at the outer radius, so an inner radius entered too large cannot
            // spill over the leg's edge.
            circle(painter, at, std::min(inner, outer) * scale, Fluid,
                   noWall ? faulty : QPen(Qt::NoPen));
        }
    } else if (kind == ModeKind::Concentric) {
        const double outerPipe = set.InRadOutPipe;
        const double innerOut = set.OutRadInPipe;
        const double innerIn = set.InRadInPipe;
        const auto pen = [&](Param param) {
            return noted(notes, "concentric-order", param) || noted(notes, "pipe-wall", param)
                ? faulty : outline;
        };
        // From the outside in: each filled circle covers the middle of the one before, which
        // leaves the gap and the pipe wall visible as rings.
        circle(painter, centre, outerPipe * scale, Fluid, pen(Param::InRadOutPipe));
        circle(painter, centre, innerOut * scale, PipeWall, pen(Param::OutRadInPipe));
        // An unflagged fluid circle gets no outline, unlike the other two, so the result of pen()
        // is tested here instead of being used directly.
        circle(painter, centre, std::min(innerIn, innerOut) * scale, Fluid,
               pen(Param::InRadInPipe).color() == Fault ? faulty : QPen(Qt::NoPen));
        // A pipe wider than the borehole would hide its wall.
        if (noted(notes, "concentric-order", Param::BoreRad))
            circle(painter, centre, bore * scale, Qt::transparent, QPen(Fault, 2, Qt::DashLine));
    } else {
        painter.setPen(Ink);
        painter.drawText(QRectF(centre.x() - room, centre.y() - metrics.height() / 2, 2 * room,
                                metrics.height()),
                         Qt::AlignCenter, QStringLiteral("pipes given by a resistance"));
    }
    // The last circle may have left no pen or a red one, so the text colour is set again.
    painter.setPen(Ink);
    painter.drawText(QRectF(area.left(), centre.y() + room + 2, area.width(), metrics.height()),
                     Qt::AlignHCenter, QStringLiteral("radius ") + metres(bore));
    scaleBar(painter, area, scale);
    painter.restore();
}

void drawVerticalSection(QPainter &painter, const QRectF &whole, const ParameterSet &set,
                         const std::vector<Note> &notes)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = titled(painter, whole, QStringLiteral("Storage, from the side"));
    const double depth = set.BoreDepth;
    const double header = set.HeaderDepth;
    // The depth divides below, both in the radius and in the spacing, so zero, negative and NaN
    // depths end here.
    if (!(depth > 0) || set.NumBore <= 0) {
        message(painter, area, QStringLiteral("No boreholes to draw."));
        painter.restore();
        return;
    }
    // Solves volume = pi * radius² * depth for the radius: 31416 m³ at 100 m deep gives 10 m. A
    // negative volume counts as 0, which keeps the square root real.
    const double radius = std::sqrt(std::max(0.0, set.StorageVolume) / (Pi * depth));
    // A spacing of 0 means there is none to show. The borehole loop would never advance with it,
    // so it is skipped then, while the text still prints the 0.
    const double spacing = boreSpacing(set.StorageVolume, set.NumBore, depth);
    const QFontMetricsF metrics(painter.font());
    const double bottomRoom = 2 * metrics.height() + 8;
    const double deepest = std::max(depth, header);
    // The tighter of the two directions wins, so that both share one scale. The factor 2.4 leaves
    // a tenth of the diameter free on each side, and 1e-9 avoids dividing by a zero radius. With
    // radius 10 and depth 100, 240 usable pixels across allow 10 per metre and 216 down allow 2,
    // so the scale is 2.
    const double scale = std::min((area.width() - 8) / std::max(2.4 * radius, 1e-9),
                                  (area.height() - bottomRoom - 4) / (deepest * 1.08));
    const double top = area.top() + 4;
    const double middle = area.center().x();

    // Ground surface across the whole width.
    painter.setPen(QPen(Ink, 1));
    painter.fillRect(QRectF(area.left(), top, area.width(), deepest * 1.04 * scale), Ground);
    painter.drawLine(QPointF(area.left(), top), QPointF(area.right(), top));

    const QRectF cylinder(middle - radius * scale, top, 2 * radius * scale, depth * scale);
    painter.setBrush(Storage);
    painter.drawRect(cylinder);

    // The boreholes in a row through the middle, every one while they stand
    // apart on screen, else every k-th.
    if (spacing > 0) {
        // Draws one borehole in so many, to keep the lines at least 3 pixels apart: a spacing of 2
        // m at 0.5 pixels per metre is 1 pixel, so each third one is drawn.
        const double every = std::max(1.0, std::ceil(3 / (spacing * scale)));
        const bool headerBelow = noted(notes, "header-below-storage");
        painter.setPen(QPen(headerBelow ? Fault : PipeWall, 1));
        // Steps outwards from the middle. The small tolerance keeps a borehole right at the rim
        // when the repeated additions round slightly above the radius.
        for (double x = 0; x <= radius * (1 + 1e-9); x += spacing * every) {
            for (const double side : {-1.0, 1.0}) {
                // At x = 0 both sides fall on the same line, so it is drawn once.
                if (x == 0 && side > 0)
                    continue;
                const double px = middle + side * x * scale;
                // A header deeper than the boreholes is capped at their depth, so the line shrinks
                // to nothing instead of running upwards.
                painter.drawLine(QPointF(px, top + std::min(header, depth) * scale),
                                 QPointF(px, top + depth * scale));
            }
        }
    }
    // The header.
    const bool headerBelow = noted(notes, "header-below-storage");
    QPen headerPen(headerBelow ? Fault : Ink, headerBelow ? 2 : 1, Qt::DashLine);
    painter.setPen(headerPen);
    painter.drawLine(QPointF(cylinder.left() - 4, top + header * scale),
                     QPointF(cylinder.right() + 4, top + header * scale));

    painter.setPen(Ink);
    const double textTop = top + deepest * 1.04 * scale + 2;
    painter.drawText(QRectF(area.left(), textTop, area.width(), metrics.height()), Qt::AlignHCenter,
                     QStringLiteral("depth %1, header %2").arg(metres(depth), metres(header)));
    painter.drawText(QRectF(area.left(), textTop + metrics.height(), area.width(), metrics.height()),
                     Qt::AlignHCenter,
                     QStringLiteral("radius %1, spacing %2").arg(metres(radius), metres(spacing)));
    painter.restore();
}

void drawLayerColumn(QPainter &painter, const QRectF &whole, const ParameterSet &set,
                     const std::vector<Note> &notes)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = titled(painter, whole, QStringLiteral("Ground layers"));
    const int count = int(layerCount(set));
    // Negative thicknesses count as 0 here and again in the drawing loop; the two must agree for
    // the last layer to end exactly at the total.
    double total = 0;
    for (int i = 0; i < count; ++i)
        total += std::max(0.0, set.LayerThick[std::size_t(i)]);
    const double depth = std::max(0.0, set.BoreDepth);
    const double deepest = std::max(total, depth);
    if (!(deepest > 0)) {
        message(painter, area, QStringLiteral("No layers to draw."));
        painter.restore();
        return;
    }
    const QFontMetricsF metrics(painter.font());
    const double top = area.top() + 4;
    // One text line and 10 pixels are kept back for the margin above the column and the summary
    // below it.
    const double scale = (area.height() - metrics.height() - 10) / deepest;
    const double left = area.left() + 4;
    const double width = std::min(area.width() * 0.35, 60.0);

    const PhysicalRange &range = physicalRange(Quantity::GroundConductivity);
    double y = top;
    for (int i = 0; i < count; ++i) {
        const double thickness = std::max(0.0, set.LayerThick[std::size_t(i)]);
        // Converted first, because the range's minimum and the printed unit are both in SI.
        const double watts = toWatts(set.LayerThermCond[std::size_t(i)]);
        // Darker for a better conductor.
        const double shade = std::clamp((watts - range.min) / (4.0 - range.min), 0.0, 1.0);
        // Shade 0, at the range's minimum or below, gives saturation 0.15 and brightness 0.95;
        // shade 1, from 4.0 upwards, gives 0.70 and 0.60.
        const QColor fill = QColor::fromHsvF(0.09, 0.15 + 0.55 * shade, 0.95 - 0.35 * shade);
        const QRectF layer(left, y, width, thickness * scale);
        painter.setBrush(fill);
        painter.setPen(QPen(Ink, 1));
        painter.drawRect(layer);
        // A layer lower than one text line stays unlabelled, since its text would run into its
        // neighbours'.
        if (layer.height() >= metrics.height()) {
            painter.drawText(QRectF(layer.right() + 4, layer.top(), area.right() - layer.right() - 4,
                                    layer.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("%1: %2, %3 %4")
                                 .arg(i + 1)
                                 .arg(metres(thickness), generalText(watts, 2),
                                      QString::fromUtf8(SiConductivityUnit)));
        }
        y += thickness * scale;
    }
    // Below the last layer the ground has no values.
    const bool layersShort = noted(notes, "layers-short");
    // After the loop y is at the bottom of the last layer. The scale was taken from the larger of
    // total and depth, so the hatched part down to the borehole's bottom has its room.
    if (layersShort && depth > total) {
        const QRectF missing(left, y, width, (depth - total) * scale);
        painter.setBrush(QBrush(Fault, Qt::BDiagPattern));
        painter.setPen(QPen(Fault, 1));
        painter.drawRect(missing);
    }
    // The borehole beside the column, and its bottom across it.
    const double boreX = left + width + 2;
    painter.setPen(QPen(PipeWall, 3));
    painter.drawLine(QPointF(boreX, top), QPointF(boreX, top + depth * scale));
    painter.setPen(QPen(layersShort ? Fault : Ink, 1, Qt::DashLine));
    painter.drawLine(QPointF(left - 2, top + depth * scale), QPointF(boreX + 6, top + depth * scale));
    painter.setPen(Ink);
    painter.drawText(QRectF(area.left(), top + deepest * scale + 4, area.width(), metrics.height()),
                     Qt::AlignLeft,
                     QStringLiteral("layers %1, borehole %2").arg(metres(total), metres(depth)));
    painter.restore();
}

// Flattens what one drawing reads into numbers, so that two states can be compared as vectors. A
// value or rule newly used by a drawing must be added here, or a change to it would leave the
// inputs equal. The painter's area and font are not part of the list.
std::vector<double> drawingInputs(Drawing drawing, const ParameterSet &set, ModeKind kind,
                                  const std::vector<Note> &notes)
{
    // Drawing and kind lead the list, so that two drawings, or two kinds with the same values, do
    // not compare equal.
    std::vector<double> inputs{double(int(drawing)), double(int(kind))};
    std::vector<const char *> rules;
    switch (drawing) {
    case Drawing::CrossSection:
        inputs.insert(inputs.end(), {set.BoreRad, set.Mode, set.OutRadUTube, set.InRadUTube, set.CenCenHfDis,
                                     set.OutRadInPipe, set.InRadInPipe, set.InRadOutPipe});
        rules = {"pipe-wall", "pipe-outside-borehole", "legs-overlap", "concentric-order"};
        break;
    case Drawing::VerticalSection:
        inputs.insert(inputs.end(), {set.BoreDepth, set.HeaderDepth, set.StorageVolume, double(set.NumBore)});
        rules = {"header-below-storage"};
        break;
    case Drawing::LayerColumn:
        // The number of layers goes before their values. Heat capacities are left out because the
        // column does not show them, though their array still limits the count.
        inputs.insert(inputs.end(), {set.BoreDepth, layerCount(set)});
        for (std::size_t i = 0; i < std::size_t(layerCount(set)); ++i)
            inputs.insert(inputs.end(), {set.LayerThermCond[i], set.LayerThick[i]});
        rules = {"layers-short"};
        break;
    }
    for (const Note &note : notes) {
        for (std::size_t r = 0; r < rules.size(); ++r) {
            if (std::strcmp(note.rule, rules[r]) != 0)
                continue;
            // Marks which rule the following fields belong to: the first rule gives -1, the fourth
            // -4. Notes of rules that this drawing does not use were skipped above.
            inputs.push_back(-1.0 - double(r));
            for (const NoteField &field : note.fields)
                inputs.insert(inputs.end(), {double(field.key.index()), double(field.layer)});
        }
    }
    return inputs;
}

// Has a case for each enumerator and no default, so a new Drawing paints nothing until it gets its
// own case.
void drawDrawing(Drawing drawing, QPainter &painter, const QRectF &area, const ParameterSet &set,
                 ModeKind kind, const std::vector<Note> &notes)
{
    switch (drawing) {
    case Drawing::CrossSection: drawCrossSection(painter, area, set, kind, notes); break;
    case Drawing::VerticalSection: drawVerticalSection(painter, area, set, notes); break;
    case Drawing::LayerColumn: drawLayerColumn(painter, area, set, notes); break;
    }
}

} // namespace Quorvanel
