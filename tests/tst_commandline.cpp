#include "commandline.h"
#include "errorreport.h"
#include "runtimeerror.h"
#include "asnobody.h"
#include "filebytes.h"
#include "runcli.h"
#include "windowfixture.h"
#include "moderules.h"
#include "parameterfile.h"
#include "parameterset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Quorvanel;

namespace {

QByteArray exampleBytes(const QString &name)
{
    return readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/") + name);
}

// --print's lines by name: value, unit and line number.
QMap<QString, QStringList> printed(const QString &out)
{
    QMap<QString, QStringList> entries;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList fields = line.split(QLatin1Char('\t'));
        const QString name = fields.takeFirst();
        entries.insert(name, fields);
    }
    return entries;
}

// The arguments with %1 replaced by `path`.
QStringList withFile(QStringList arguments, const QString &path)
{
    for (QString &argument : arguments)
        argument.replace(QLatin1String("%1"), path);
    return arguments;
}

} // namespace

// What a program wrote to the console, with LF line ends. The programs end
// their lines as text files on their platform do: CR LF on Windows, LF
// elsewhere; a line end of the other kind is kept, so that it fails.
QString consoleText(QByteArray bytes)
{
#ifdef Q_OS_WIN
    bytes.replace("\r\n", "\n");
#endif
    return QString::fromUtf8(bytes);
}

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readOnlyCommands_data();
    void readOnlyCommands();
    void checkNotes_data();
    void checkNotes();
    void setThenPrint_data();
    void setThenPrint();
    void setWritesBackLikeTheWizard();
    void spacingEditsAsInTheWindow_data();
    void spacingEditsAsInTheWindow();
    void descriptionsKept_data();
    void descriptionsKept();
    void layerDescriptionsKept();
    void refusals_data();
    void refusals();
    void usage_data();
    void usage();
    void helpAndVersion();
    void layerCountThereAndBack_data();
    void layerCountThereAndBack();
    void truncatedFile();
    void readFailures_data();
    void readFailures();
    void writeBackFailure();
    void earlierBackupKept_data();
    void earlierBackupKept();
    void startUpErrorShowsBox_data();
    void startUpErrorShowsBox();
    void realExecutable_data();
    void realExecutable();
    void hostStartOpensWizard();

private:
    QString copyExample(const QString &name);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// "NAME:N" copies the first N lines of NAME, a file cut short.
QString TestCommandLine::copyExample(const QString &name)
{
    const QString example = name.section(QLatin1Char(':'), 0, 0);
    const QString path = m_dir->filePath(example);
    QByteArray bytes = exampleBytes(example);
    if (name.contains(QLatin1Char(':')))
        bytes = bytes.split('\n').mid(0, name.section(QLatin1Char(':'), 1).toInt()).join('\n') + '\n';
    writeBytes(path, bytes);
    return path;
}

void TestCommandLine::readOnlyCommands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("layers");
    QTest::addColumn<QStringList>("probes"); // name, value, unit and line (from 1) as printed

    QTest::newRow("specified") << "specified-2layers.dat" << 2
        << QStringList{"BoreDepth\t100\tm\t20", "Mode\t0.15\tK h m/kJ\t29",
                       "PipePipeHtTrans\t5\t\t30", "InsulInd\t1\t\t33",
                       "OutRadUTube\t0\tm\t-", "NumGrndLayer\t2\t\t48",
                       "LayerThermCond.1\t7.2\tkJ/hr m K\t49", "LayerThermCond.2\t9\tkJ/hr m K\t52",
                       "LayerThick.2\t80\tm\t54", "BoreSpace\t3.46840918098559\tm\t-"};
    QTest::newRow("file resistance") << "specified-fileres.dat" << 1
        << QStringList{"Mode\t-12\t\t29", "PipePipeHtTrans\t-3\t\t30",
                       "LayerThermCond.1\t8.64\tkJ/hr m K\t49"};
    QTest::newRow("U-tube") << "detailed-utube-3layers.dat" << 3
        << QStringList{"OutRadUTube\t0.016\tm\t30", "InRadOutPipe\t0\tm\t-",
                       "PipePipeHtTrans\t0\t\t39", "InsulInd\t0\t\t42", "NumGrndLayer\t3\t\t57",
                       "LayerHtCap.3\t2500\tkJ/m3 K\t65", "Mode\t-2\t\t29"};
    QTest::newRow("concentric") << "detailed-concentric-4layers.dat" << 4
        << QStringList{"OutRadInPipe\t0.02\tm\t30", "InRadOutPipe\t0.04\tm\t32",
                       "OutRadUTube\t0\tm\t-", "LayerThick.4\t75\tm\t69", "Mode\t-11\t\t29",
                       "BoreSpace\t3.03956151533412\tm\t-"};
    QTest::newRow("one layer") << "detailed-utube-1layer.dat" << 1
        << QStringList{"StorageVolume\t9600\tm3\t19", "LayerThick.1\t60\tm\t60"};
}

// --print, --print --json and --check read the file and leave the folder as it was.
void TestCommandLine::readOnlyCommands()
{
    QFETCH(QString, name);
    QFETCH(int, layers);
    QFETCH(QStringList, probes);
    const QString path = copyExample(name);
    const auto before = folderState(m_dir->path());

    const Result text = runCli({"--print", path});
    QCOMPARE(text.code, 0);
    QCOMPARE(text.err, QString());
    const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // BoreSpace, derived, follows StorageVolume.
    QCOMPARE(lines.size(), ParamCount + 1 + 3 * layers);
    for (const QString &probe : probes)
        QVERIFY2(lines.contains(probe), qPrintable(probe));
    QCOMPARE(folderState(m_dir->path()), before);

    const Result json = runCli({"--print", "--json", path});
    QCOMPARE(json.code, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value("file").toString(), path);
    const QJsonObject parameters = root.value("parameters").toObject();
    const QJsonArray layerArray = root.value("layers").toArray();
    QCOMPARE(parameters.size(), ParamCount + 1);
    QCOMPARE(layerArray.size(), layers);
    // The JSON holds what the text holds.
    for (const auto &[printedName, fields] : printed(text.out).asKeyValueRange()) {
        const QStringList parts = printedName.split(QLatin1Char('.'));
        const QJsonObject entry = parts.size() == 1
            ? parameters.value(parts[0]).toObject()
            : layerArray.at(parts[1].toInt() - 1).toObject().value(parts[0]).toObject();
        QCOMPARE(entry.value("value").toDouble(), fields[0].toDouble());
        QCOMPARE(entry.value("unit").toString(), fields[1]);
        QCOMPARE(entry.value("line").isNull() ? QStringLiteral("-")
                                              : QString::number(entry.value("line").toInt()),
                 fields[2]);
    }
    QCOMPARE(folderState(m_dir->path()), before);

    const Result check = runCli({"--check", path});
    QCOMPARE(check.code, 0);
    QCOMPARE(check.out + check.err, QString());
    QCOMPARE(folderState(m_dir->path()), before);
}

