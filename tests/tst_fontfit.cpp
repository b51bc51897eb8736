#include "fontfit.h"
#include "layouttable.h"
#include "twips.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>

#include <functional>

using namespace Quorvanel;

namespace {

const double Modes[] = {0.15, -12.0, -2.0, -11.0};

// Every text the window shows on a page fits its control at `font`: labels in
// width and height, buttons with their frame, combo items beside the arrow.
bool shownTextsFit(const WizardWindow &window, const QFont &font)
{
    const QFontMetrics metrics(font);
    for (const QGroupBox *frame : window.findChildren<QGroupBox *>()) {
        for (const QLabel *label : frame->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!label->pixmap().isNull())
                continue;
            if (metrics.horizontalAdvance(label->text()) > label->width()
                || metrics.height() > label->height())
                return false;
        }
        for (const QComboBox *list : frame->findChildren<QComboBox *>()) {
            const int room = list->width() - list->iconSize().width() - 12;
            for (int i = 0; i < list->count(); ++i) {
                if (metrics.horizontalAdvance(list->itemText(i)) > room)
                    return false;
            }
        }
    }
    for (const QPushButton *button : window.findChildren<QPushButton *>()) {
        if (metrics.horizontalAdvance(button->accessibleName()) + 8 > button->width())
            return false;
    }
    return true;
}

QFont withPointSize(QFont font, qreal size)
{
    font.setPointSizeF(size);
    return font;
}

// Some small texts and the room they get; at 12 points they need fitting.
std::vector<TextRoom> smallRooms()
{
    return {{QStringLiteral("Storage Thermal Conductivity"), 120, -1},
            {QStringLiteral("kJ/hr m K"), 50, 20}};
}

QString cacheFile()
{
    return layoutScaleCachePath();
}

// The cache file with `change` applied to each field of each line.
void editCache(const std::function<void(QList<QByteArray> &)> &change)
{
    QList<QByteArray> lines = readBytes(cacheFile()).split('\n');
    for (QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        QList<QByteArray> fields = line.split('\t');
        change(fields);
        line = fields.join('\t');
    }
    writeBytes(cacheFile(), lines.join('\n'));
}

} // namespace

// The size of the pages the window shows, which follows the layout's scale.
QSize pagesSize(const WizardWindow &window)
{
    return window.findChild<QWidget *>(QStringLiteral("Pages"))->size();
}

class tst_FontFit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void desktopFontKept_data();
    void desktopFontKept();
    void listsMadeOnFirstOpen();
    void cache_data();
    void cache();
    void hostileCacheEntry_data();
    void hostileCacheEntry();

private:
    QFont m_platformFont;
    QTemporaryDir m_cacheHome;
};

void tst_FontFit::init()
{
    QStandardPaths::setTestModeEnabled(true);
#ifndef Q_OS_WIN
    // A cache folder of this run's own: the test mode's folder is the same for
    // every checkout of the same user, whose suites may run at the same time.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome.path()));
    QStandardPaths::setTestModeEnabled(false);
#endif
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    m_platformFont = QApplication::font();
}

void tst_FontFit::cleanup()
{
    QApplication::setFont(m_platformFont);
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
}

void tst_FontFit::desktopFontKept_data()
{
    QTest::addColumn<qreal>("platformSize"); // 0: the platform's own
    QTest::addColumn<bool>("cached");        // a second start, from the cache

    QTest::newRow("platform font") << qreal(0) << false;
    QTest::newRow("platform font, cached") << qreal(0) << true;
    QTest::newRow("6 points") << qreal(6) << false;
    QTest::newRow("14 points") << qreal(14) << false;
    QTest::newRow("14 points, cached") << qreal(14) << true;
    QTest::newRow("24 points") << qreal(24) << false;
}

// The window keeps the desktop's font, however large, in every control, and
// grows its layout until every text of every Mode kind fits its control; a
// small font leaves the layout as designed.
void tst_FontFit::desktopFontKept()
{
    QFETCH(qreal, platformSize);
    QFETCH(bool, cached);
    if (platformSize > 0)
        QApplication::setFont(withPointSize(m_platformFont, platformSize));
    const QFont platform = QApplication::font();
    if (cached)
        WindowFixture first(parameterFileFor(typicalSet(Modes[0], 1)));

    QSize pages;
    for (double mode : Modes) {
        WindowFixture fixture(parameterFileFor(typicalSet(mode, 1)));
        const WizardWindow &window = *fixture.window;
        QCOMPARE(window.font().pointSizeF(), platform.pointSizeF());
        for (const QWidget *widget : window.findChildren<QWidget *>()) {
            if (!widget->isWindow())
                QCOMPARE(widget->font().pointSizeF(), platform.pointSizeF());
        }
        QVERIFY(shownTextsFit(window, platform));
        if (pages.isEmpty())
            pages = pagesSize(window);
        QCOMPARE(pagesSize(window), pages);
    }
    // Never smaller than designed.
    QVERIFY(pages.width() >= twipsToPixelsX(ClientWidth, nullptr));
    QVERIFY(pages.height() >= twipsToPixelsY(ClientHeight, nullptr));
    if (platformSize == 6)
        QCOMPARE(pages.height(), twipsToPixelsY(ClientHeight, nullptr));
}

