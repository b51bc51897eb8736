#include "fontfit.h"

#include "layouttable.h"
#include "numbertextbox.h"
#include "twips.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Quorvanel {

namespace {

// A push button keeps this much of its width for its frame.
constexpr int ButtonMargin = 8;
// A combo box keeps this much beside the icon for its frame and arrow.
constexpr int ComboMargin = 12;

// The growth a text needs to fit its room; one pixel to spare for the
// rounding of the grown room to whole pixels.
double growthFor(const QFontMetrics &metrics, const TextRoom &room)
{
    double growth = 1;
    if (!room.text.isEmpty())
        growth = std::max(growth, (metrics.horizontalAdvance(room.text) + 1.0) / std::max(room.width, 1));
    if (room.height >= 0)
        growth = std::max(growth, (metrics.height() + 1.0) / std::max(room.height, 1));
    return growth;
}

// Few entries: one per font, DPI and version of the texts in use. A file much
// larger than they make is not the cache, and is not read.
constexpr int CacheEntries = 8;
constexpr qint64 MostCacheBytes = 4096;
const char *const CacheFileName = "layout-scale";

// Everything the scale depends on, so that a change of any of them
// measures again.
QByteArray cacheKey(const QFont &font, const std::vector<TextRoom> &rooms, double dpiX, double dpiY)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView("layout scale "));
    hash.addData(QByteArrayView(qVersion()));
    hash.addData(font.key().toUtf8());
    hash.addData(QByteArray::number(dpiX, 'g', 17) + ' ' + QByteArray::number(dpiY, 'g', 17));
    for (const TextRoom &room : rooms) {
        hash.addData(room.text.toUtf8());
        hash.addData(QByteArray::number(room.width) + ' ' + QByteArray::number(room.height) + '\n');
    }
    return hash.result().toHex();
}

// The family the font system gives the font: a font installed or removed
// since it was measured makes the entry stale.
QByteArray familyOf(const QFont &font)
{
    return QFontInfo(font).family().toUtf8().replace('\t', ' ').replace('\n', ' ');
}

// Lines of "key TAB scale TAB family", the newest first.
QList<QByteArray> cacheLines(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || file.size() > MostCacheBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(MostCacheBytes).split('\n');
}

// A scale as the cache holds it; nothing for a text that is none of the range.
std::optional<double> scaleFrom(const QByteArray &text)
{
    bool ok = false;
    const double scale = text.toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale < 1 || scale > MostLayoutScale)
        return std::nullopt;
    return scale;
}

// The cache only saves time: when it cannot be written, the next start
// measures again and nothing else changes.
void storeInCache(const QString &path, const QList<QByteArray> &lines, const QByteArray &key,
                  double scale, const QByteArray &family)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QByteArray bytes = key + '\t' + QByteArray::number(scale, 'g', 17) + '\t' + family + '\n';
    int kept = 1;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        const bool entry = fields.size() == 3 && fields[0].size() == key.size() && fields[0] != key
                           && scaleFrom(fields[1]) && fields[2].size() < 256;
        if (kept < CacheEntries && entry) {
            bytes += line + '\n';
            ++kept;
        }
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

} // namespace

QString layoutScaleCachePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(CacheFileName);
}

std::vector<TextRoom> textRooms(double dpiX, double dpiY, int comboIconWidth, int editFrameWidth)
{
    const auto x = [dpiX](int twips) { return twipsToPixels(twips, dpiX); };
    const auto y = [dpiY](int twips) { return twipsToPixels(twips, dpiY); };
    // The Mode field's labels show the caption of the file's Mode kind, never their own.
    const Control modeLabels[] = {rowFor(Param::Mode, GeometryForm::Resistance)->label,
                                  rowFor(Param::Mode, GeometryForm::Tubes)->label};
    std::vector<TextRoom> rooms;
    for (const ButtonLayout &button : Buttons)
        rooms.push_back({QString::fromLatin1(button.caption), x(ButtonWidth) - ButtonMargin});

    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        for (int r = 0; r < layout.rowCount; ++r) {
            const Row &row = layout.rows[r];
            if (row.kind == ControlKind::Picture) {
                // Empty until a picture is loaded: only its height can fail.
                if (!row.picture)
                    rooms.push_back({QString(), x(row.width), y(row.height)});
                continue;
            }
            const FieldInfo &info = fieldInfo(*row.key);
            const RowBoxes boxes = rowBoxes(layout, row);
            const int height = y(boxes.control.height);
            if (row.kind == ControlKind::Field) {
                // The line edit stands in the field less its margin below.
                rooms.push_back({QString(), 0, y(boxes.control.height - FieldTextMarginTwips) - 2 * editFrameWidth});
            }
            if (row.kind == ControlKind::Combo) {
                const int room = x(boxes.control.width) - comboIconWidth - ComboMargin;
                for (const QString &item : QString::fromLatin1(info.items).split(QLatin1Char('|')))
                    rooms.push_back({item, room});
            }

            const int labelWidth = x(boxes.label.width);
            if (std::find(std::begin(modeLabels), std::end(modeLabels), row.label)
                != std::end(modeLabels)) {
                for (ModeKind kind : ModeKinds)
                    rooms.push_back({kindCaption(kind), labelWidth, height});
            } else {
                rooms.push_back({QString::fromLatin1(info.label), labelWidth, height});
            }
            if (const char *unit = unitOf(row)) {
                rooms.push_back({QString::fromLatin1(unit), x(boxes.unit.width), height});
            }
        }
    }
    return rooms;
}

double layoutScale(const QFont &font, const std::vector<TextRoom> &rooms)
{
    const QFontMetrics metrics(font);
    double scale = 1;
    for (const TextRoom &room : rooms)
        scale = std::max(scale, growthFor(metrics, room));
    return std::min(scale, MostLayoutScale);
}

double cachedLayoutScale(const QFont &font, const std::vector<TextRoom> &rooms, double dpiX, double dpiY)
{
    const QString path = layoutScaleCachePath();
    const QByteArray key = cacheKey(font, rooms, dpiX, dpiY);
    const QByteArray family = familyOf(font);
    const QList<QByteArray> lines = cacheLines(path);
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3 || fields[0] != key)
            continue;
        const std::optional<double> scale = scaleFrom(fields[1]);
        if (scale && fields[2] == family)
            return *scale;
        break;
    }
    const double scale = layoutScale(font, rooms);
    storeInCache(path, lines, key, scale, family);
    return scale;
}

} // namespace Quorvanel
