#pragma once

#include "interval.h"
#include "linetable.h"
#include "moderules.h"
#include "parameterset.h"

#include <QString>

#include <optional>
#include <vector>

namespace Quorvanel {

// Each field of the window as data: what it is called, its unit, limits and
// digits, and how it collects its parameter for each Mode kind. The window's
// layout places these fields; the command-line mode takes the same limits.

// The two lists that carry no value of their own.
enum class Choice {
    PipeSign,    // the configuration that gives PipePipeHtTrans its sign
    GroundLayer, // the layer whose values the layer fields show
};

// A field-table entry: a parameter, a layer array or a choice.
class FieldKey
{
public:
    constexpr FieldKey(Param param) : m_index(int(param)) {}
    constexpr FieldKey(Choice choice) : m_index(ParamCount + LayerArrayCount + int(choice)) {}
    static constexpr FieldKey layer(int array) { return FieldKey(ParamCount + array); }

    constexpr int index() const { return m_index; }
    constexpr std::optional<Param> param() const
    {
        return m_index < ParamCount ? std::optional<Param>(Param(m_index)) : std::nullopt;
    }
    // 0 to 2, or -1 for no layer array.
    constexpr int layerArray() const
    {
        return m_index >= ParamCount && m_index < ParamCount + LayerArrayCount ? m_index - ParamCount : -1;
    }
    constexpr bool operator==(FieldKey other) const { return m_index == other.m_index; }
    constexpr bool operator!=(FieldKey other) const { return m_index != other.m_index; }

private:
    explicit constexpr FieldKey(int index) : m_index(index) {}
    int m_index;
};
inline constexpr int FieldKeyCount = ParamCount + LayerArrayCount + 2;

struct FieldInfo
{
    const char *label;           // the caption of the label that names the field
    const char *unit = nullptr;  // shown beside the field; nullptr: none
    double min = 0;              // a number field's limits, both allowed
    double max = 0;
    int digits = 0;              // decimals it shows
    double start = 0;            // its value before the file's is loaded
    const char *items = nullptr; // a list's items, separated by '|'

    Interval limits() const { return {min, false, max, false}; }
    int itemCount() const;
};
const FieldInfo &fieldInfo(FieldKey key);
// The two forms of the Borehole Geometry page: one gives the resistance (or
// the assignment number of resistances read from file), the other describes
// the tubes. A file's Mode kind says which one shows its values.
enum class GeometryForm { Resistance, Tubes };
GeometryForm geometryFormOf(ModeKind kind);

// The unit of a field's value in a file of this kind: Mode is a resistance
// only in the resistance kind; otherwise it counts U-tubes or is an
// assignment number. nullptr: none.
const char *shownUnit(FieldKey key, ModeKind kind);

// How a field's value goes into its parameter.
enum class Collect {
    AsIs,       // a real, unchanged both ways
    Integer,    // shown as a real, collected rounded half to even
    Spacing,    // StorageVolume, shown as the borehole spacing
    InsulIndex, // InsulInd is the selected index
    CircIndex,  // CircSwitch 1 is index 0, anything else index 1
    PipeSign,   // the PipeSign choice carries the sign of PipePipeHtTrans
    Mode,       // Mode as is, kept within its kind
    MinusMode,  // -Mode: U-tubes or the assignment number, kept within the kind
    Layers,     // the layer count and the layer block
};

struct ValueStep
{
    Param param;
    Collect collect;
};
// The parameters that the window shows and collects in a file of this kind,
// in the order it fills and collects them.
const std::vector<ValueStep> &valueSteps(ModeKind kind);
// nullptr: no field collects the parameter in this kind.
const ValueStep *valueStep(Param param, ModeKind kind);

inline constexpr ModeKind ModeKinds[] = {ModeKind::Resistance, ModeKind::UTube,
                                         ModeKind::Concentric, ModeKind::FileResistance};
// The caption that the Borehole Geometry page gives the Mode field of a kind.
QString kindCaption(ModeKind kind);

// The values that the Mode field may hand in for a file read with
// `modeRead`, as the field shows them; nothing where Mode stays as read.
std::optional<Interval> modeRange(double modeRead);
// What the Mode field takes in a file read with `modeRead`: its limits and
// the kind's range together; nothing where Mode stays as read.
std::optional<Interval> shownModeRange(double modeRead);

// The borehole spacing shown for a storage volume; 0 where the file's values
// give none (no boreholes, no depth, a negative volume).
double boreSpacing(double storageVolume, qint16 numBore, double boreDepth);
// The storage volume that a spacing stands for.
double storageVolumeFor(double spacing, qint16 numBore, double boreDepth);

} // namespace Quorvanel
