#pragma once

#include "moderules.h"
#include "notes.h"
#include "parameterset.h"

#include <QRectF>

class QPainter;

namespace Quorvanel {

// The three drawings of the notes panel, each to scale within its area:
// the same number of pixels per metre across and down. What a note finds
// wrong (a leg outside the borehole, legs or pipes that overlap, a header
// below the boreholes, ground layers that stop short) is drawn in red.

// The borehole from above: its radius, and the U-tubes' legs on the circle of
// the half distance, or the concentric pipes.
void drawCrossSection(QPainter &painter, const QRectF &area, const ParameterSet &set, ModeKind kind,
                      const std::vector<Note> &notes);
// The storage from the side: the cylinder of the storage volume, as deep as
// the boreholes, the header depth and the boreholes at their spacing.
void drawVerticalSection(QPainter &painter, const QRectF &area, const ParameterSet &set,
                         const std::vector<Note> &notes);
// The ground layers from the surface down, each as thick as it is, beside the
// borehole depth.
void drawLayerColumn(QPainter &painter, const QRectF &area, const ParameterSet &set,
                     const std::vector<Note> &notes);

enum class Drawing { CrossSection, VerticalSection, LayerColumn };
inline constexpr Drawing Drawings[] = {Drawing::CrossSection, Drawing::VerticalSection,
                                       Drawing::LayerColumn};
// What a drawing is drawn from: equal inputs draw the same picture, so a key
// that changes none of them need not paint it again.
std::vector<double> drawingInputs(Drawing drawing, const ParameterSet &set, ModeKind kind,
                                  const std::vector<Note> &notes);
void drawDrawing(Drawing drawing, QPainter &painter, const QRectF &area, const ParameterSet &set,
                 ModeKind kind, const std::vector<Note> &notes);

} // namespace Quorvanel
