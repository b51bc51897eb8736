// Renders every page of the window, the notes panel and its drawings to PNG
// files, for the README and for a look at captions, pictures and scales:
// quorvanel-screenshots OUTPUT_DIR EXAMPLES_DIR

#include "drawings.h"
#include "editsession.h"
#include "messages.h"
#include "parameterfile.h"
#include "runtimeerror.h"
#include "selectcombo.h"
#include "wizardwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Quorvanel;

namespace {

// One picture of the window: the example to open, how far to press Next, and whether another
// insulation entry is picked before the window is grabbed.
struct Shot
{
    const char *file;     // PNG name
    const char *example;  // parameter file it shows
    int page;
    // Index 0 is a real entry and -1 means no entry in a combo box, so neither could stand for
    // leaving the list alone.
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

// Files for the notes panel: the examples as they are, and broken copies,
// each value given as NAME=VALUE.
struct Variant
{
    const char *name;
    const char *example;
    // Slots a row does not fill are null, and variantSet skips them.
    const char *edits[3];
};

const Variant Variants[] = {
    {"specified-2layers", "specified-2layers.dat", {}},
    {"specified-fileres", "specified-fileres.dat", {}},
    {"detailed-utube-3layers", "detailed-utube-3layers.dat", {}},
    {"detailed-concentric-4layers", "detailed-concentric-4layers.dat", {}},
    {"detailed-utube-1layer", "detailed-utube-1layer.dat", {}},
    {"broken-leg-outside", "detailed-utube-3layers.dat", {"CenCenHfDis=0.045", "LayerThick.3=30"}},
    {"broken-legs-overlap", "detailed-utube-3layers.dat", {"Mode=-3", "StorThermCond=1.5"}},
    {"broken-concentric", "detailed-concentric-4layers.dat", {"InRadOutPipe=0.08", "InRadInPipe=0.021"}},
    {"broken-header", "specified-2layers.dat", {"HeaderDepth=105"}},
};

// In the order of Drawings: renderDrawings takes the name at the drawing's index, so a drawing
// added there needs its name here at the same place.
const char *const DrawingFiles[] = {"cross-section", "vertical-section", "layer-column"};

// Reads the example and applies the edits in memory. `original` gets the bytes as they are on
// disk, which renderPanel hands to writeBackBytes together with the edited set. A file that cannot
// be opened throws, and main counts it as a failure.
ParameterSet variantSet(const Variant &variant, const QDir &examples, QByteArray *original)
{
    QFile file(examples.filePath(QLatin1String(variant.example)));
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(RuntimeError::FileNotFound, file.fileName());
    *original = file.readAll();
    ParameterSet set;
    QByteArray backup;
    readParameters(*original, set, backup, file.fileName());
    for (const char *edit : variant.edits) {
        if (!edit)
            continue;
        const QString text = QLatin1String(edit);
        const QString name = text.section(QLatin1Char('='), 0, 0);
        const double value = text.section(QLatin1Char('='), 1).toDouble();
        // A plain parameter name is tried first. Otherwise the part before the dot names a layer
        // array and the part after it the layer, counted from 1: "LayerThick.3=30" puts 30 into
        // element 2. The layer must be one that the example holds, as the index is used unchecked.
        if (const ParamInfo *info = paramByName(name))
            setValue(set, info->param, value);
        else if (const LayerArray *array = layerArrayByName(name.section(QLatin1Char('.'), 0, 0)))
            (set.*array->values)[size_t(name.section(QLatin1Char('.'), 1).toInt() - 1)] = value;
    }
    return set;
}

// Each drawing alone, at the size the panel gives it on a 96 dpi screen.
bool renderDrawings(const Variant &variant, const QDir &examples, const QDir &output)
{
    QByteArray original;
    const ParameterSet set = variantSet(variant, examples, &original);
    const ModeKind kind = kindOf(set.Mode);
    const std::vector<Note> notes = checkValues(set, kind);
    bool saved = true;
    for (std::size_t i = 0; i < std::size(Drawings); ++i) {
        // The drawing gets a margin of 4 pixels on each side: 4 + 252 + 4 = 260 across and 4 + 272
        // + 4 = 280 down.
        QImage image(260, 280, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawDrawing(Drawings[i], painter, QRectF(4, 4, 252, 272), set, kind, notes);
        painter.end();
        // The save stands before the &&, so the remaining drawings are still written after one has
        // failed, while the result stays false.
        saved = image.save(output.filePath(QStringLiteral("drawing-%1-%2.png")
                                               .arg(QLatin1String(variant.name), QLatin1String(DrawingFiles[i]))))
                && saved;
    }
    return saved;
}

// The window with its notes panel open, on page 2 of the variant.
bool renderPanel(const Variant &variant, const QDir &examples, const QDir &output, const QTemporaryDir &work)
{
    QByteArray original;
    const ParameterSet set = variantSet(variant, examples, &original);
    const QString path = work.filePath(QStringLiteral("store.dat"));
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeBackBytes(original, set, path)) < 0)
        return false;
    // Closing puts the buffered bytes on disk before the session opens the same path.
    file.close();
    // main has pointed this scope at the temporary folder, so the values set here do not reach the
    // user's own settings.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvanel"), QStringLiteral("Quorvanel"));
    settings.setValue(QStringLiteral("Settings/NotesPanel"), QStringLiteral("1"));
    settings.sync();
    EditSession session;
    session.open(QLatin1Char('"') + path + QLatin1Char('"'));
    WizardWindow window(session);
    window.show();
    // One press of Next leads from page 1 to page 2.
    qobject_cast<QPushButton *>(window.control(Control::NextButton))->click();
    QCoreApplication::processEvents();
    const bool saved = window.grab().save(output.filePath(QStringLiteral("panel-%1.png").arg(QLatin1String(variant.name))));
    window.close();
    // Done after the close, so that nothing the window may store while closing overrides it, and
    // the next variant starts from the same values.
    settings.setValue(QStringLiteral("Settings/NotesPanel"), QStringLiteral("0"));
    settings.setValue(QStringLiteral("Settings/MainWidth"), QStringLiteral("8550"));
    settings.sync();
    return saved;
}

// Works on a copy, so the example itself stays as it is. The result is false when the copy or the
// picture cannot be written; a run-time error passes through to main.
bool render(const Shot &shot, const QDir &examples, const QDir &output, const QTemporaryDir &work)
{
    const QString path = work.filePath(QStringLiteral("store.dat"));
    // QFile::copy does not overwrite, so the file of the picture before must be gone first.
    QFile::remove(path);
    if (!QFile::copy(examples.filePath(QLatin1String(shot.example)), path))
        return false;
    EditSession session;
    session.open(QLatin1Char('"') + path + QLatin1Char('"'));

    WizardWindow window(session);
    window.show();
    // Page 4, for example, takes three presses. The guard ends the loop after five, even if a page
    // cannot be left.
    for (int guard = 0; guard < 5 && window.pageNumber() < shot.page; ++guard)
        qobject_cast<QPushButton *>(window.control(Control::NextButton))->click();
    if (shot.insulation != -2)
        window.combo(Control::InsulIndCB)->setSelectedIndex(shot.insulation);
    // Lets pending layout and paint events run, so the picture shows the page and the insulation
    // just chosen.
    QCoreApplication::processEvents();
    const bool saved = window.grab().save(output.filePath(QLatin1String(shot.file)));
    window.close();
    return saved;
}

} // namespace

// Returns 0 when every picture was written, 1 when at least one failed and 2 for a wrong call. A
// failure is reported and counted, and the loops go on with the next picture.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // The program's own name counts as an argument, so two folders make three.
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
    // Has to come before the first QSettings object is made, since objects that already exist keep
    // their path.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.filePath(QStringLiteral("settings")));
    // The first start's size, which shows the whole of every page.
    Messages::setHandler([&err](QWidget *, const QString &text, QMessageBox::Icon) {
        // Messages go to the error output, so that a run needs nobody to answer them.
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
    for (const Variant &variant : Variants) {
        try {
            // When a drawing fails, the panel of that variant is not tried, and the two together
            // count as one failure.
            if (!renderDrawings(variant, examples, output) || !renderPanel(variant, examples, output, work)) {
                err << "could not write the drawings of " << variant.name << '\n';
                ++failed;
            }
        } catch (const RuntimeError &error) {
            err << variant.example << ": " << error.message() << '\n';
            ++failed;
        }
    }
    err << "screenshots in " << QDir::toNativeSeparators(output.absolutePath()) << '\n';
    return failed == 0 ? 0 : 1;
}
