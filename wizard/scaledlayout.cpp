/*
 * Turns the layout table's twips into pixels for the window's font, screen resolution and scale.
 * The constructor measures which number fields are too narrow for their widest value and records
 * the extra pixels per frame, then derives one width shared by all frames. Horizontal places
 * within a frame go through frameX(), which adds those extras, while x() and y() only scale. The
 * rectangles are computed from these on request, so a change of font, resolution or scale needs a
 * new object.
 */
#include "scaledlayout.h"

#include "displaytext.h"
#include "fieldtable.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Quorvanel {

namespace {

// At 96 dpi and scale 1 a pixel is 15 twips, so the frame width of 8385 becomes 559 pixels.
constexpr double TwipsPerInch = 1440;
// QLineEdit's own room on each side of its text.
constexpr int LineEditTextMargin = 2;

// The width a field's line edit needs to show the widest text of its values
// whole, without scrolling it.
int fieldWidthFor(const QWidget *window, const FieldInfo &field)
{
    const QFontMetrics metrics(window->font());
    QString text = widestDisplayText(field.min, field.max, field.digits);
    // The widest digit of the font stands for every digit.
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    }
    // Digits may differ in width in a proportional font; putting the widest in place of each zero
    // keeps the measure from falling short.
    text.replace(u'0', widest);
    const int frame = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, window);
    // A negative bearing means a glyph reaches past its advance width, so that overhang is added
    // on either side to keep it from being cut.
    return metrics.horizontalAdvance(text) + 1 + std::max(0, -metrics.minLeftBearing())
           + std::max(0, -metrics.minRightBearing()) + 2 * (LineEditTextMargin + frame);
}

} // namespace

ScaledLayout::ScaledLayout(const QWidget *window, double scale)
    : m_scale(scale), m_dpiX(window->logicalDpiX()), m_dpiY(window->logicalDpiY())
{
    const QFontMetrics metrics(window->font());
    int rightmost[FrameCount] = {};
    int contentRight = 0;
    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        std::vector<Widening> &widenings = m_widenings[size_t(index)];
        for (int r = 0; r < layout.rowCount; ++r) {
            const Row &row = layout.rows[r];
            if (row.kind != ControlKind::Field)
                continue;
            const TwipsBox box = rowBoxes(layout, row).control;
            // Pixels missing from the designed width; zero or less means the field already fits.
            const int more = fieldWidthFor(window, fieldInfo(*row.key)) - (x(box.left + box.width) - x(box.left));
            if (more <= 0)
                continue;
            const int right = box.left + box.width;
            // Fields ending at the same twips form one column and share one widening, the largest:
            // needs of 4 and 9 pixels give 9, not 13.
            auto same = std::find_if(widenings.begin(), widenings.end(),
                                     [right](const Widening &w) { return w.right == right; });
            if (same == widenings.end())
                widenings.push_back({right, more});
            else
                same->pixels = std::max(same->pixels, more);
        }
        // Each frame is as wide as its widest row needs, and all frames as
        // the widest, with the narrowest right margin that a frame has as designed.
        for (int r = 0; r < layout.rowCount; ++r) {
            // A second pass, because frameX() reads the frame's widenings and they are complete
            // only after the first.
            const Row &row = layout.rows[r];
            TwipsBox box{row.left, row.top, row.width, row.height};
            if (row.kind != ControlKind::Picture) {
                const RowBoxes boxes = rowBoxes(layout, row);
                box = boxes.control;
                if (const char *unit = unitOf(row))
                    contentRight = std::max(contentRight, frameX(index, boxes.unit.left)
                                                              + metrics.horizontalAdvance(QString::fromLatin1(unit)) + 1);
            }
            rightmost[index] = std::max(rightmost[index], box.left + box.width);
            contentRight = std::max(contentRight, frameX(index, box.left + box.width));
        }
    }
    // Taken from the designed, unwidened edges in twips. The maximum below keeps the frame from
    // becoming narrower than designed when no field needs more room.
    const int margin = FrameWidth - *std::max_element(std::begin(rightmost), std::end(rightmost));
    m_frameWidth = std::max(x(FrameWidth), contentRight + x(margin));
}

int ScaledLayout::x(double twips) const
{
    return int(std::lround(twips * m_dpiX / TwipsPerInch * m_scale));
}

int ScaledLayout::y(double twips) const
{
    return int(std::lround(twips * m_dpiY / TwipsPerInch * m_scale));
}

double ScaledLayout::twipsX(int pixels) const
{
    // Undoes the scaling of x() without rounding; the widenings of a frame are not taken out.
    return pixels * TwipsPerInch / (m_dpiX * m_scale);
}

double ScaledLayout::twipsY(int pixels) const
{
    return pixels * TwipsPerInch / (m_dpiY * m_scale);
}

int ScaledLayout::frameX(int frame, int twips) const
{
    int pixels = x(twips);
    for (const Widening &widening : m_widenings[size_t(frame)]) {
        // A widening moves everything from its right edge on. A field's left edge lies before that
        // edge and stays, so the field itself grows, and what stands right of it shifts by the
        // same pixels.
        if (twips >= widening.right)
            pixels += widening.pixels;
    }
    return pixels;
}

QRect ScaledLayout::rect(int frame, const TwipsBox &box) const
{
    const int left = frameX(frame, box.left);
    const int top = y(box.top);
    // Width and height are differences of rounded edges, so boxes that meet in twips also meet in
    // pixels, with no gap or overlap from rounding.
    return QRect(left, top, frameX(frame, box.left + box.width) - left, y(box.top + box.height) - top);
}

QRect ScaledLayout::unitRect(int frame, const TwipsBox &box) const
{
    QRect r = rect(frame, box);
    // The unit label runs to the frame's right end less the gap, whatever width its box gives.
    // QRect's right is the last pixel inside, hence the 1.
    r.setRight(m_frameWidth - x(LabelGap) - 1);
    return r;
}

QRect ScaledLayout::frameRect() const
{
    return QRect(x(FrameLeft), y(FrameTop), m_frameWidth, y(FrameTop + FrameHeight) - y(FrameTop));
}

QRect ScaledLayout::buttonRect(const ButtonLayout &button) const
{
    // The buttons stay centred under the frames as they grow.
    const int shift = (m_frameWidth - x(FrameWidth)) / 2;
    // Half of the frame's growth goes to the left: a frame 20 pixels wider moves each button by
    // 10.
    return QRect(x(button.left) + shift, y(ButtonTop), x(button.left + ButtonWidth) - x(button.left),
                 y(ButtonTop + ButtonHeight) - y(ButtonTop));
}

QSize ScaledLayout::clientSize() const
{
    // Left margin, actual frame width, then the designed right margin. At 96 dpi and scale 1 that
    // is 5 + 559 + 6 = 570 pixels when nothing is widened.
    return QSize(x(FrameLeft) + m_frameWidth + x(ClientWidth) - x(FrameLeft + FrameWidth), y(ClientHeight));
}

} // namespace Quorvanel