void TestCommandLine::checkNotes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("assignments"); // made with --set first
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<int>("strictCode");

    QTest::newRow("sound file") << "detailed-concentric-4layers.dat" << QStringList{} << QStringList{} << 0;
    QTest::newRow("unusual only") << "specified-fileres.dat" << QStringList{"NumBoreSeries=6"}
                                  << QStringList{"series-not-divisor"} << 0;
    QTest::newRow("impossible and unusual") << "detailed-utube-3layers.dat"
        << QStringList{"CenCenHfDis=0.045", "StorThermCond=1.5", "LayerThick.3=40"}
        << QStringList{"pipe-outside-borehole", "layers-short", "looks-like-watts"} << 3;
    QTest::newRow("layer and spacing") << "detailed-utube-1layer.dat"
        << QStringList{"LayerHtCap.1=0", "BoreSpace=0.1"}
        << QStringList{"spacing-below-diameter", "layer-empty"} << 3;
    // The values a short file lacks read as 0 and give no note.
    QTest::newRow("one line") << "specified-2layers.dat:1" << QStringList{} << QStringList{} << 0;
    QTest::newRow("ends before the fluid") << "detailed-utube-3layers.dat:39"
        << QStringList{"NumBoreSeries=5"} << QStringList{"series-not-divisor"} << 0;
}

// --check reads, then prints the notes; --strict fails only on an impossible
// one; --json gives the same notes, fields named as --print names them, and
// the derived values that --print --json gives too.
void TestCommandLine::checkNotes()
{
    QFETCH(QString, name);
    QFETCH(QStringList, assignments);
    QFETCH(QStringList, rules);
    QFETCH(int, strictCode);
    const QString path = copyExample(name);
    if (!assignments.isEmpty()) {
        QStringList arguments;
        for (const QString &assignment : assignments)
            arguments << "--set" << assignment;
        QCOMPARE(runCli(arguments << path).code, 0);
    }
    const QByteArray bytes = readBytes(path);
    const auto before = folderState(m_dir->path());

    const Result text = runCli({"--check", path});
    QCOMPARE(text.code, 0);
    QCOMPARE(text.err, QString());
    QStringList lines = text.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), rules.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(lines[i].startsWith("note: " + rules[i] + ": "), qPrintable(lines[i]));

    const Result strict = runCli({"--check", "--strict", path});
    QCOMPARE(strict.code, strictCode);
    QCOMPARE(strict.out, text.out);

    const Result json = runCli({"--check", "--json", path});
    QCOMPARE(json.code, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray notes = root.value("notes").toArray();
    QCOMPARE(notes.size(), rules.size());
    const QMap<QString, QStringList> names = printed(runCli({"--print", path}).out);
    for (int i = 0; i < notes.size(); ++i) {
        const QJsonObject note = notes.at(i).toObject();
        QCOMPARE(note.value("rule").toString(), rules[i]);
        QCOMPARE("note: " + rules[i] + ": " + note.value("message").toString(), lines[i]);
        const bool impossible = note.value("kind").toString() == "impossible";
        QVERIFY(impossible || note.value("kind").toString() == "unusual");
        if (impossible)
            QCOMPARE(strictCode, CommandLine::ImpossibleNotes);
        const QJsonArray fields = note.value("fields").toArray();
        QVERIFY(!fields.isEmpty());
        for (const QJsonValue &field : fields)
            QVERIFY2(names.contains(field.toString()), qPrintable(field.toString()));
    }
    const QJsonObject derived = root.value("derived").toObject();
    // A value the file lacks gives no derived value, and no SI equivalent.
    if (names.value("BoreDepth").value(3) == QLatin1String("missing")) {
        QVERIFY(!derived.contains("StorageHeight"));
        QVERIFY(!derived.contains("BoreSpacing"));
        QVERIFY(!derived.value("si").toObject().contains("StorThermCond"));
    } else {
        QCOMPARE(derived.value("StorageHeight").toObject().value("value").toDouble(),
                 names.value("BoreDepth").value(0).toDouble());
        QCOMPARE(derived.value("BoreSpacing").toObject().value("value").toDouble(),
                 names.value("BoreSpace").value(0).toDouble());
        QCOMPARE(derived.value("si").toObject().value("StorThermCond").toObject().value("unit").toString(),
                 QStringLiteral("W/(m\u00b7K)"));
    }
    const QJsonObject printJson = QJsonDocument::fromJson(runCli({"--print", "--json", path}).out.toUtf8()).object();
    QCOMPARE(printJson.value("derived").toObject(), derived);

    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(folderState(m_dir->path()), before);
}

