#pragma once

#include "binding.h"
#include "layouttable.h"
#include "parameterset.h"

#include <QString>

#include <optional>
#include <vector>

// What a value given on the command line may be: exactly what the window's
// field for that parameter could collect. The binding table says which field
// or combo box collects a parameter and by which rule, the layout table gives
// that control's limits or items.

// A range of reals; either end may be open or infinite.
struct Interval
{
    double lowest = 0;
    bool lowestOpen = false;
    double highest = 0;
    bool highestOpen = false;

    // "from 0 to 99999", "at least -10 and less than 0", "12 or more"
    QString text() const;
};

// The three layer arrays; "LayerThick.2" names layer 2 of LayerThick.
struct LayerArray
{
    const char *name;
    std::vector<double> ParameterSet::*values;
};
const std::vector<LayerArray> &layerArrays();
const LayerArray *layerArrayByName(const QString &name);
// The line of layer `layer` (from 1) of `array` (0 to 2) in the layout of `mode`.
int layerLine(double mode, int layer, int array);

// The control that collects a parameter, and how.
struct ValueRule
{
    Rule rule = Rule::AsIs;
    const Row *control = nullptr; // nullptr: nothing collects the parameter
    const Row *combo = nullptr;   // Rule::PipeSign: the combo box that carries the sign
    ModeRange mode{};             // Rule::Mode and Rule::MinusMode: the kind read
    ModeKind kind = ModeKind::Resistance;
    qint16 numBore = 0;           // Rule::Spacing
    double boreDepth = 0;
};

// The rule for a parameter of a file read with `modeRead`. StorageVolume's
// range follows the NumBore and BoreDepth of `values`.
ValueRule valueRule(Param param, double modeRead, const ParameterSet &values);
ValueRule layerValueRule(const LayerArray &array);

// The borehole spacing, which the window shows on page 1 for StorageVolume and
// turns back into it; it has no line of its own.
inline constexpr const char *SpacingName = "BoreSpace";
ValueRule spacingValueRule();
// The spacing that the file's values give, as the window shows it.
double spacingOf(const ParameterSet &values);
// The unit that the window shows beside the parameter in a file read with
// `modeRead`: Mode has one only where it is a resistance.
QString unitOf(Param param, double modeRead);

// False when the window keeps the parameter as read, or has no field for it
// in this Mode kind.
bool isSettable(const ValueRule &rule);
// True when the range depends on other values of the set (see valueRule).
bool dependsOnOtherValues(const ValueRule &rule);

// The value stored for `value`, or nothing when the field would refuse it:
// outside the field's limits, an integer beyond 16 bits, a Mode outside its
// kind, or no item of a combo box that stands for it.
std::optional<double> acceptedValue(const ValueRule &rule, double value);

// The values acceptedValue() takes, worded for a message, with the unit.
QString allowedText(const ValueRule &rule, const QString &unit);

// The caption that the Borehole Geometry page bears for a Mode kind.
QString kindCaption(ModeKind kind);
