#pragma once

// How much the window enlarges the layout's twips so that every caption fits
// at the window's font, worked out from the layout tables alone, so that it is
// known before any control exists. The font is never made smaller.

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
// a combo box keeps for an item's icon; `editFrameWidth` the frame of a field's line
// edit, which its text must clear in height.
std::vector<TextRoom> textRooms(double dpiX, double dpiY, int comboIconWidth, int editFrameWidth = 0);

// The scales the layout can take: from the design's own up to a font this
// many times the design's.
inline constexpr double MostLayoutScale = 8;

// The least scale, at least 1, by which the rooms must grow for every text to
// fit at `font`.
double layoutScale(const QFont &font, const std::vector<TextRoom> &rooms);

// layoutScale, kept in the user's cache location per font, DPI and texts, so
// that a start like an earlier one measures nothing. An entry that is no
// scale of the range above, and a file too large to be the cache, are measured
// and written again.
double cachedLayoutScale(const QFont &font, const std::vector<TextRoom> &rooms, double dpiX, double dpiY);
// The cache file; empty where there is no cache location.
QString layoutScaleCachePath();

} // namespace Quorvanel
