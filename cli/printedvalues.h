#pragma once

#include "fieldtable.h"
#include "parameterset.h"

#include <QString>

#include <optional>
#include <vector>

namespace Quorvanel {

// The values of a parameter file as --print lists them and --print --json,
// --apply and --diff name them.

// The document that --print --json prints and --apply reads: its "format"
// and "version". Version 2 counts lines from 1, as an editor does.
inline constexpr const char *DocumentFormat = "quorvanel-parameters";
inline constexpr int DocumentVersion = 2;

struct PrintedValue
{
    QString name;                      // "BoreDepth", "BoreSpace", "LayerThick.2"
    std::optional<Param> param;        // a parameter of the set
    const LayerArray *array = nullptr; // a layer's value, of layer `layer` (from 1)
    int layer = 0;
    double value = 0;
    QString unit;
    int line = 0; // as an editor counts it, from 1; 0 where it has no line of its own

    // Derived from other values, with no line: the borehole spacing.
    bool derived() const { return !param && !array; }
    // Where the entry stands in the JSON document: "parameters.BoreDepth",
    // "layers[1].LayerThick".
    QString jsonPath() const;
};

// Every parameter in the order of ParameterSet, the borehole spacing after
// StorageVolume, then the three values of each layer.
std::vector<PrintedValue> printedValues(const ParameterSet &set);

// The layers that the set holds values for.
int layerCount(const ParameterSet &set);
QString layerUnit(const LayerArray &array);
QString spacingUnit();

} // namespace Quorvanel