// A combo box makes its list when it is first opened, in the window's font.
void tst_FontFit::listsMadeOnFirstOpen()
{
    QApplication::setFont(withPointSize(m_platformFont, 14));
    WindowFixture fixture(parameterFileFor(typicalSet(Modes[0], 1)));
    QVERIFY(fixture.show());
    const auto lists = fixture.window->findChildren<QComboBox *>();
    QVERIFY(!lists.isEmpty());
    for (const QComboBox *list : lists)
        QVERIFY2(list->findChildren<QFrame *>().isEmpty(), qPrintable(list->objectName()));

    QComboBox *insulation = fixture.window->combo(Control::InsulIndCB);
    insulation->showPopup();
    QTRY_VERIFY(insulation->view()->isVisible());
    QCOMPARE(insulation->view()->font(), fixture.window->font());
    QCOMPARE(insulation->view()->font().pointSizeF(), 14.0);
    insulation->hidePopup();
}

enum class CacheState { None, Earlier, OtherFamily, Garbage, OtherDpi, Unwritable };
Q_DECLARE_METATYPE(CacheState)

void tst_FontFit::cache_data()
{
    QTest::addColumn<CacheState>("state");

    QTest::newRow("first start") << CacheState::None;
    QTest::newRow("same start again") << CacheState::Earlier;
    QTest::newRow("fonts changed since") << CacheState::OtherFamily;
    QTest::newRow("unreadable entries") << CacheState::Garbage;
    QTest::newRow("other DPI") << CacheState::OtherDpi;
    QTest::newRow("cache cannot be written") << CacheState::Unwritable;
}

// A start like an earlier one takes the size from the cache without
// measuring; anything else measures, and a cache it cannot use or write
// changes nothing but the time.
void tst_FontFit::cache()
{
    QFETCH(CacheState, state);
    const QFont font = withPointSize(m_platformFont, 12);
    const std::vector<TextRoom> rooms = smallRooms();
    const double measured = layoutScale(font, rooms);
    QVERIFY(measured > 1);
    // A scale no measuring gives, so that an answer from the cache shows.
    const QByteArray planted = QByteArray::number(measured + 1.5);

    switch (state) {
    case CacheState::None:
        break;
    case CacheState::Earlier:
    case CacheState::OtherFamily:
    case CacheState::OtherDpi:
        QCOMPARE(cachedLayoutScale(font, rooms, 96, 96), measured);
        editCache([&](QList<QByteArray> &fields) {
            QCOMPARE(fields.size(), 3);
            fields[1] = planted;
            if (state == CacheState::OtherFamily)
                fields[2] = "A family no longer installed";
        });
        break;
    case CacheState::Garbage:
        QVERIFY(QDir().mkpath(QFileInfo(cacheFile()).absolutePath()));
        writeBytes(cacheFile(), "\x01\x02 not\tan\tentry\t\n\t\t\n" + QByteArray(300, '\xff'));
        break;
    case CacheState::Unwritable:
        QVERIFY(QDir().mkpath(QFileInfo(cacheFile()).absolutePath()));
        QVERIFY(QDir().mkpath(cacheFile() + QStringLiteral("/a folder where the file goes")));
        break;
    }

    const double dpi = state == CacheState::OtherDpi ? 144 : 96;
    const double scale = cachedLayoutScale(font, rooms, dpi, dpi);
    if (state == CacheState::Earlier)
        QCOMPARE(scale, planted.toDouble());
    else if (state != CacheState::OtherDpi)
        QCOMPARE(scale, measured);

    if (state == CacheState::Unwritable) {
        QVERIFY(QFileInfo(cacheFile()).isDir());
        return;
    }
    const QList<QByteArray> lines = readBytes(cacheFile()).trimmed().split('\n');
    QCOMPARE(lines.size(), state == CacheState::OtherDpi ? 2 : 1);
    // Asked again, the cache gives what was measured, or what it held.
    QCOMPARE(cachedLayoutScale(font, rooms, dpi, dpi), scale);
}

void tst_FontFit::hostileCacheEntry_data()
{
    QTest::addColumn<QByteArray>("entry"); // the scale the cache holds for this start
    QTest::addColumn<int>("size");         // bytes the file is padded to; 0: not padded

    QTest::newRow("40") << QByteArray("40") << 0;
    QTest::newRow("nan") << QByteArray("nan") << 0;
    QTest::newRow("inf") << QByteArray("inf") << 0;
    QTest::newRow("1e300") << QByteArray("1e300") << 0;
    QTest::newRow("0.5") << QByteArray("0.5") << 0;
    QTest::newRow("garbage") << QByteArray("\x01zz\xff") << 0;
    QTest::newRow("10 MB file") << QByteArray("1.75") << 10 * 1024 * 1024;
}

// An entry that is no sane scale, or a cache file far too large to be one,
// neither hides the window nor its text: the window opens as with no cache,
// and the cache holds a fresh entry.
void tst_FontFit::hostileCacheEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, size);
    const QByteArray file = parameterFileFor(typicalSet(Modes[0], 1));
    QSize normal;
    {
        WindowFixture first(file);
        normal = pagesSize(*first.window);
    }
    const QByteArray fresh = readBytes(cacheFile());
    editCache([&](QList<QByteArray> &fields) { fields[1] = entry; });
    if (size > 0) {
        QByteArray padded = readBytes(cacheFile());
        padded += QByteArray(size - padded.size(), '#');
        writeBytes(cacheFile(), padded);
    }

    WindowFixture fixture(file);
    QVERIFY(fixture.show());
    QCOMPARE(fixture.window->font(), QApplication::font());
    QCOMPARE(pagesSize(*fixture.window), normal);
    QCOMPARE(readBytes(cacheFile()), fresh);
}

QTEST_MAIN(tst_FontFit)
#include "tst_fontfit.moc"
