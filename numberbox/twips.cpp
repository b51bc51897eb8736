/*
 * Converts between twips and pixels with the logical resolution of the given widget, or of the
 * primary screen when the widget is null, which needs a running QGuiApplication.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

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

int twipsToPixelsX(int twips, const QWidget *widget)
{
    return int(std::lround(twips * dpiX(widget) / TwipsPerInch));
}

int twipsToPixelsY(int twips, const QWidget *widget)
{
    // Rounded to the nearest pixel: 50 twips at 96 dpi are 3.33, so 3.
    return int(std::lround(twips * dpiY(widget) / TwipsPerInch));
}

double pixelsToTwipsX(int pixels, const QWidget *widget)
{
    // Not rounded: one pixel at 96 dpi is 15 twips.
    return pixels * TwipsPerInch / dpiX(widget);
}

double pixelsToTwipsY(int pixels, const QWidget *widget)
{
    return pixels * TwipsPerInch / dpiY(widget);
}