void TestCommandLine::setThenPrint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QStringList>("expected"); // name=value as --print then shows it

    const QString specified = "specified-2layers.dat";
    const QString utube = "detailed-utube-3layers.dat";
    // A new depth keeps the spacing, so the volume grows with it.
    QTest::newRow("real") << specified << QStringList{"BoreDepth=120"}
                          << QStringList{"BoreDepth=120", "StorageVolume=60000"};
    QTest::newRow("several, the last one wins")
        << specified << QStringList{"BoreDepth=120", "HeaderDepth=2.25", "BoreDepth=130"}
        << QStringList{"BoreDepth=130", "HeaderDepth=2.25", "StorageVolume=65000"};
    QTest::newRow("integers round half to even")
        << specified << QStringList{"NumBore=48.5", "NumRad=3.5"}
        << QStringList{"NumBore=48", "NumRad=4"};
    QTest::newRow("limits are taken")
        << specified
        << QStringList{"NumSimYr=100", "PrePhase=0", "AirTempPhase=-365", "InsFrac=1",
                       "NumGrndLayer=10"}
        << QStringList{"NumSimYr=100", "PrePhase=0", "AirTempPhase=-365", "InsFrac=1",
                       "NumGrndLayer=10"};
    QTest::newRow("exponent and blanks")
        << specified << QStringList{"BoreDepth=1.2E2", "HeaderDepth= 2 "}
        << QStringList{"BoreDepth=120", "HeaderDepth=2", "StorageVolume=60000"};
    QTest::newRow("long value cut to the value field")
        << specified << QStringList{"BoreDepth=123.456789012"}
        << QStringList{"BoreDepth=123.456789", "StorageVolume=61728.3945"};
    QTest::newRow("layer value") << specified << QStringList{"LayerThick.2=12.5"}
                                 << QStringList{"LayerThick.2=12.5", "LayerThick.1=20"};
    QTest::newRow("new layers are zero")
        << specified << QStringList{"LayerThick.4=5", "NumGrndLayer=4"}
        << QStringList{"NumGrndLayer=4", "LayerThick.2=80", "LayerThermCond.3=0",
                       "LayerThick.3=0", "LayerHtCap.4=0", "LayerThick.4=5"};
    QTest::newRow("fewer layers keep the first")
        << utube << QStringList{"NumGrndLayer=1"}
        << QStringList{"NumGrndLayer=1", "LayerThick.1=15", "LayerHtCap.1=1900"};
    QTest::newRow("resistance Mode") << specified << QStringList{"Mode=0"} << QStringList{"Mode=0"};
    QTest::newRow("pipe-to-pipe sign") << specified << QStringList{"PipePipeHtTrans=-3"}
                                       << QStringList{"PipePipeHtTrans=-3"};
    QTest::newRow("choices") << specified << QStringList{"CircSwitch=-1", "InsulInd=0"}
                             << QStringList{"CircSwitch=-1", "InsulInd=0"};
    QTest::newRow("storage volume") << specified << QStringList{"StorageVolume=60000"}
                                    << QStringList{"StorageVolume=60000", "NumBore=48",
                                                   "BoreSpace=3.79945189416765"};
    QTest::newRow("U-tube count") << utube << QStringList{"Mode=-10"} << QStringList{"Mode=-10"};
    QTest::newRow("U-tube count below one")
        << utube << QStringList{"Mode=-0.5"} << QStringList{"Mode=-0.5"};
    QTest::newRow("hidden pipe-to-pipe field")
        << utube << QStringList{"PipePipeHtTrans=-7", "OutRadUTube=0.02"}
        << QStringList{"PipePipeHtTrans=-7", "OutRadUTube=0.02"};
    QTest::newRow("assignment number") << "specified-fileres.dat" << QStringList{"Mode=-40"}
                                       << QStringList{"Mode=-40"};
    QTest::newRow("concentric trio") << "detailed-concentric-4layers.dat"
                                     << QStringList{"InRadOutPipe=0.05"}
                                     << QStringList{"InRadOutPipe=0.05", "Mode=-11"};
}

void TestCommandLine::setThenPrint()
{
    QFETCH(QString, name);
    QFETCH(QStringList, assignments);
    QFETCH(QStringList, expected);
    const QString path = copyExample(name);
    const QMap<QString, QStringList> before = printed(runCli({"--print", path}).out);

    QStringList arguments;
    for (const QString &assignment : assignments)
        arguments << "--set" << assignment;
    const Result set = runCli(arguments << path);
    QCOMPARE(set.code, 0);
    QCOMPARE(set.out + set.err, QString());
    QCOMPARE(folderState(m_dir->path()).keys(), QStringList{name});

    QMap<QString, QStringList> after = printed(runCli({"--print", path}).out);
    for (const QString &change : expected) {
        const QStringList parts = change.split(QLatin1Char('='));
        QVERIFY2(after.contains(parts[0]), qPrintable(parts[0]));
        QCOMPARE(after.take(parts[0]).value(0), parts[1]);
    }
    // Everything else is as it was.
    for (const auto &[other, fields] : after.asKeyValueRange()) {
        const QString prefix = other + QLatin1Char('=');
        const bool named = std::any_of(assignments.begin(), assignments.end(),
                                       [&prefix](const QString &a) { return a.startsWith(prefix); });
        if (!named && before.contains(other))
            QCOMPARE(fields, before.value(other));
    }
}

void TestCommandLine::setWritesBackLikeTheWizard()
{
    const QString path = copyExample(QStringLiteral("detailed-utube-3layers.dat"));
    const QByteArray original = readBytes(path);
    ParameterSet set;
    QByteArray backup;
    readParameters(original, set, backup, path);
    set.RefFlow = 510.5;
    set.LayerHtCap[1] = 2300;

    QCOMPARE(runCli({"--set", "RefFlow=510.5", "--set", "LayerHtCap.2=2300", path}).code, 0);
    QCOMPARE(readBytes(path), writeBackBytes(backup, set, path));
}

void TestCommandLine::spacingEditsAsInTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("storageVolume"); // given as well: the window cannot give it

    for (const char *name : {"specified-2layers.dat", "detailed-utube-3layers.dat"}) {
        const auto row = [name](const char *what) -> QTestData & { return QTest::addRow("%s, %s", name, what); };
        row("NumBore") << name << QStringList{"NumBore=60"} << "";
        row("BoreDepth") << name << QStringList{"BoreDepth=120"} << "";
        row("BoreSpace") << name << QStringList{"BoreSpace=4.25"} << "";
        row("NumBore and BoreDepth") << name << QStringList{"NumBore=60", "BoreDepth=87.5"} << "";
        row("all three") << name << QStringList{"BoreSpace=4.25", "NumBore=60", "BoreDepth=87.5"} << "";
        row("StorageVolume alone") << name << QStringList{} << "60000";
        row("StorageVolume wins") << name << QStringList{"NumBore=60", "BoreDepth=87.5", "BoreSpace=4.25"}
                                  << "61234.5";
    }
}

