#pragma once

#include <QJsonObject>

namespace Quorvanel {

// The JSON Schema (draft 2020-12) of the document that --print --json prints
// and --apply reads, made from the field table.
QJsonObject parameterSchema();

} // namespace Quorvanel
