#pragma once

#include "moderules.h"
#include "parameterset.h"

// How each field of the window shows and collects its parameter. One table
// serves both directions; step 16 is the Borehole Geometry block of the Mode
// kind.

enum class Rule {
    AsIs,       // a real, unchanged both ways
    Integer,    // shown as a real, collected rounded half to even
    Spacing,    // the borehole spacing shown for StorageVolume
    InsulIndex, // InsulInd is the selected index
    CircIndex,  // CircSwitch 1 is index 0, anything else index 1
    PipeSign,   // HXConfCB carries the sign of PipePipeHtTrans
    Mode,       // Mode as is, kept within its kind
    MinusMode,  // -Mode: U-tubes or the assignment number, kept within the kind
    Layers,     // the layer count and the layer block
    Caption,    // the heading label's caption
    Picture,    // the bitmap of the picture box
    Show,       // the named controls (separated by blanks) are shown
    Hide,       // ... hidden
    KindBlock,  // step 16
};

struct Binding
{
    Rule rule;
    const char *control;
    Param param;
    const char *text; // caption, resource or control names
};

struct BindingSpan
{
    const Binding *begin;
    const Binding *end;
};

// Steps 1 to 32 with step 16 as a KindBlock entry.
BindingSpan commonBindings();
// The block of a Mode kind: up to two spans, run one after the other.
struct KindBlock
{
    BindingSpan parts[2];
};
KindBlock kindBindings(ModeKind kind);

// The borehole spacing shown for a storage volume; 0 where the file's values
// give none (no boreholes, no depth, a negative volume).
double boreSpacing(double storageVolume, qint16 numBore, double boreDepth);
// The storage volume that a spacing stands for.
double storageVolumeFor(double spacing, qint16 numBore, double boreDepth);

// The values a kind lets the Mode field take, as the field shows them.
struct ModeRange
{
    bool collected;      // false: Mode stays as read
    double lowest;       // allowed from (inclusive unless lowestOpen)
    bool lowestOpen;
    double highest;      // up to (inclusive); infinity when none
    const char *allowed; // how the message words it

    // Whether the Mode field may hand in this value.
    bool allows(double fieldValue) const;
};
ModeRange modeRange(double modeRead);

// What the combo-carried rules collect from the selected index (-1: none).
qint16 circSwitchFor(int index);                  // CircIndex
double pipePipeFor(int index, double fieldValue); // PipeSign