// --set writes what the window writes for the same edit; a StorageVolume
// given as well is written as given.
void TestCommandLine::spacingEditsAsInTheWindow()
{
    QFETCH(QString, name);
    QFETCH(QStringList, assignments);
    QFETCH(QString, storageVolume);

    QByteArray fromWindow;
    {
        WindowFixture fixture(exampleBytes(name), name);
        QVERIFY(fixture.show());
        for (const QString &assignment : assignments) {
            const QStringList parts = assignment.split(QLatin1Char('='));
            fixture.type(controlNamed(parts[0] + QLatin1String("NTB")), parts[1]);
        }
        fixture.click(Control::CompleteButton);
        QVERIFY(!fixture.window->isVisible());
        fromWindow = fixture.fileBytes();
    }
    const int volumeLine = lineOf(Param::StorageVolume, parseReal(valueField(exampleBytes(name).split('\n')[27])));
    if (!storageVolume.isEmpty()) {
        QList<QByteArray> lines = fromWindow.split('\n');
        lines[volumeLine] = valueLineText(storageVolume.toDouble(), lines[volumeLine].chopped(1)) + '\r';
        fromWindow = lines.join('\n');
        assignments.append(QStringLiteral("StorageVolume=") + storageVolume);
    }

    const QString path = copyExample(name);
    QStringList arguments;
    for (const QString &assignment : std::as_const(assignments))
        arguments << "--set" << assignment;
    const Result set = runCli(arguments << path);
    QCOMPARE(set.code, 0);
    QCOMPARE(set.err, QString());
    const QByteArray fromCli = readBytes(path);
    if (fromCli != fromWindow) {
        const QList<QByteArray> cli = fromCli.split('\n'), window = fromWindow.split('\n');
        for (int i = 0; i < qMax(cli.size(), window.size()); ++i)
            QCOMPARE(QString::number(i + 1) + QLatin1Char(' ') + cli.value(i),
                     QString::number(i + 1) + QLatin1Char(' ') + window.value(i));
    }
    QCOMPARE(fromCli, fromWindow);
}

// The borehole depth line in each form a host file may give it, written by
// Cancel, by Complete and by --set: what follows the value field stays byte
// for byte; a line with nothing after it keeps the bare written form.
void TestCommandLine::descriptionsKept_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QString>("how");   // "Cancel", "Complete" or "--set"
    QTest::addColumn<QString>("value"); // typed or set; empty for Cancel
    QTest::addColumn<QByteArray>("written");

    const struct
    {
        const char *name;
        const char *old;
        const char *cancelled;
        const char *set; // the line after 120 is set
    } lines[] = {
        {"no description", "100", " 100 ", " 120 "},
        {"blanks to the field's end", "100       ", " 100 ", " 120 "},
        {"description", "100       ! Borehole depth (m)", " 100      ! Borehole depth (m)",
         " 120      ! Borehole depth (m)"},
        {"one blank after the field", "100        ", " 100       ", " 120       "},
        {"description without a blank", "100.000000Depth", " 100      Depth", " 120      Depth"},
        {"tab and trailing blank", "1E2       \t! m ", " 100      \t! m ", " 120      \t! m "},
    };
    for (const auto &line : lines) {
        QTest::addRow("%s, Cancel", line.name) << QByteArray(line.old) << "Cancel" << QString()
                                               << QByteArray(line.cancelled);
        for (const char *how : {"Complete", "--set"})
            QTest::addRow("%s, %s", line.name, how) << QByteArray(line.old) << how << "120"
                                                    << QByteArray(line.set);
    }
    const QByteArray described("100       ! Borehole depth (m)");
    QTest::newRow("all ten characters, --set") << described << "--set" << "12345.6789"
                                               << QByteArray("12345.6789! Borehole depth (m)");
    QTest::newRow("rounded to fit, --set") << described << "--set" << "3.468409180985592"
                                           << QByteArray("3.46840918! Borehole depth (m)");
}

void TestCommandLine::descriptionsKept()
{
    QFETCH(QByteArray, old);
    QFETCH(QString, how);
    QFETCH(QString, value);
    QFETCH(QByteArray, written);

    const QString name = QStringLiteral("specified-2layers.dat");
    QList<QByteArray> lines = exampleBytes(name).split('\n');
    const int n = lineOf(Param::BoreDepth, 0.15);
    lines[n] = old + '\r';
    const QByteArray original = lines.join('\n');

    QByteArray result;
    if (how == QLatin1String("--set")) {
        const QString path = m_dir->filePath(name);
        writeBytes(path, original);
        const Result set = runCli({"--set", QStringLiteral("BoreDepth=") + value, path});
        QVERIFY2(set.code == 0, qPrintable(set.err));
        result = readBytes(path);
    } else {
        WindowFixture fixture(original, name);
        QVERIFY(fixture.show());
        if (!value.isEmpty())
            fixture.type(Control::BoreDepthNTB, value);
        fixture.click(how == QLatin1String("Cancel") ? Control::CancelButton : Control::CompleteButton);
        QVERIFY2(fixture.messages.texts.isEmpty(), qPrintable(fixture.messages.texts.join('\n')));
        result = fixture.fileBytes();
    }
    QCOMPARE(result.split('\n').value(n), written + '\r');
}

