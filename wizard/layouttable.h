#pragma once

#include "controls.h"
#include "fieldtable.h"

#include <QString>

#include <optional>

namespace Quorvanel {

// The window's layout as data: one table per frame, mirroring the field list.
// Positions and sizes are in twips within the frame.

enum class ControlKind { Field, Combo, Picture };

// A control of a frame: where it stands, and which field of the field table
// it shows; its caption, unit, limits and items come from there.
struct Row
{
    ControlKind kind = ControlKind::Field;
    int top = 0;
    std::optional<FieldKey> key;       // none for a picture
    Control control = Control::None;   // the field, combo box or picture
    Control label = Control::None;     // the label that names it
    Control unit = Control::None;      // the label of its unit, where it shows one
    // Zero: the frame's column.
    int labelLeft = 0;
    int labelWidth = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    int unitLeft = 0;
    const char *picture = nullptr;   // resource loaded by the layout

    constexpr Row labelAt(int l, int w = 0) const { Row r = *this; r.labelLeft = l; r.labelWidth = w; return r; }
    constexpr Row at(int l) const { Row r = *this; r.left = l; return r; }
    constexpr Row unitAt(int l) const { Row r = *this; r.unitLeft = l; return r; }
};

constexpr Row field(int top, FieldKey key, Control control, Control label,
                    Control unit = Control::None)
{
    return Row{ControlKind::Field, top, key, control, label, unit};
}

constexpr Row combo(int top, FieldKey key, Control control, Control label, int left, int width)
{
    Row r = Row{ControlKind::Combo, top, key, control, label};
    r.left = left; r.width = width; r.height = 315;
    return r;
}

constexpr Row picture(Control control, int left, int top, int width, int height,
                      const char *resource = nullptr)
{
    Row r;
    r.kind = ControlKind::Picture;
    r.control = control; r.left = left; r.top = top; r.width = width; r.height = height;
    r.picture = resource;
    return r;
}

struct FrameLayout
{
    Control frame;
    const char *caption;
    int labelLeft;
    int fieldLeft;
    int fieldWidth;
    int fieldHeight;
    int unitLeft;
    const Row *rows;
    int rowCount;
};

// The six frames in page order; page 2 has two alternatives.
enum FrameIndex {
    StorageVolumeFrameIndex,
    SpecifiedBoreFrameIndex,
    BoreholeFrameIndex,
    ThermalFrameIndex,
    GroundLayerFrameIndex,
    InputFrameIndex,
    FrameCount
};

const FrameLayout &frameLayout(int index);

// The text of the row's own unit label; nullptr: the row has none.
const char *unitOf(const Row &row);
// The unit of the row's value in a file of this kind, whether its own label,
// a label it shares with the row on its place, or none shows it.
const char *unitOf(const Row &row, ModeKind kind);

// A box within a frame, in twips.
struct TwipsBox
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where a field or combo row puts its control, the label that names it and
// its unit label, with the frame's column wherever the row gives none.
struct RowBoxes
{
    TwipsBox control;
    TwipsBox label;
    TwipsBox unit;
};
RowBoxes rowBoxes(const FrameLayout &layout, const Row &row);
// The row that shows `key` when page 2 has `form`; nullptr: none does.
const Row *rowFor(FieldKey key, GeometryForm form);
// The row of a field, combo box or picture; nullptr for other controls.
const Row *rowOf(Control control);

struct ButtonLayout
{
    Control control;
    const char *caption;
    const char *text; // the caption with its access key after the '&'
    int left;
};
inline constexpr ButtonLayout Buttons[] = {
    {Control::BackButton, "Back", "&Back", 2513},
    {Control::NextButton, "Next", "&Next", 3413},
    {Control::CompleteButton, "Complete", "C&omplete", 4313},
    {Control::CancelButton, "Cancel", "&Cancel", 5213},
    // Opens and closes the notes panel beside the pages; left of the others,
    // where the first run's narrow window still shows it.
    {Control::NotesButton, "Notes", "No&tes", 1613},
};
inline constexpr int ButtonTop = 4815;
inline constexpr int ButtonWidth = 825;
inline constexpr int ButtonHeight = 330;

inline constexpr int FrameLeft = 75;
inline constexpr int FrameTop = 60;
inline constexpr int FrameWidth = 8385;
inline constexpr int FrameHeight = 4470;
inline constexpr int ClientWidth = 8550;
inline constexpr int ClientHeight = 5295;
// The notes panel stands right of the pages, as wide as this.
inline constexpr int NotesPanelWidth = 7500;

// Twips between a label's right end and the control it names.
inline constexpr int LabelGap = 60;

} // namespace Quorvanel
