// The notes after a key: how long the window takes from a key typed into a
// field until the notes are checked again and the open panel has painted
// them, offscreen. Prints the median, the 95th percentile and the slowest.
//   bench_notes [KEYS]

#include "editsession.h"
#include "notespanel.h"
#include "numbertextbox.h"
#include "wizardwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Quorvanel;

namespace {

// A key as the user types it: pressed and let go.
void typeKey(QWidget *target, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

double percentile(std::vector<double> sorted, double fraction)
{
    std::sort(sorted.begin(), sorted.end());
    const std::size_t at = std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())));
    return sorted[at];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(20, std::atoi(argv[1])) : 1000;

    QTemporaryDir work;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.filePath(QStringLiteral("settings")));
    const QString path = work.filePath(QStringLiteral("store.dat"));
    if (!QFile::copy(QStringLiteral(QUORVANEL_EXAMPLES "/detailed-utube-3layers.dat"), path)) {
        std::fprintf(stderr, "cannot copy the example\n");
        return 1;
    }
    EditSession session;
    session.open(QLatin1Char('"') + path + QLatin1Char('"'));
    WizardWindow window(session);
    window.show();
    qobject_cast<QPushButton *>(window.control(Control::NotesButton))->click();
    qobject_cast<QPushButton *>(window.control(Control::NextButton))->click();
    QLineEdit *edit = window.field(Control::CenCenHfDisNTB)->lineEdit();
    edit->setFocus();
    QCoreApplication::processEvents();
    if (!window.notesPanel() || !window.notesPanel()->isVisible()) {
        std::fprintf(stderr, "the notes panel did not open\n");
        return 1;
    }

    // Types 0.045 and back to 0.0255 over and over, so that the notes and
    // the drawing's red legs come and go.
    const QString cycle = QStringLiteral("0.045\b\b\b\b\b0.0255\b\b\b\b\b\b");
    std::vector<double> times;
    std::vector<double> checks; // the key with the notes, before the paint
    times.reserve(std::size_t(keys));
    QElapsedTimer timer;
    for (int i = 0; i < keys + 50; ++i) {
        const QChar c = cycle[i % cycle.size()];
        timer.start();
        if (c == QLatin1Char('\b'))
            typeKey(edit, Qt::Key_Backspace, QString());
        else
            typeKey(edit, c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + (c.unicode() - '0'), QString(c));
        const double checked = double(timer.nsecsElapsed()) / 1e6;
        // What the key made out of date is painted now, as the event loop
        // would paint it next.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (i >= 50) { // the first keys warm the caches
            times.push_back(ms);
            checks.push_back(checked);
        }
    }
    const double p95 = percentile(times, 0.95);
    std::printf("Notes and panel after a key (%d keys, offscreen): median %.3f ms, 95th percentile "
                "%.3f ms, slowest %.3f ms; goal 95th percentile < 2 ms%s\n"
                "  of which the key and the check: median %.3f ms, 95th percentile %.3f ms\n",
                keys, percentile(times, 0.5), p95, percentile(times, 1.0), p95 < 2 ? ", met" : ": MISSED",
                percentile(checks, 0.5), percentile(checks, 0.95));
    window.close();
    session.end();
    return 0;
}