// A changed layer count: each layer line keeps the description of the line at
// its place in the old block; the lines of a new layer have none.
void TestCommandLine::layerDescriptionsKept()
{
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));
    const QList<QByteArray> before = readBytes(path).split('\n');
    const int countLine = layerCountLine(Layout::Specified);
    const Result grown = runCli({"--set", "NumGrndLayer=3", "--set", "LayerThick.3=5", path});
    QVERIFY2(grown.code == 0, qPrintable(grown.err));
    const QList<QByteArray> after = readBytes(path).split('\n');
    QCOMPARE(after.size(), before.size() + 3);
    QCOMPARE(after[countLine], " 3        ! Number of ground layers\r");
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(after[countLine + k].mid(10), before[countLine + k].mid(10));
        QVERIFY(after[countLine + k].size() > 11);
    }
    QCOMPARE(after[countLine + 7], " 0 \r");
    QCOMPARE(after[countLine + 9], " 5 \r");
    for (int i = countLine + 7; i < before.size(); ++i)
        QCOMPARE(after[i + 3], before[i]);

    const Result shrunk = runCli({"--set", "NumGrndLayer=1", path});
    QVERIFY2(shrunk.code == 0, qPrintable(shrunk.err));
    const QList<QByteArray> last = readBytes(path).split('\n');
    QCOMPARE(last.size(), before.size() - 3);
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(last[countLine + k], after[countLine + k]);
    QCOMPARE(last[countLine + 4], before[countLine + 7]);
}

void TestCommandLine::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("message");

    const QString specified = "specified-2layers.dat";
    const QString utube = "detailed-utube-3layers.dat";
    const QString fileres = "specified-fileres.dat";
    const QString concentric = "detailed-concentric-4layers.dat";

    QTest::newRow("unknown name") << specified << QStringList{"BoreDept=1"}
                                  << "BoreDept=1: \"BoreDept\" is not a parameter.";
    QTest::newRow("name in another case") << specified << QStringList{"boredepth=1"}
                                          << "\"boredepth\" is not a parameter";
    QTest::newRow("layer array without layer") << specified << QStringList{"LayerThick=1"}
                                               << "\"LayerThick\" is not a parameter";
    QTest::newRow("layer number with sign") << specified << QStringList{"LayerThick.+1=1"}
                                            << "\"LayerThick.+1\" is not a parameter";
    QTest::newRow("decimal comma") << specified << QStringList{"BoreDepth=12,5"}
        << "BoreDepth=12,5: \"12,5\" is not a number (\".\" is the decimal point); "
           "BoreDepth must be from 0 to 99999 m.";
    QTest::newRow("number then text") << specified << QStringList{"BoreDepth=12m"}
                                      << "\"12m\" is not a number";
    QTest::newRow("no value") << specified << QStringList{"BoreDepth="} << "\"\" is not a number";
    QTest::newRow("beyond a real") << specified << QStringList{"BoreDepth=1E999"}
        << "BoreDepth=1E999: 1E999 is out of range: it is too large for a real; BoreDepth must be "
           "from 0 to 99999 m.";
    QTest::newRow("below the field") << specified << QStringList{"BoreDepth=-0.001"}
                                     << "BoreDepth=-0.001: -0.001 is out of range: BoreDepth must be from 0 to 99999 m.";
    QTest::newRow("above the field") << specified << QStringList{"NumSimYr=100.4"}
        << "NumSimYr must be from 1 to 100, rounded to a whole number.";
    QTest::newRow("16-bit integer") << specified << QStringList{"NumBore=40000"}
        << "NumBore must be from 1 to 32767, rounded to a whole number.";
    QTest::newRow("rounds beyond 16 bits") << specified << QStringList{"NumBore=32767.5"}
                                           << "NumBore must be from 1 to 32767";
    QTest::newRow("no layers") << specified << QStringList{"NumGrndLayer=0"}
                               << "NumGrndLayer must be from 1 to 10";
    QTest::newRow("too many layers") << specified << QStringList{"NumGrndLayer=10.5"}
                                     << "NumGrndLayer must be from 1 to 10";
    QTest::newRow("resistance below 0") << specified << QStringList{"Mode=-1"}
                                        << "Mode must be from 0 to 99999 K h m/kJ, which keeps the file's kind: Thermal "
           "Resistance between fluid and borehole wall.";
    QTest::newRow("U-tube to concentric") << utube << QStringList{"Mode=-11"}
        << "Mode must be at least -10 and less than 0, which keeps the file's kind: Number of "
           "U-Tubes per Bore.";
    QTest::newRow("U-tube to resistance") << utube << QStringList{"Mode=0"}
                                          << "Mode must be at least -10 and less than 0,";
    QTest::newRow("U-tube beyond 10") << utube << QStringList{"Mode=-10.5"}
                                      << "Mode must be at least -10";
    QTest::newRow("assignment below 12") << fileres << QStringList{"Mode=-11.5"}
                                         << "Mode must be from -99999 to -12, which";
    QTest::newRow("concentric Mode") << concentric << QStringList{"Mode=-2"}
        << "Mode cannot be set in this file: with Mode -11 (Concentric Tube Ground Heat "
           "Exchangers) the window has no field that collects it.";
    QTest::newRow("U-tube trio in a specified file") << specified << QStringList{"OutRadUTube=0.02"}
        << "OutRadUTube cannot be set in this file: with Mode 0.15 (Thermal Resistance between "
           "fluid and borehole wall)";
    QTest::newRow("concentric trio in a U-tube file") << utube << QStringList{"OutRadInPipe=0.02"}
                                                      << "OutRadInPipe cannot be set";
    QTest::newRow("insulation beyond the items") << specified << QStringList{"InsulInd=3"}
                                                 << "InsulInd must be 0, 1 or 2.";
    QTest::newRow("insulation between items") << specified << QStringList{"InsulInd=1.5"}
                                              << "InsulInd must be 0, 1 or 2.";
    QTest::newRow("circulation 0") << specified << QStringList{"CircSwitch=0"}
                                   << "CircSwitch must be 1 or -1.";
    QTest::newRow("pipe to pipe") << specified << QStringList{"PipePipeHtTrans=-100000"}
                                  << "PipePipeHtTrans must be from -99999 to 99999.";
    QTest::newRow("layer beyond the count") << specified << QStringList{"LayerThick.3=1"}
        << "LayerThick.3=1: LayerThick takes a layer number from 1 to 2; NumGrndLayer sets the "
           "number of layers.";
    QTest::newRow("layer 0") << specified << QStringList{"LayerThick.0=1"}
                             << "LayerThick takes a layer number from 1 to 2";
    QTest::newRow("layer dropped in the same command")
        << specified << QStringList{"LayerThick.2=5", "NumGrndLayer=1"}
        << "LayerThick takes a layer number from 1 to 1";
    QTest::newRow("layer value above its field") << specified << QStringList{"LayerThick.1=1000000"}
                                                 << "LayerThick.1 must be from 0 to 999999 m.";
    QTest::newRow("negative storage volume") << specified << QStringList{"StorageVolume=-1"}
        << "StorageVolume must be from 0 to ";
    QTest::newRow("storage volume follows the new depth")
        << specified << QStringList{"StorageVolume=1", "NumBore=1", "BoreDepth=0"}
        << "StorageVolume must be 0 m3 (the volume of a borehole spacing from 0 to 99999 m with "
           "NumBore 1 and BoreDepth 0).";
    QTest::newRow("one bad value stops the good ones")
        << specified << QStringList{"BoreDepth=120", "NumSimYr=0", "LayerThick.1=5"}
        << "NumSimYr=0: 0 is out of range: NumSimYr must be from 1 to 100";
}

