#pragma once

#include "fieldtable.h"
#include "linetable.h"
#include "parameterset.h"

#include <QString>

#include <optional>
#include <vector>

namespace Quorvanel {

// Each Collect rule as code, once: what the window's controls show for a
// value, what they collect back, what a value given on the command line may
// be (exactly what the field could collect), and how that is worded.

// What the controls of one value step hold.
struct ShownValue
{
    double number = 0;         // the parameter's number field
    int index = -1;            // the list: the parameter's own, or the sign's; -1: none selected
    std::vector<Layer> layers; // Collect::Layers: the layer editor's layers
};

// The controls that a step's value stands in.
struct StepControls
{
    bool number = false;       // the number field of the step's parameter
    std::optional<FieldKey> list;
};
StepControls stepControls(const ValueStep &step);

// What the step's controls show for the values of `set`.
ShownValue shownValue(const ValueStep &step, const ParameterSet &set);

// Puts what the step's controls hold into `set`, a file read with `modeRead`.
// Returns nothing once collected; otherwise what the field's value must be,
// worded to follow "<caption> must be ", and `set` is left as it was.
std::optional<QString> collectValue(const ValueStep &step, const ShownValue &shown,
                                    double modeRead, ParameterSet &set);

// The field that collects a parameter, and how: for a value given as the
// file holds it.
struct ValueRule
{
    Collect collect = Collect::AsIs;
    const FieldInfo *field = nullptr; // nullptr: nothing collects the parameter
    const FieldInfo *sign = nullptr;  // Collect::PipeSign: the list that carries the sign
    std::optional<Interval> mode;     // Collect::Mode and MinusMode: the kind read
    ModeKind kind = ModeKind::Resistance;
    qint16 numBore = 0;               // Collect::Spacing
    double boreDepth = 0;
};

// The rule for a parameter of a file read with `modeRead`. StorageVolume's
// range follows the NumBore and BoreDepth of `values`.
ValueRule valueRule(Param param, double modeRead, const ParameterSet &values);
// The layer array `array`.
ValueRule layerValueRule(int array);

// The borehole spacing, which the window shows on page 1 for StorageVolume and
// turns back into it; it has no line of its own.
inline constexpr const char *SpacingName = "BoreSpace";
ValueRule spacingValueRule();
// The spacing that the file's values give, as the window shows it.
double spacingOf(const ParameterSet &values);
// The unit of a parameter in a file read with `modeRead`: Mode has the
// resistance's unit only in the layout whose field shows it.
QString unitOf(Param param, double modeRead);
// The unit that the window shows beside the field.
QString unitOf(const ValueRule &rule);

// False when the window keeps the parameter as read, or has no field for it
// in this Mode kind.
bool isSettable(const ValueRule &rule);
// True when the range depends on other values of the set (see valueRule).
bool dependsOnOtherValues(const ValueRule &rule);

// The value stored for `value`, or nothing when the field would refuse it:
// outside the field's limits, an integer beyond 16 bits, a Mode outside its
// kind, or no item of a list that stands for it.
std::optional<double> acceptedValue(const ValueRule &rule, double value);

// The values acceptedValue() takes, worded for a message, with the unit.
QString allowedText(const ValueRule &rule, const QString &unit);

// What the lists collect from the selected index (-1: none), and back.
qint16 circSwitchFor(int index);                  // Collect::CircIndex
int circIndexFor(qint16 circSwitch);
double pipePipeFor(int index, double fieldValue); // Collect::PipeSign
int pipeSignIndexFor(double pipePipe);
double pipeFieldValueFor(double pipePipe);

// The values that the field of `param` hands in, in a file of `kind`,
// whatever the file's other values are: its type, and the range or the list
// values it takes. Nothing where no field of that kind collects it.
struct ValueBounds
{
    bool integer = false;
    Interval range;             // of a number field
    std::vector<double> choices; // of a list; empty for a number field
};
std::optional<ValueBounds> valueBounds(Param param, ModeKind kind);

} // namespace Quorvanel
