/*
 * Flattens a parameter set into one list of named values with unit and line, in a fixed order: the
 * parameters, with the spacing among them, then the layers from the first on. Names, units and
 * lines come from the shared tables, with the set's Mode choosing the unit and line of a
 * parameter.
 */
#include "printedvalues.h"

#include "linetable.h"
#include "valuerules.h"

#include <algorithm>

namespace Quorvanel {

QString PrintedValue::jsonPath() const
{
    // Layers count from 1 and JSON indexes from 0, so LayerThick of layer 2 is at
    // layers[1].LayerThick.
    if (array)
        return QStringLiteral("layers[%1].%2").arg(layer - 1).arg(QLatin1String(array->name));
    return QStringLiteral("parameters.") + name;
}

int layerCount(const ParameterSet &set)
{
    return int(layersOf(set).size());
}

QString layerUnit(const LayerArray &array)
{
    return unitOf(layerValueRule(array.index));
}

QString spacingUnit()
{
    return unitOf(spacingValueRule());
}

std::vector<PrintedValue> printedValues(const ParameterSet &set)
{
    std::vector<PrintedValue> values;
    for (int i = 0; i < ParamCount; ++i) {
        const ParamInfo &info = paramInfo(Param(i));
        PrintedValue value;
        value.name = QString::fromLatin1(info.name);
        value.param = info.param;
        value.value = valueOf(set, info.param);
        value.unit = unitOf(info.param, set.Mode);
        // The line table counts from 0 and the printed line from 1.
        value.line = lineOf(info.param, set.Mode) + 1;
        values.push_back(value);
        if (info.param == Param::StorageVolume) {
            PrintedValue spacing;
            spacing.name = QString::fromLatin1(SpacingName);
            spacing.value = spacingOf(set);
            spacing.unit = spacingUnit();
            values.push_back(spacing);
        }
    }
    for (int layer = 1; layer <= layerCount(set); ++layer) {
        for (const LayerArray &array : layerArrays()) {
            PrintedValue value;
            value.name = QStringLiteral("%1.%2").arg(QLatin1String(array.name)).arg(layer);
            // Keeps the address of the table's own entry, hence the loop by reference; a copy
            // would leave a dangling pointer.
            value.array = &array;
            value.layer = layer;
            value.value = (set.*array.values)[std::size_t(layer - 1)];
            value.unit = layerUnit(array);
            value.line = layerLine(set.Mode, layer, array.index) + 1;
            values.push_back(value);
        }
    }
    return values;
}

} // namespace Quorvanel
