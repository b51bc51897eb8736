// Renders every page of the window to PNG files, for the README and for a
// look at captions and pictures: quorvanel-screenshots OUTPUT_DIR EXAMPLES_DIR

#include "editsession.h"
#include "messages.h"
#include "runtimeerror.h"
#include "selectcombo.h"
#include "wizardwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Quorvanel;

namespace {

struct Shot
{
    const char *file;     // PNG name
    const char *example;  // parameter file it shows
    int page;
    int insulation;       // InsulIndCB index picked, -2 to leave it
};

const Shot Shots[] = {
    {"page1-storage-volume.png", "specified-2layers.dat", 1, -2},
    {"page1-no-insulation.png", "specified-2layers.dat", 1, 0},
    {"page1-insulation-on-top.png", "specified-2layers.dat", 1, 2},
    {"page2-resistance.png", "specified-2layers.dat", 2, -2},
    {"page2-resistances-from-file.png", "specified-fileres.dat", 2, -2},
    {"page2-u-tubes.png", "detailed-utube-3layers.dat", 2, -2},
    {"page2-concentric.png", "detailed-concentric-4layers.dat", 2, -2},
    {"page3-thermal-profile.png", "specified-2layers.dat", 3, -2},
    {"page4-ground-layer.png", "detailed-concentric-4layers.dat", 4, -2},
    {"page5-input-initializations.png", "specified-2layers.dat", 5, -2},
};

bool render(const Shot &shot, const QDir &examples, const QDir &output, const QTemporaryDir &work)
{
    const QString path = work.filePath(QStringLiteral("store.dat"));
    QFile::remove(path);
    if (!QFile::copy(examples.filePath(QLatin1String(shot.example)), path))
        return false;
    EditSession session;
    session.open(QLatin1Char('"') + path + QLatin1Char('"'));

    WizardWindow window(session);
    window.show();
    for (int guard = 0; guard < 5 && window.pageNumber() < shot.page; ++guard)
        qobject_cast<QPushButton *>(window.control(Control::NextButton))->click();
    if (shot.insulation != -2)
        window.combo(Control::InsulIndCB)->setSelectedIndex(shot.insulation);
    QCoreApplication::processEvents();
    const bool saved = window.grab().save(output.filePath(QLatin1String(shot.file)));
    window.close();
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: quorvanel-screenshots OUTPUT_DIR EXAMPLES_DIR\n";
        return 2;
    }
    const QDir output(args[1]);
    const QDir examples(args[2]);
    QDir().mkpath(output.path());

    // Never the user's own remembered geometry.
    QTemporaryDir work;
    // Files, never the registry.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.filePath(QStringLiteral("settings")));
    // The first start's size, which shows the whole of every page.
    Messages::setHandler([&err](QWidget *, const QString &text, QMessageBox::Icon) {
        err << "message: " << text << '\n';
    });

    int failed = 0;
    for (const Shot &shot : Shots) {
        try {
            if (!render(shot, examples, output, work)) {
                err << "could not write " << shot.file << '\n';
                ++failed;
            }
        } catch (const RuntimeError &error) {
            err << shot.example << ": " << error.message() << '\n';
            ++failed;
        }
    }
    err << "screenshots in " << QDir::toNativeSeparators(output.absolutePath()) << '\n';
    return failed == 0 ? 0 : 1;
}
