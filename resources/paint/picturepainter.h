#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

namespace Quorvanel {

// A picture of the program: its bitmap's file, size in pixels and palette,
// and how it is drawn, in those pixels.
struct Picture
{
    const char *file;
    int width;
    int height;
    bool sixteenColours; // else 24 bits per pixel
    void (*paint)(QPainter &);
};

// Every picture; `count` receives how many.
const Picture *pictures(int &count);

// The picture drawn at `scale` times its size, for finer pixels than the
// bitmap's: lines and texts stay sharp where a scaled bitmap would blur.
QImage paintPicture(const Picture &picture, qreal scale);
// By its resource name, such as "ID_STORVOL"; a null image for no picture.
QImage paintPicture(const QString &resource, qreal scale);

} // namespace Quorvanel
