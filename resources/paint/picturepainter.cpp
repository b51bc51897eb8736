// The program's pictures as drawings: the bitmaps built into the program are
// these at their own size, and the window draws them larger where its layout
// or the screen's pixels are.

#include "picturepainter.h"

#include <QFont>
#include <QLineF>
#include <QPolygonF>
#include <QtMath>

#include <iterator>

namespace Quorvanel {

namespace {


constexpr QRgb ink = qRgb(0, 0, 0);
constexpr QRgb paper = qRgb(255, 255, 255);
constexpr QRgb soil = qRgb(236, 224, 200);
constexpr QRgb storage = qRgb(214, 176, 128);
constexpr QRgb pipe = qRgb(30, 70, 160);
constexpr QRgb insulation = qRgb(250, 210, 40);
constexpr QRgb grout = qRgb(215, 215, 215);
constexpr QRgb wall = qRgb(120, 120, 120);
constexpr QRgb fluid = qRgb(170, 210, 245);
constexpr QRgb fluidDeep = qRgb(120, 175, 230);

// Unsmoothed glyphs stay crisp at this small size; drawn larger, for finer
// pixels, they are smoothed like the rest.
QFont labelFont(const QPainter &p)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    if (p.transform().isScaling())
        return font;
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Text centred on a point; the diagrams place every label by its centre.
void label(QPainter &p, QPointF centre, const QString &text)
{
    p.save();
    p.setFont(labelFont(p));
    p.setPen(QColor(ink));
    const QRectF box(centre.x() - 60, centre.y() - 20, 120, 40);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

// Smoothed, and shifted half a pixel onto the centre of the pixels that an
// unsmoothed one-pixel line at the same coordinates covers.
void arrowHead(QPainter &p, QPointF tip, QPointF from)
{
    constexpr double length = 6.0;
    constexpr double halfWidth = 2.5;
    QLineF back(tip, from);
    back.setLength(length);
    const QPointF base = back.p2();
    const QPointF normal = QPointF(-(base - tip).y(), (base - tip).x()) / length * halfWidth;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0.5, 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(ink));
    p.drawPolygon(QPolygonF{tip, base + normal, base - normal});
    p.restore();
}

void thinPen(QPainter &p, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen{QColor(ink)};
    pen.setWidthF(1.0);
    pen.setStyle(style);
    p.setPen(pen);
}

// A distance between two points, arrowheads at both ends.
void dimension(QPainter &p, QPointF a, QPointF b)
{
    thinPen(p);
    p.drawLine(a, b);
    arrowHead(p, a, b);
    arrowHead(p, b, a);
}

// A radius drawn from the centre, arrowhead on the circle; returns the tip.
QPointF radius(QPainter &p, QPointF centre, double r, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    const QPointF tip = centre + QPointF(std::cos(a), -std::sin(a)) * r;
    thinPen(p);
    p.drawLine(centre, tip);
    arrowHead(p, tip, centre);
    return tip;
}

void centreMark(QPainter &p, QPointF c)
{
    thinPen(p);
    p.drawLine(c + QPointF(-2, 0), c + QPointF(2, 0));
    p.drawLine(c + QPointF(0, -2), c + QPointF(0, 2));
}

void ground(QPainter &p, int surfaceY)
{
    const QRect all = p.viewport();
    p.fillRect(QRect(0, 0, all.width(), surfaceY), QColor(paper));
    p.fillRect(QRect(0, surfaceY, all.width(), all.height() - surfaceY), QColor(soil));
    thinPen(p);
    p.drawLine(0, surfaceY, all.width(), surfaceY);
}

void block(QPainter &p, const QRect &r, QRgb fill)
{
    p.fillRect(r, QColor(fill));
    thinPen(p);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Vertical section: two boreholes joined by the header pipe at header depth.
void paintStorageVolume(QPainter &p)
{
    constexpr int surface = 16;
    constexpr int header = 32;
    constexpr int bottom = 100;
    constexpr int leftBore = 24;
    constexpr int rightBore = 80;
    ground(p, surface);
    block(p, QRect(8, header, 88, 74), storage);
    p.fillRect(QRect(leftBore - 1, header, 3, bottom - header), QColor(pipe));
    p.fillRect(QRect(rightBore - 1, header, 3, bottom - header), QColor(pipe));
    p.fillRect(QRect(leftBore - 1, header - 1, rightBore - leftBore + 3, 3), QColor(pipe));
    p.fillRect(QRect(51, surface, 3, header - surface), QColor(pipe));

    label(p, QPointF(52, 50), QStringLiteral("Storage"));
    label(p, QPointF(26, 7), QStringLiteral("Boreholes"));
    struct Leader { QPointF from; QPointF to; };
    constexpr Leader leaders[] = {{{16, 12}, {leftBore - 2, 46}}, {{44, 12}, {rightBore - 2, 42}}};
    for (const Leader &l : leaders) {
        thinPen(p);
        p.drawLine(l.from, l.to);
        arrowHead(p, l.to, l.from);
    }

    dimension(p, QPointF(leftBore + 2, 88), QPointF(rightBore - 2, 88));
    label(p, QPointF(52, 80), QStringLiteral("Spacing"));

    constexpr int dimX = 104;
    thinPen(p, Qt::DotLine);
    p.drawLine(96, header, dimX + 3, header);
    p.drawLine(rightBore + 2, bottom, dimX + 3, bottom);
    dimension(p, QPointF(dimX, surface), QPointF(dimX, header));
    dimension(p, QPointF(dimX, header), QPointF(dimX, bottom));
    label(p, QPointF(129, 29), QStringLiteral("Header\ndepth"));
    label(p, QPointF(129, 70), QStringLiteral("Borehole\ndepth"));
}

constexpr QRect insulatedStorage(34, 30, 58, 84);

void storageHeight(QPainter &p)
{
    const QRect &s = insulatedStorage;
    dimension(p, QPointF(22, s.top()), QPointF(22, s.bottom() + 1));
    label(p, QPointF(12, s.center().y()), QStringLiteral("Hs"));
}

// Insulation over the top and down the upper part of the sides.
void paintInsulationSides(QPainter &p)
{
    const QRect &s = insulatedStorage;
    constexpr int thick = 5;
    constexpr int insulated = 36;
    ground(p, 16);
    block(p, s.adjusted(-thick, -thick, thick, insulated - s.height()), insulation);
    block(p, s, storage);
    storageHeight(p);
    dimension(p, QPointF(106, s.top()), QPointF(106, s.top() + insulated));
    label(p, QPointF(116, s.top() + insulated / 2), QStringLiteral("Hi"));
    label(p, QPointF(63, 130), QStringLiteral("Fraction = Hi/Hs"));
}

// A sheet on top of the storage, wider than it by Di on each side.
void paintInsulationTop(QPainter &p)
{
    const QRect &s = insulatedStorage;
    constexpr int thick = 5;
    constexpr int reach = 22;
    ground(p, 16);
    block(p, s, storage);
    block(p, QRect(s.left() - reach, s.top() - thick, s.width() + 2 * reach, thick), insulation);
    storageHeight(p);
    thinPen(p, Qt::DotLine);
    p.drawLine(s.right() + 1, s.top(), s.right() + 1, s.top() + 12);
    p.drawLine(s.right() + reach, s.top(), s.right() + reach, s.top() + 12);
    dimension(p, QPointF(s.right() + 1, s.top() + 9), QPointF(s.right() + reach, s.top() + 9));
    label(p, QPointF(s.right() + 1 + reach / 2, s.top() + 19), QStringLiteral("Di"));
    label(p, QPointF(63, 130), QStringLiteral("Fraction = Di/Hs"));
}

void disc(QPainter &p, QPointF c, double r, QRgb fill)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen{QColor(ink)};
    pen.setWidthF(1.0);
    p.setPen(pen);
    p.setBrush(QColor(fill));
    p.drawEllipse(c, r, r);
    p.restore();
}

void pipeSection(QPainter &p, QPointF c, double outer, double inner, QRgb inside)
{
    disc(p, c, outer, wall);
    disc(p, c, inner, inside);
}

// Cross-section of a borehole with the two legs of one U-tube.
void paintUTube(QPainter &p)
{
    p.fillRect(p.viewport(), QColor(paper));
    const QPointF c(68, 76);
    constexpr double bore = 56;
    constexpr double half = 28;
    constexpr double outer = 15;
    constexpr double inner = 10;
    const QPointF leftLeg = c - QPointF(half, 0);
    const QPointF rightLeg = c + QPointF(half, 0);
    disc(p, c, bore, grout);
    pipeSection(p, leftLeg, outer, inner, fluid);
    pipeSection(p, rightLeg, outer, inner, fluid);
    centreMark(p, c);

    radius(p, c, bore, 225);
    label(p, QPointF(52, 106), QStringLiteral("Rb"));

    thinPen(p, Qt::DotLine);
    p.drawLine(c, c + QPointF(0, 30));
    p.drawLine(rightLeg + QPointF(0, outer), rightLeg + QPointF(0, 30));
    dimension(p, c + QPointF(0, 27), rightLeg + QPointF(0, 27));
    label(p, c + QPointF(half / 2, 35), QStringLiteral("D"));

    radius(p, leftLeg, inner, 90);
    thinPen(p);
    p.drawLine(leftLeg + QPointF(0, -inner), leftLeg + QPointF(0, -30));
    label(p, leftLeg + QPointF(0, -35), QStringLiteral("Ri"));
    radius(p, rightLeg, outer, 90);
    p.drawLine(rightLeg + QPointF(0, -outer), rightLeg + QPointF(0, -30));
    label(p, rightLeg + QPointF(0, -35), QStringLiteral("Ro"));
}

// Cross-section of a borehole with an inner pipe inside an outer pipe.
void paintConcentricTube(QPainter &p)
{
    p.fillRect(p.viewport(), QColor(paper));
    const QPointF c(94, 98);
    struct Ring { double r; QRgb fill; };
    constexpr Ring rings[] = {{88, grout}, {70, wall}, {62, fluid}, {32, wall}, {24, fluidDeep}};
    for (const Ring &ring : rings)
        disc(p, c, ring.r, ring.fill);
    centreMark(p, c);

    struct Mark { double r; double degrees; double labelY; const char *text; };
    constexpr Mark marks[] = {
        {88, 40, 26, "Rb\nborehole"},
        {62, 12, 72, "Ri\nouter pipe"},
        {32, -12, 124, "Ro\ninner pipe"},
        {24, -40, 170, "Ri\ninner pipe"},
    };
    constexpr double labelX = 222;
    for (const Mark &m : marks) {
        const QPointF tip = radius(p, c, m.r, m.degrees);
        thinPen(p);
        p.drawLine(tip, QPointF(labelX - 28, m.labelY));
        label(p, QPointF(labelX, m.labelY), QString::fromLatin1(m.text));
    }
}

// The ground layers beside the storage; the window puts unit labels over the
// lower left part, so that part stays empty.
void paintGroundLayers(QPainter &p)
{
    p.fillRect(p.viewport(), QColor(paper));
    p.fillRect(QRect(0, 0, 182, 6), QColor(qRgb(40, 90, 210)));
    const QRect s(112, 14, 50, 82);
    p.fillRect(s, QColor(qRgb(205, 35, 35)));
    p.save();
    p.setFont(labelFont(p));
    p.setPen(Qt::white);
    p.drawText(s, Qt::AlignCenter, QStringLiteral("Storage\nVolume"));
    p.restore();
    thinPen(p);
    for (int y : {30, 52, 74}) {
        p.drawLine(s.left() - 14, y, s.left() - 3, y);
        p.drawLine(s.right() + 3, y, s.right() + 14, y);
    }
    label(p, QPointF(40, 22), QStringLiteral("Ground Layers"));
}

// The program icon: a field of boreholes in the ground, joined by a header
// pipe that rises to the surface.
void paintIcon(QPainter &p)
{
    p.fillRect(QRect(0, 0, 32, 9), QColor(qRgb(0, 255, 255)));
    p.fillRect(QRect(0, 9, 32, 2), QColor(qRgb(0, 128, 0)));
    p.fillRect(QRect(0, 11, 32, 21), QColor(qRgb(128, 128, 0)));
    p.fillRect(QRect(2, 14, 28, 16), QColor(qRgb(255, 255, 0)));
    for (int x : {5, 12, 19, 26})
        p.fillRect(QRect(x, 13, 2, 16), QColor(qRgb(0, 0, 128)));
    p.fillRect(QRect(5, 13, 23, 2), QColor(qRgb(255, 0, 0)));
    p.fillRect(QRect(15, 3, 2, 10), QColor(qRgb(255, 0, 0)));
}

} // namespace

constexpr Picture Pictures[] = {
    {"STORVOL.bmp", 154, 112, false, paintStorageVolume},
    {"INS1.bmp", 127, 141, false, paintInsulationSides},
    {"INS2.bmp", 127, 141, false, paintInsulationTop},
    {"UTUBE.bmp", 136, 156, false, paintUTube},
    {"CONCTUBE.bmp", 249, 197, false, paintConcentricTube},
    {"GROUNDLAYERS.bmp", 182, 103, false, paintGroundLayers},
    {"ICON.bmp", 32, 32, true, paintIcon},
};


const Picture *pictures(int &count)
{
    count = int(std::size(Pictures));
    return Pictures;
}

QImage paintPicture(const Picture &picture, qreal scale)
{
    QImage image(qRound(picture.width * scale), qRound(picture.height * scale), QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.scale(scale, scale);
    picture.paint(painter);
    return image;
}

QImage paintPicture(const QString &resource, qreal scale)
{
    for (const Picture &picture : Pictures) {
        if (resource == QLatin1String("ID_") + QString::fromLatin1(picture.file).section(QLatin1Char('.'), 0, 0))
            return paintPicture(picture, scale);
    }
    return {};
}

} // namespace Quorvanel
