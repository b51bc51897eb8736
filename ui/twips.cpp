/*
 * Converts layout twips to pixels and back, each axis by its own logical DPI. The X and Y
 * functions look up the DPI, the primary screen's when the widget is null, and share one scaling.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace Quorvanel {

namespace {

constexpr double TwipsPerInch = 1440;

double dpiX(const QWidget *widget)
{
    return widget ? widget->logicalDpiX() : QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

double dpiY(const QWidget *widget)
{
    return widget ? widget->logicalDpiY() : QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

} // namespace

int twipsToPixels(int twips, double dpi)
{
    // Rounds to the nearest pixel, halves away from zero: 100 twips at 96 DPI are 6.67, so 7.
    return int(std::lround(twips * dpi / TwipsPerInch));
}

int twipsToPixelsX(int twips, const QWidget *widget)
{
    return twipsToPixels(twips, dpiX(widget));
}

int twipsToPixelsY(int twips, const QWidget *widget)
{
    return twipsToPixels(twips, dpiY(widget));
}

double pixelsToTwipsX(int pixels, const QWidget *widget)
{
    // Left unrounded: 7 pixels at 96 DPI are 105 twips.
    return pixels * TwipsPerInch / dpiX(widget);
}

double pixelsToTwipsY(int pixels, const QWidget *widget)
{
    return pixels * TwipsPerInch / dpiY(widget);
}

QRect twipsRect(const QWidget *widget, int left, int top, int width, int height)
{
    return QRect(twipsToPixelsX(left, widget), twipsToPixelsY(top, widget),
                 twipsToPixelsX(width, widget), twipsToPixelsY(height, widget));
}

} // namespace Quorvanel