// A refusal names the parameter and its range and changes nothing at all.
void TestCommandLine::refusals()
{
    QFETCH(QString, name);
    QFETCH(QStringList, assignments);
    QFETCH(QString, message);
    const QString path = copyExample(name);
    const auto before = folderState(m_dir->path());

    QStringList arguments;
    for (const QString &assignment : assignments)
        arguments << "--set" << assignment;
    const Result result = runCli(arguments << path);
    QCOMPARE(result.code, CommandLine::UsageError);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(result.err.endsWith("Quorvanel: Nothing was changed.\n"));
    QCOMPARE(folderState(m_dir->path()), before);
}

void TestCommandLine::usage_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1 is the parameter file
    QTest::addColumn<QString>("message");

    QTest::newRow("no command") << QStringList{"--json", "%1"} << "Give one of --print, --set";
    QTest::newRow("two commands") << QStringList{"--print", "--check", "%1"} << "Give one of";
    QTest::newRow("json with set") << QStringList{"--set", "BoreDepth=1", "--json", "%1"}
                                   << "--json goes with --print, --check or --diff.";
    QTest::newRow("strict without check") << QStringList{"--print", "--strict", "%1"}
                                          << "--strict goes with --check.";
    QTest::newRow("no file") << QStringList{"--print"} << "Give the parameter file as a FILE";
    QTest::newRow("two files") << QStringList{"--print", "%1", "%1"} << "found 2";
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "%1"} << "frobnicate";
    QTest::newRow("single dash") << QStringList{"-print", "%1"} << "Unknown option";
    QTest::newRow("set without value") << QStringList{"%1", "--set"} << "set";
    QTest::newRow("set without =") << QStringList{"--set", "BoreDepth", "%1"}
                                   << "--set BoreDepth: write it as NAME=VALUE";
    QTest::newRow("set without name") << QStringList{"--set", "=5", "%1"} << "NAME=VALUE";
}

void TestCommandLine::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));
    const auto before = folderState(m_dir->path());

    const Result result = runCli(withFile(arguments, path));
    QCOMPARE(result.code, CommandLine::UsageError);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(result.err.contains("--help"));
    QCOMPARE(folderState(m_dir->path()), before);
}

void TestCommandLine::helpAndVersion()
{
    const Result help = runCli({"--help"});
    QCOMPARE(help.code, 0);
    for (const char *part : {"--print", "--json", "--set <NAME=VALUE>", "--check", "FILE",
                             "Exit codes: 0"})
        QVERIFY2(help.out.contains(QLatin1String(part)), part);
    const Result version = runCli({"--version"});
    QCOMPARE(version.code, 0);
    QVERIFY(version.out.startsWith("Quorvanel "));
}

void TestCommandLine::layerCountThereAndBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("more");

    QTest::newRow("specified 2, 4") << "specified-2layers.dat" << 2 << 4;
    QTest::newRow("U-tube 3, 5") << "detailed-utube-3layers.dat" << 3 << 5;
    QTest::newRow("U-tube 1, 10") << "detailed-utube-1layer.dat" << 1 << 10;
    QTest::newRow("concentric 4, 6") << "detailed-concentric-4layers.dat" << 4 << 6;
}

// Changing the layer count and changing it back gives the original layer
// block and the lines after it.
void TestCommandLine::layerCountThereAndBack()
{
    QFETCH(QString, name);
    QFETCH(int, layers);
    QFETCH(int, more);
    const QString path = copyExample(name);
    const QByteArray original = readBytes(path);
    ParameterSet set;
    QByteArray backup;
    readParameters(original, set, backup, path);

    QCOMPARE(runCli({"--set", QStringLiteral("NumGrndLayer=%1").arg(more), path}).code, 0);
    const QList<QByteArray> changed = splitLines(readBytes(path));
    QCOMPARE(changed.size(), splitLines(original).size() + 3 * (more - layers));
    const QMap<QString, QStringList> between = printed(runCli({"--print", path}).out);
    QCOMPARE(between.value("NumGrndLayer").value(0), QString::number(more));
    for (int layer = layers + 1; layer <= more; ++layer)
        QCOMPARE(between.value(QStringLiteral("LayerThick.%1").arg(layer)).value(0), "0");

    QCOMPARE(runCli({"--set", QStringLiteral("NumGrndLayer=%1").arg(layers), path}).code, 0);
    const QByteArray back = readBytes(path);
    QCOMPARE(back, writeBackBytes(backup, set, path));
    const QList<QByteArray> before = splitLines(original);
    const QList<QByteArray> after = splitLines(back);
    const int blockEnd = layerCountLine(layoutOf(set.Mode)) + 3 * layers + 1;
    QCOMPARE(after.mid(blockEnd), before.mid(blockEnd));
    QVERIFY(after.size() > blockEnd);
}

