#pragma once

#include "layouttable.h"

#include <QRect>
#include <QSize>

#include <array>
#include <vector>

class QWidget;

namespace Quorvanel {

// The layout tables in the window's pixels. Every twips box grows by one
// scale, at which every caption fits at the window's font. A column of fields
// whose widest value would still not fit grows further, and what stands right
// of it in its frame moves right by as much; all frames keep one size.
class ScaledLayout
{
public:
    ScaledLayout() = default;
    // At `scale`, with the font, style and DPI of `window`.
    ScaledLayout(const QWidget *window, double scale);

    double scale() const { return m_scale; }
    int x(double twips) const;
    int y(double twips) const;
    // Pixels back to the twips of the layout.
    double twipsX(int pixels) const;
    double twipsY(int pixels) const;

    // A box within a frame; a unit's box reaches to the frame's right side.
    QRect rect(int frame, const TwipsBox &box) const;
    QRect unitRect(int frame, const TwipsBox &box) const;
    // The frames within the window, and a button.
    QRect frameRect() const;
    QRect buttonRect(const ButtonLayout &button) const;
    // The window's client area, which shows every control of every page.
    QSize clientSize() const;

private:
    // Where a twips position of a frame lies, in pixels.
    int frameX(int frame, int twips) const;

    struct Widening
    {
        int right = 0; // twips: the right edge of a column of fields
        int pixels = 0;
    };
    double m_scale = 1;
    double m_dpiX = 96;
    double m_dpiY = 96;
    std::array<std::vector<Widening>, FrameCount> m_widenings;
    int m_frameWidth = 0;
};

} // namespace Quorvanel
