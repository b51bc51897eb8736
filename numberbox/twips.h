#pragma once

class QWidget;

// Layout positions and sizes are in twips, 1440 to the logical inch.
int twipsToPixels(int twips, double dpi);
int twipsToPixelsX(int twips, const QWidget *widget);
int twipsToPixelsY(int twips, const QWidget *widget);
double pixelsToTwipsX(int pixels, const QWidget *widget);
double pixelsToTwipsY(int pixels, const QWidget *widget);