// A file that ends before FluidCp's line: --print marks the values it lacks,
// and --set of one of them is refused, naming the value and the last line.
void TestCommandLine::truncatedFile()
{
    const QString name = QStringLiteral("detailed-utube-3layers.dat");
    const QList<QByteArray> lines = exampleBytes(name).split('\n');
    const int fluidCpLine = lineOf(Param::FluidCp, -2);
    const QString path = m_dir->filePath(QStringLiteral("short.dat"));
    writeBytes(path, lines.mid(0, fluidCpLine).join('\n') + '\n');

    const Result text = runCli({"--print", path});
    QCOMPARE(text.code, 0);
    const QMap<QString, QStringList> entries = printed(text.out);
    QCOMPARE(entries.value(QStringLiteral("FluidCp")).value(3), QStringLiteral("missing"));
    QCOMPARE(entries.value(QStringLiteral("RefTemp")).value(3), QString());
    QCOMPARE(entries.value(QStringLiteral("RefTemp")).size(), 3);
    const Result json = runCli({"--print", "--json", path});
    QCOMPARE(json.code, 0);
    const QJsonObject parameters = QJsonDocument::fromJson(json.out.toUtf8()).object().value("parameters").toObject();
    QCOMPARE(parameters.value("FluidCp").toObject().value("missing").toBool(), true);
    QVERIFY(!parameters.value("RefTemp").toObject().contains("missing"));

    const QByteArray before = readBytes(path);
    const Result set = runCli({"--set", "RefTemp=25", "--set", "FluidCp=4.2", path});
    QCOMPARE(set.code, 2);
    QVERIFY2(set.err.contains(QStringLiteral("FluidCp=4.2: the file %1 has no line for FluidCp (line %2): it "
                                             "ends at line %3, \"%4\"")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(fluidCpLine + 1)
                                  .arg(fluidCpLine)
                                  .arg(QString::fromLatin1(lines[fluidCpLine - 1].chopped(1)))),
             qPrintable(set.err));
    QVERIFY(!set.err.contains(QLatin1String("RefTemp=25:")));
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("short.dat")});

    // A value the file has is still set.
    const Result kept = runCli({"--set", "RefTemp=25", path});
    QVERIFY2(kept.code == 0, qPrintable(kept.err));
}

void TestCommandLine::readFailures_data()
{
    QTest::addColumn<QString>("file");       // %1 is the temporary folder
    QTest::addColumn<QByteArray>("content"); // of store.dat, store.new and store.bak
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("where");

    const QList<QByteArray> lines = splitLines(exampleBytes(QStringLiteral("specified-2layers.dat")));
    auto with = [&](int n, const QByteArray &text) {
        QList<QByteArray> changed = lines;
        changed[n] = text;
        return joinLines(changed);
    };
    const QByteArray good = joinLines(lines);
    QList<QByteArray> long_ = lines;
    while (long_.size() < 32770)
        long_.append("copied");

    QTest::newRow("empty argument") << "" << good << 5 << "parameter file is missing";
    QTest::newRow("one character") << "\"" << good << 5 << "parameter file is missing";
    QTest::newRow("path of two") << "ab" << good << 5 << "parameter file is missing";
    QTest::newRow("missing file") << "%1/other.dat" << good << 53 << "other.dat";
    QTest::newRow("missing folder") << "%1/gone/store.dat" << good << 76 << "gone";
    QTest::newRow("path is a folder") << "%1/folder.dat" << good << 75 << "folder.dat";
    QTest::newRow("backup is a folder") << "%1/store.new" << good << 75 << "store.bak";
    QTest::newRow("backup would be the file") << "%1/store.bak" << good << 75
                                              << "ends in \"bak\"";
    QTest::newRow("not a number") << "%1/store.dat" << with(19, "12.5 kJ   more") << 13
                                  << "line 20 of %1/store.dat: \"12.5 kJ   \"";
    QTest::newRow("empty value field") << "%1/store.dat" << with(8, "") << 13 << "line 9 of";
    QTest::newRow("integer too large") << "%1/store.dat" << with(21, "40000") << 6
                                       << "line 22 of";
    QTest::newRow("integer too small") << "%1/store.dat" << with(12, "-32769") << 6
                                       << "line 13 of";
    QTest::newRow("bad layer value") << "%1/store.dat" << with(50, "1,5") << 13 << "line 51 of";
    QTest::newRow("ends inside the layer block") << "%1/store.dat" << joinLines(lines.mid(0, 51))
                                                 << 62 << "after line 51";
    QTest::newRow("too many lines") << "%1/store.dat" << joinLines(long_) << 6 << "line 32768 of";
    QTest::newRow("negative layer count") << "%1/store.dat" << with(47, "-1") << 9
                                          << "line 48 of";
}

// Every command reports a failed read with its run-time error and leaves the
// folder as it was.
void TestCommandLine::readFailures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, number);
    QFETCH(QString, where);

    const QString dir = m_dir->path();
    QString stored = QStringLiteral("store.dat");
    if (file.contains(QLatin1String("store.new"))) {
        stored = QStringLiteral("store.new");
        QVERIFY(QDir(dir).mkdir(QStringLiteral("store.bak")));
    } else if (file.contains(QLatin1String("store.bak"))) {
        stored = QStringLiteral("store.bak");
    }
    writeBytes(m_dir->filePath(stored), content);
    QVERIFY(QDir(dir).mkdir(QStringLiteral("folder.dat")));
    const auto before = folderState(dir);
    const QString argument = withFile({file}, dir).constFirst();
    where = QDir::toNativeSeparators(where.replace(QLatin1String("%1"), dir));

    for (const QStringList &command : {QStringList{"--check"}, QStringList{"--print"},
                                       QStringList{"--print", "--json"},
                                       QStringList{"--set", "BoreDepth=120"}}) {
        const Result result = runCli(QStringList(command) << argument);
        QCOMPARE(result.code, number);
        QCOMPARE(result.out, QString());
        QVERIFY2(result.err.startsWith(QStringLiteral("Quorvanel: Run-time error '%1': ")
                                           .arg(number)),
                 qPrintable(result.err));
        QVERIFY2(result.err.contains(where), qPrintable(result.err));
        QCOMPARE(folderState(dir), before);
    }
}

void TestCommandLine::writeBackFailure()
{
    if (runningAsRoot())
        QSKIP("root ignores file permissions");
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));
    QFile::setPermissions(path, QFile::ReadOwner);
    const auto before = folderState(m_dir->path());

    const Result result = runCli({"--set", "BoreDepth=120", path});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(result.code, 70);
    QVERIFY2(result.err.startsWith("Quorvanel: Run-time error '70': Permission denied: "),
             qPrintable(result.err));
    QCOMPARE(folderState(m_dir->path()), before);
}

