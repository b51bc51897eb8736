// The pictures built into the program: each loads by its resource name, at
// its size, and is stored in the bitmap format the window expects.

#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QtEndian>
#include <QtTest>

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void bitmap_data();
    void bitmap();
    void icon();
};

void TestPictures::bitmap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bitsPerPixel");

    QTest::newRow("storage volume") << ":/ID_STORVOL" << QSize(154, 112) << 24;
    QTest::newRow("insulation on upper side") << ":/ID_INS1" << QSize(127, 141) << 24;
    QTest::newRow("insulation on top") << ":/ID_INS2" << QSize(127, 141) << 24;
    QTest::newRow("U-tube") << ":/ID_UTUBE" << QSize(136, 156) << 24;
    QTest::newRow("concentric tubes") << ":/ID_CONCTUBE" << QSize(249, 197) << 24;
    QTest::newRow("ground layers") << ":/ID_GROUNDLAYERS" << QSize(182, 103) << 24;
    QTest::newRow("icon") << ":/ID_ICON" << QSize(32, 32) << 4;
}

// Reads the BMP header itself: QImage would report 32 bits for a 24-bit file.
void TestPictures::bitmap()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, bitsPerPixel);

    QFile file(name);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
    const QByteArray header = file.read(54);
    QCOMPARE(header.left(2), QByteArray("BM"));
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    QCOMPARE(qFromLittleEndian<quint16>(bytes + 28), quint16(bitsPerPixel));
    QCOMPARE(qFromLittleEndian<quint32>(bytes + 30), quint32(0)); // no compression

    const QPixmap pixmap(name);
    QCOMPARE(pixmap.size(), size);
}

void TestPictures::icon()
{
    const QIcon icon(QStringLiteral(":/ID_ICON"));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
