#pragma once

// The window's font, fitted to its captions from the layout tables alone, so
// that it is known before any control exists.

#include <QFont>
#include <QString>

#include <optional>
#include <vector>

namespace Quorvanel {

// A text of the window and the room its control gives it, in pixels.
struct TextRoom
{
    QString text;
    int width = 0;
    int height = -1; // below 0: any height fits
};

// Every caption, unit, button text and combo item of the layout tables with
// its room at `dpiX` by `dpiY` logical dots per inch; the Mode field's labels
// with the caption of each Mode kind instead of their own. `comboIconWidth` is the width
// a combo box keeps for an item's icon.
std::vector<TextRoom> textRooms(double dpiX, double dpiY, int comboIconWidth);

// The largest point size below `font`'s own, in half points down to 6, at
// which every text fits its room; nothing when all fit at `font`'s own size.
std::optional<qreal> fittedPointSize(const QFont &font, const std::vector<TextRoom> &rooms);

// fittedPointSize, kept in the user's cache location per font, DPI and texts,
// so that a start like an earlier one measures nothing.
std::optional<qreal> cachedFittedPointSize(const QFont &font, const std::vector<TextRoom> &rooms,
                                           double dpiX, double dpiY);

} // namespace Quorvanel