void TestCommandLine::earlierBackupKept_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("boreDepth"); // afterwards

    QTest::newRow("check") << QStringList{"--check"} << 0 << "100";
    QTest::newRow("print") << QStringList{"--print"} << 0 << "100";
    QTest::newRow("set") << QStringList{"--set", "BoreDepth=120"} << 0 << "120";
    QTest::newRow("refused set") << QStringList{"--set", "BoreDepth=-1"} << 2 << "100";
}

// A backup that was there before, perhaps of a wizard window still open on
// the file, keeps its bytes.
void TestCommandLine::earlierBackupKept()
{
    QFETCH(QStringList, command);
    QFETCH(int, code);
    QFETCH(QString, boreDepth);
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));
    const QString backup = m_dir->filePath(QStringLiteral("specified-2layers.bak"));
    const QByteArray earlier = "copied by a wizard window that is still open\r\n";
    writeBytes(backup, earlier);

    const Result result = runCli(command << path);
    QCOMPARE(result.code, code);
    QCOMPARE(readBytes(backup), earlier);
    QCOMPARE(result.err.contains("was there before and is left as it was"), boreDepth == "120");
    QCOMPARE(printed(runCli({"--print", path}).out).value("BoreDepth").value(0), boreDepth);
    QCOMPARE(readBytes(backup), earlier);
}

void TestCommandLine::realExecutable_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // %1 is the parameter file
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("boreDepth"); // afterwards

    // The window's program and the console one run the same mode alike.
    const std::pair<const char *, QString> programs[] = {
        {"quorvanel", QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL)},
        {"quorvanel-cli", QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI)},
    };
    for (const auto &[name, program] : programs) {
        const auto row = [name = name](const char *what) -> QTestData & {
            return QTest::addRow("%s: %s", name, what);
        };
        row("version") << program << QStringList{"--version"} << 0
                       << QStringLiteral("Quorvanel " QUORVANEL_VERSION "\n") << "" << "100";
        row("print") << program << QStringList{"--print", "%1"} << 0 << "BoreDepth\t100\tm\t20\n"
                     << "" << "100";
        row("json") << program << QStringList{"--print", "--json", "%1"} << 0 << "\"parameters\": {"
                    << "" << "100";
        row("set") << program << QStringList{"--set", "BoreDepth=120", "%1"} << 0 << "" << ""
                   << "120";
        row("refused") << program << QStringList{"--set=BoreDepth=-1", "%1"} << 2 << ""
                       << "BoreDepth must be from 0 to 99999 m." << "100";
        row("strict check of a sound file") << program << QStringList{"--check", "--strict", "%1"}
                                            << 0 << "" << "" << "100";
        row("check a missing file") << program << QStringList{"--check", "%1.gone"} << 53 << ""
                                    << "Run-time error '53': File not found" << "100";
    }
#ifndef Q_OS_WIN
    // How the window's program is started, not an abort in the toolkit. Windows
    // always has a display: there the box tells it (startUpErrorShowsBox).
    QTest::newRow("quorvanel: no argument") << QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL) << QStringList{} << 5
                                            << "" << "Start the program with the path of a parameter file" << "100";
    QTest::newRow("quorvanel: empty quotes") << QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL) << QStringList{"\"\""}
                                             << 5 << "" << "quorvanel-cli --help" << "100";
    // A good path but nowhere to show the window: said, and the file untouched.
    QTest::newRow("quorvanel: a path without a display") << QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL)
                                                         << QStringList{"\"%1\""} << 1 << ""
                                                         << "no display to open the window on" << "100";
#endif
}

void TestCommandLine::startUpErrorShowsBox_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("no argument") << "";
    QTest::newRow("empty quotes") << "\"\"";
}

// Started without a usable path, the window's program shows its run-time
// error in the box, as main() does, through the seam that records boxes.
void TestCommandLine::startUpErrorShowsBox()
{
    QFETCH(QString, argument);
    QStringList boxes;
    const Messages::Handler previous = Messages::setHandler(
        [&](QWidget *, const QString &text, QMessageBox::Icon) { boxes << text; });
    const auto restore = qScopeGuard([&] { Messages::setHandler(previous); });
    int number = 0;
    EditSession session;
    try {
        session.beginOpen(argument);
    } catch (const RuntimeError &error) {
        session.end();
        showRuntimeError(nullptr, error);
        number = error.number();
    }
    QCOMPARE(number, int(RuntimeError::InvalidCall));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.constFirst().contains("Start the program with the path of a parameter file"),
             qPrintable(boxes.constFirst()));
}

// The program itself, with no display to be had: the mode must not create a
// QGuiApplication, which would fail for want of one.
void TestCommandLine::realExecutable()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, boreDepth);
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.start(program, withFile(arguments, path));
    QVERIFY(process.waitForFinished(30000));
    const QString printedOut = consoleText(process.readAllStandardOutput());
    const QString printedErr = consoleText(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == code, qPrintable(printedErr));
    QVERIFY2(printedOut.contains(out), qPrintable(printedOut));
    QVERIFY2(printedErr.contains(err), qPrintable(printedErr));
    if (err.isEmpty())
        QCOMPARE(printedErr, QString());
    QCOMPARE(folderState(m_dir->path()).keys(), QStringList{"specified-2layers.dat"});
    QCOMPARE(printed(runCli({"--print", path}).out).value("BoreDepth").value(0), boreDepth);
}

// One quoted path, as the host passes it, still opens the wizard: it makes
// the backup and waits on its window.
void TestCommandLine::hostStartOpensWizard()
{
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));
    const QByteArray original = readBytes(path);
    const QString backup = m_dir->filePath(QStringLiteral("specified-2layers.bak"));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL), {QLatin1Char('"') + path + QLatin1Char('"')});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(backup), 20000);
    QVERIFY(!process.waitForFinished(1000));
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    QVERIFY(process.waitForFinished());
    QCOMPARE(readBytes(path), original);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

// With widgets: the same edits are made in the window for comparison.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
