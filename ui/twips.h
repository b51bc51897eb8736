#pragma once

class QRect;
class QWidget;

namespace Quorvanel {

// Layout positions and sizes are in twips, 1440 to the logical inch.
int twipsToPixels(int twips, double dpi);
int twipsToPixelsX(int twips, const QWidget *widget);
int twipsToPixelsY(int twips, const QWidget *widget);
double pixelsToTwipsX(int pixels, const QWidget *widget);
double pixelsToTwipsY(int pixels, const QWidget *widget);
// A box given in twips, in the widget's pixels.
QRect twipsRect(const QWidget *widget, int left, int top, int width, int height);

} // namespace Quorvanel
