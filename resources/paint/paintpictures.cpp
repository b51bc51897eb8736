// Paints the program's pictures and writes them into the folder given as the
// first argument: 24-bit BMP diagrams and the 16-colour program icon. A second
// folder, when given, receives them three times enlarged as PNG for viewing.
// Run with QT_QPA_PLATFORM=offscreen; the output depends on the installed
// DejaVu Sans font, so the files are kept in the source tree.

#include "picturepainter.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

using namespace Quorvanel;

namespace {

// The sixteen colours of the classic system palette; the icon uses no others.
QList<QRgb> systemPalette()
{
    QList<QRgb> table;
    for (int bright : {0, 1})
        for (int i = 0; i < 8; ++i) {
            const int level = bright ? 255 : 128;
            table.append(qRgb(i & 1 ? level : 0, i & 2 ? level : 0, i & 4 ? level : 0));
        }
    table[8] = qRgb(192, 192, 192);
    table[15] = qRgb(255, 255, 255);
    return table;
}

constexpr int previewScale = 3;

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: paintpictures OUTPUT_FOLDER [PREVIEW_FOLDER]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QDir preview(QString::fromLocal8Bit(argc == 3 ? argv[2] : ""));
    if (!out.mkpath(QStringLiteral(".")) || (argc == 3 && !preview.mkpath(QStringLiteral("."))))
        return 1;
    int count = 0;
    const Picture *all = pictures(count);
    for (const Picture *picture = all; picture != all + count; ++picture) {
        QImage image = paintPicture(*picture, 1);
        if (picture->sixteenColours)
            image = image.convertToFormat(QImage::Format_Indexed8, systemPalette(),
                                          Qt::ThresholdDither | Qt::AvoidDither);
        const QString path = out.filePath(QString::fromLatin1(picture->file));
        if (!image.save(path, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        // Three times enlarged, pixel for pixel, to judge the small labels.
        if (argc == 3) {
            const QString name = QFileInfo(path).completeBaseName() + QStringLiteral(".png");
            image.scaled(image.size() * previewScale).save(preview.filePath(name));
        }
    }
    return 0;
}
