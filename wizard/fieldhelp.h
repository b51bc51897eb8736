#pragma once

#include "layouttable.h"
#include "parameterset.h"

#include <QString>

#include <optional>

namespace Quorvanel {

// What the window tells about a field or combo box: on hover, to a screen
// reader, after a typed value out of range and when a value from the file
// does not fit. Everything comes from the field table, the layout row and the
// line table, so that no second list can drift from the fields.
namespace FieldHelp {

// The parameter a control shows when the file's Mode is `mode`.
std::optional<Param> boundParam(Control control, double mode);

// The values a field takes in a file of this Mode: its limits, for the Mode
// field also its kind's range, and for an integer what the file's integer holds.
Interval acceptedRange(const Row &row, double mode);

// "0 to 99999 m", "1 to 10", "more than 0 and at most 10".
QString rangeText(const Interval &range, const char *unit);

// "Borehole Depth: 0 to 99999 m", shown when a typed value is refused.
QString hint(const QString &caption, const Interval &range, const char *unit);

// Where the control's value goes in the file, lines counted from 1 as an
// editor counts them; empty when it goes nowhere.
QString lineText(Control control, double mode);

// Meaning, unit, allowed range and file line, one per line; `unit` is the
// one shown beside the field.
QString toolTip(const QString &caption, const Row &row, const char *unit, double mode);

// The unit and the range, for screen readers.
QString accessibleDescription(const Interval &range, const char *unit);

// The line added to a range message when a value from the file does not
// fit its field: what the file holds, what the field uses instead, and what
// Complete and Cancel do with it. Empty when the value fits.
enum class LoadKind {
    Collected,  // Complete collects the field
    LayerCount, // the number of ground layers
    LayerValue, // a layer's value, stored in the layer table when the field is left
};
QString loadNote(const QString &caption, const FieldInfo &field, const char *unit, double fromFile,
                 LoadKind kind);

// A picture's name and description by the resource it shows.
struct PictureText
{
    const char *resource;
    const char *name;
    const char *description;
};
const PictureText *pictureText(const QString &resource);

} // namespace FieldHelp

} // namespace Quorvanel
