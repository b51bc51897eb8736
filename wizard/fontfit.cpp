#include "fontfit.h"

#include "layouttable.h"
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
#include <iterator>

namespace Quorvanel {

namespace {

// A push button keeps this much of its width for its frame.
constexpr int ButtonMargin = 8;
// A combo box keeps this much beside the icon for its frame and arrow.
constexpr int ComboMargin = 12;

bool fits(const QFont &font, const std::vector<TextRoom> &rooms)
{
    const QFontMetrics metrics(font);
    for (const TextRoom &room : rooms) {
        if (metrics.horizontalAdvance(room.text) > room.width
            || (room.height >= 0 && metrics.height() > room.height))
            return false;
    }
    return true;
}

// Few entries: one per font, DPI and version of the texts in use.
constexpr int CacheEntries = 8;
const char *const CacheFileName = "fitted-font";

QString cachePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(CacheFileName);
}

// Everything a fitted size depends on, so that a change of any of them
// measures again.
QByteArray cacheKey(const QFont &font, const std::vector<TextRoom> &rooms, double dpiX, double dpiY)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(qVersion()));
    hash.addData(font.key().toUtf8());
    hash.addData(QByteArray::number(dpiX, 'g', 17) + ' ' + QByteArray::number(dpiY, 'g', 17));
    for (const TextRoom &room : rooms) {
        hash.addData(room.text.toUtf8());
        hash.addData(QByteArray::number(room.width) + ' ' + QByteArray::number(room.height) + '\n');
    }
    return hash.result().toHex();
}

// The family the font system gives the fitted font: a font installed or
// removed since it was measured makes the entry stale.
QByteArray familyOf(const QFont &font, std::optional<qreal> size)
{
    QFont fitted = font;
    if (size)
        fitted.setPointSizeF(*size);
    return QFontInfo(fitted).family().toUtf8().replace('\t', ' ').replace('\n', ' ');
}

// Lines of "key TAB size TAB family", the newest first; size "-" keeps the font.
QList<QByteArray> cacheLines(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

// The cache only saves time: when it cannot be written, the next start
// measures again and nothing else changes.
void storeInCache(const QString &path, const QList<QByteArray> &lines, const QByteArray &key,
                  std::optional<qreal> size, const QByteArray &family)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QByteArray bytes = key + '\t' + (size ? QByteArray::number(*size) : QByteArray("-")) + '\t'
        + family + '\n';
    int kept = 1;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        const bool entry = fields.size() == 3 && fields[0].size() == key.size() && fields[0] != key;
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

std::vector<TextRoom> textRooms(double dpiX, double dpiY, int comboIconWidth)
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

std::optional<qreal> fittedPointSize(const QFont &font, const std::vector<TextRoom> &rooms)
{
    if (fits(font, rooms))
        return std::nullopt;
    QFont smaller = font;
    const qreal largest = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    qreal size = largest;
    for (qreal next = largest - 0.5; next >= 6; next -= 0.5) {
        size = next;
        smaller.setPointSizeF(size);
        if (fits(smaller, rooms))
            break;
    }
    return size;
}

std::optional<qreal> cachedFittedPointSize(const QFont &font, const std::vector<TextRoom> &rooms,
                                           double dpiX, double dpiY)
{
    const QString path = cachePath();
    const QByteArray key = cacheKey(font, rooms, dpiX, dpiY);
    const QList<QByteArray> lines = cacheLines(path);
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3 || fields[0] != key)
            continue;
        std::optional<qreal> size;
        bool ok = fields[1] == "-";
        if (!ok)
            size = fields[1].toDouble(&ok);
        if (ok && familyOf(font, size) == fields[2])
            return size;
        break;
    }
    const std::optional<qreal> size = fittedPointSize(font, rooms);
    storeInCache(path, lines, key, size, familyOf(font, size));
    return size;
}

} // namespace Quorvanel
