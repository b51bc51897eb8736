#include "fontfit.h"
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
        if (metrics.horizontalAdvance(button->text()) + 8 > button->width())
            return false;
    }
    return true;
}

QString roomText(const QString &text, int width, int height)
{
    return QStringLiteral("\"%1\" in %2 x %3").arg(text).arg(width).arg(height);
}

// The texts of the built window's page and their rooms as fitting sees them.
QSet<QString> roomsOfControls(const WizardWindow &window)
{
    QSet<QString> rooms;
    for (const QGroupBox *frame : window.findChildren<QGroupBox *>()) {
        if (!frame->isVisibleTo(&window))
            continue;
        for (const QLabel *label : frame->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!label->text().isEmpty())
                rooms.insert(roomText(label->text(), label->width(), label->height()));
        }
        for (const QComboBox *list : frame->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly)) {
            const int room = list->width() - list->iconSize().width() - 12;
            for (int i = 0; i < list->count(); ++i)
                rooms.insert(roomText(list->itemText(i), room, -1));
        }
    }
    for (const QPushButton *button :
         window.findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        rooms.insert(roomText(button->text(), button->width() - 8, -1));
    return rooms;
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
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/fitted-font");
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

class tst_FontFit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roomsAreThoseOfTheControls();
    void largestFontThatFits_data();
    void largestFontThatFits();
    void listsMadeOnFirstOpen();
    void cache_data();
    void cache();

private:
    QFont m_platformFont;
};

void tst_FontFit::init()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    m_platformFont = QApplication::font();
}

void tst_FontFit::cleanup()
{
    QApplication::setFont(m_platformFont);
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
}

// The rooms that fitting works out from the layout tables alone are those of
// the controls as built, with every caption each Mode kind shows.
void tst_FontFit::roomsAreThoseOfTheControls()
{
    QSet<QString> shown;
    double dpiX = 0;
    double dpiY = 0;
    int iconWidth = 0;
    for (double mode : Modes) {
        WindowFixture fixture(parameterFileFor(typicalSet(mode, 1)));
        WizardWindow &window = *fixture.window;
        auto *next = qobject_cast<QPushButton *>(window.control(Control::NextButton));
        for (int page = 1; page <= 5; ++page) {
            QCOMPARE(window.pageNumber(), page);
            shown.unite(roomsOfControls(window));
            next->click();
        }
        dpiX = window.logicalDpiX();
        dpiY = window.logicalDpiY();
        iconWidth = window.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &window);
    }
    QSet<QString> fitted;
    for (const TextRoom &room : textRooms(dpiX, dpiY, iconWidth)) {
        if (!room.text.isEmpty())
            fitted.insert(roomText(room.text, room.width, room.height));
    }
    QCOMPARE(QSet<QString>(fitted).subtract(shown), QSet<QString>());
    QCOMPARE(QSet<QString>(shown).subtract(fitted), QSet<QString>());
}

void tst_FontFit::largestFontThatFits_data()
{
    QTest::addColumn<qreal>("platformSize"); // 0: the platform's own
    QTest::addColumn<bool>("cached");        // a second start, from the cache

    QTest::newRow("platform font") << qreal(0) << false;
    QTest::newRow("platform font, cached") << qreal(0) << true;
    QTest::newRow("9 points") << qreal(9) << false;
    QTest::newRow("14 points") << qreal(14) << false;
    QTest::newRow("14 points, cached") << qreal(14) << true;
    QTest::newRow("24 points") << qreal(24) << false;
}

// The window takes the largest font, in half points up to the platform's, at
// which every text of every Mode kind fits the controls as they are built;
// every control has it.
void tst_FontFit::largestFontThatFits()
{
    QFETCH(qreal, platformSize);
    QFETCH(bool, cached);
    if (platformSize > 0)
        QApplication::setFont(withPointSize(m_platformFont, platformSize));
    const QFont platform = QApplication::font();
    if (cached)
        WindowFixture first(parameterFileFor(typicalSet(Modes[0], 1)));

    qreal size = 0;
    bool fitsEveryMode = true;
    bool largerFitsEveryMode = true;
    for (double mode : Modes) {
        WindowFixture fixture(parameterFileFor(typicalSet(mode, 1)));
        const WizardWindow &window = *fixture.window;
        const QFont font = window.font();
        if (size == 0)
            size = font.pointSizeF();
        QCOMPARE(font.pointSizeF(), size);
        for (const QWidget *widget : window.findChildren<QWidget *>()) {
            if (!widget->isWindow())
                QCOMPARE(widget->font(), font);
        }
        fitsEveryMode = fitsEveryMode && shownTextsFit(window, font);
        largerFitsEveryMode =
            largerFitsEveryMode && shownTextsFit(window, withPointSize(font, size + 0.5));
    }
    QVERIFY(size <= platform.pointSizeF());
    QVERIFY(size >= 6);
    if (size > 6)
        QVERIFY(fitsEveryMode);
    if (size < platform.pointSizeF())
        QVERIFY(!largerFitsEveryMode);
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
    QVERIFY(insulation->view()->font().pointSizeF() < 14);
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
    const std::optional<qreal> measured = fittedPointSize(font, rooms);
    QVERIFY(measured);
    // A size no measuring gives, so that an answer from the cache shows.
    const QByteArray planted = QByteArray::number(*measured + 1.5);

    switch (state) {
    case CacheState::None:
        break;
    case CacheState::Earlier:
    case CacheState::OtherFamily:
    case CacheState::OtherDpi:
        QCOMPARE(cachedFittedPointSize(font, rooms, 96, 96), measured);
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
    const std::optional<qreal> size = cachedFittedPointSize(font, rooms, dpi, dpi);
    if (state == CacheState::Earlier)
        QCOMPARE(size, std::optional<qreal>(planted.toDouble()));
    else
        QCOMPARE(size, measured);

    if (state == CacheState::Unwritable) {
        QVERIFY(QFileInfo(cacheFile()).isDir());
        return;
    }
    const QList<QByteArray> lines = readBytes(cacheFile()).trimmed().split('\n');
    QCOMPARE(lines.size(), state == CacheState::OtherDpi ? 2 : 1);
    // Asked again, the cache gives what was measured, or what it held.
    QCOMPARE(cachedFittedPointSize(font, rooms, dpi, dpi), size);
}

QTEST_MAIN(tst_FontFit)
#include "tst_fontfit.moc"
