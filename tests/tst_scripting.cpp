/*
 * Each test builds its own temporary folder, copies example parameter files into it, runs the
 * command line through runCli() and judges the result by exit code, printed text and the bytes
 * left on disk. The rows come from the _data functions, and their expected values and line numbers
 * are those of the example files, so an edit to an example can break rows here. Tests that expect
 * no write take folderState() after all input files are in place and compare it again after the
 * run. JSON documents reach the program through one file, doc.json, in the same folder.
 */
#include "filebytes.h"
#include "runcli.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString Specified = QStringLiteral("specified-2layers.dat");
const QString UTube = QStringLiteral("detailed-utube-3layers.dat");

QByteArray exampleBytes(const QString &name)
{
    return readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/") + name);
}

// Gives bare file names without the folder, which is the form exampleBytes() and copyExample()
// take.
QStringList exampleNames()
{
    return QDir(QStringLiteral(QUORVANEL_EXAMPLES)).entryList({QStringLiteral("*.dat")}, QDir::Files);
}

// Text that is not JSON, or whose top level is a list, gives an empty object here, so a bad output
// shows up as a failed comparison of a key in the caller. severalFiles() reads its list without
// this helper for that reason.
QJsonObject parsed(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A file with the lines of `bytes`, line n (from 0) replaced by `text`.
QByteArray withLine(const QByteArray &bytes, int n, const QByteArray &text)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines[n] = text + '\r';
    return lines.join('\n');
}

} // namespace

// The command line as scripts of parameter studies use it: documents
// applied, files compared, many files in one call.
class TestScripting : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every row of every test, so no row sees the files of another.
    void init();

    void ownDocumentChangesNothing_data();
    void ownDocumentChangesNothing();
    void noChangeWritesNothing();
    void applyGivesWhatSetGives_data();
    void applyGivesWhatSetGives();
    void badDocuments_data();
    void badDocuments();
    void differences_data();
    void differences();
    void severalFiles();
    void helpOfEachProgram();

private:
    // An empty `as` keeps the example's own name.
    QString copyExample(const QString &name, const QString &as = {});
    QString writeDocument(const QByteArray &json);
    // Replacing the pointer in init() deletes the previous folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestScripting::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestScripting::copyExample(const QString &name, const QString &as)
{
    const QString path = m_dir->filePath(as.isEmpty() ? name : as);
    writeBytes(path, exampleBytes(name));
    return path;
}

// The name is fixed: a second call in one test overwrites the first document, and badDocuments()
// looks for this name in the messages.
QString TestScripting::writeDocument(const QByteArray &json)
{
    const QString path = m_dir->filePath(QStringLiteral("doc.json"));
    writeBytes(path, json);
    return path;
}

void TestScripting::ownDocumentChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : exampleNames())
        QTest::newRow(qPrintable(name)) << name;
}

// A file's own --print --json, applied, leaves it byte for byte, with no
// backup: the examples carry descriptions that a write-back would drop.
void TestScripting::ownDocumentChangesNothing()
{
    QFETCH(QString, name);
    const QString path = copyExample(name);
    const Result printed = runCli({"--print", "--json", path});
    QCOMPARE(printed.code, 0);
    const QJsonObject document = parsed(printed.out);
    QCOMPARE(document.value("format").toString(), "quorvanel-parameters");
    QCOMPARE(document.value("version").toInt(), 2);
    // Written before the folder's state is taken, so that the document itself does not count as a
    // change.
    const QString doc = writeDocument(printed.out.toUtf8());
    const auto before = folderState(m_dir->path());

    const Result applied = runCli({"--apply", doc, path});
    QCOMPARE(applied.code, 0);
    // Joined so that one comparison demands silence on both streams.
    QCOMPARE(applied.out + applied.err, QString());
    QCOMPARE(folderState(m_dir->path()), before);
}

// An assignment has to be compared with the value already there, not just carried out:
// BoreDepth=100 on a file that holds 100 must leave the file alone.
void TestScripting::noChangeWritesNothing()
{
    const QString path = copyExample(Specified);
    const auto before = folderState(m_dir->path());
    // The values that the file holds, one of them through the spacing it gives.
    const Result set = runCli({"--set", "BoreDepth=100", "--set", "NumGrndLayer=2", "--set",
                               "LayerThick.2=80", path});
    QCOMPARE(set.code, 0);
    QCOMPARE(set.err, QString());
    QCOMPARE(folderState(m_dir->path()), before);
}

void TestScripting::applyGivesWhatSetGives_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("assignments"); // the same edit by --set
    QTest::addColumn<QStringList>("alongside");   // --set given with --apply

    QTest::newRow("one value") << Specified << QByteArray(R"({"parameters": {"BoreDepth": {"value": 120}}})")
                               << QStringList{"BoreDepth=120"} << QStringList{};
    // The list in a document counts layers from 0 and --set counts them from 1, so the second
    // entry matches LayerThick.2. The empty object before it leaves layer 1 as it is.
    QTest::newRow("a layer by index")
        << Specified << QByteArray(R"({"layers": [{}, {"LayerThick": {"value": 12.5, "unit": "m", "line": 54}}]})")
        << QStringList{"LayerThick.2=12.5"} << QStringList{};
    // The file has three layers, so the fourth entry is valid only against the count of 4 that the
    // same document sets. An index checked against the old count would be refused.
    QTest::newRow("new layers")
        << UTube
        << QByteArray(R"({"parameters": {"NumGrndLayer": {"value": 4}},
                         "layers": [{}, {}, {}, {"LayerHtCap": {"value": 2100, "line": 68}}]})")
        << QStringList{"NumGrndLayer=4", "LayerHtCap.4=2100"} << QStringList{};
    // BoreSpace is derived and has no line of its own, so null is the line that fits it.
    QTest::newRow("spacing and count")
        << Specified
        << QByteArray(R"({"format": "quorvanel-parameters", "version": 2,
                         "parameters": {"BoreSpace": {"value": 4.25, "line": null}, "NumBore": {"value": 60}}})")
        << QStringList{"BoreSpace=4.25", "NumBore=60"} << QStringList{};
    // The value of the document and the one given alongside must both arrive in one run; the --set
    // run therefore lists both.
    QTest::newRow("with --set") << UTube << QByteArray(R"({"parameters": {"Mode": {"value": -3, "unit": ""}}})")
                                << QStringList{"Mode=-3", "RefFlow=510.5"} << QStringList{"RefFlow=510.5"};
}

// Makes the same edit on two copies of one example, once by --set and once by --apply, and takes
// the bytes of the first as the expected result of the second.
void TestScripting::applyGivesWhatSetGives()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, document);
    QFETCH(QStringList, assignments);
    QFETCH(QStringList, alongside);

    const QString bySet = copyExample(name, QStringLiteral("set.dat"));
    QStringList arguments;
    for (const QString &assignment : std::as_const(assignments))
        arguments << "--set" << assignment;
    QCOMPARE(runCli(arguments << bySet).code, 0);

    const QString byApply = copyExample(name, QStringLiteral("apply.dat"));
    // A new list is needed, because the call above appended set.dat and its options to the old
    // one.
    arguments = QStringList{"--apply", writeDocument(document)};
    for (const QString &assignment : std::as_const(alongside))
        arguments << "--set" << assignment;
    const Result applied = runCli(arguments << byApply);
    QCOMPARE(applied.err, QString());
    QCOMPARE(applied.code, 0);
    // Without this the next comparison would also pass if neither run had changed anything.
    QVERIFY(readBytes(byApply) != exampleBytes(name));
    QCOMPARE(readBytes(byApply), readBytes(bySet));
    // The exact list shows that neither run left a backup or another visible file behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             QStringList({"apply.dat", "doc.json", "set.dat"}));
}

void TestScripting::badDocuments_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("alongside"); // --set given too
    QTest::addColumn<QString>("message");

    // The message is only a part of the expected error text, and doc.json in it stands for the
    // full path, which is known only once the test runs.
    const auto row = [](const char *name, const char *json, const char *message,
                        QStringList alongside = {}) {
        QTest::newRow(name) << QByteArray(json) << alongside << QString::fromUtf8(message);
    };
    // The comma after 12 is the error. The expected text stops before the column number, so the
    // row does not depend on where the parser notices it.
    row("not JSON", R"({"parameters": {"BoreDepth": {"value": 12,}}})", "doc.json, line 1, column ");
    // The number exceeds the largest double, about 1.8e308. Columns count from 1: in the second
    // line the space is column 1, the brace 2, the name 3 to 13, and the digit 1 of 1e309 stands
    // in column 26.
    row("too large for a real", "{\"parameters\":\n {\"BoreDepth\": {\"value\": 1e309}}}",
        "doc.json, line 2, column 26: the number 1e309 is out of range");
    row("a list", R"([{"parameters": {}}])", "doc.json: the document is a list");
    row("unknown key", R"({"parameter": {}})", "doc.json, parameter: \"parameter\" is not a key of the document");
    row("other format", R"({"format": "other"})", "doc.json, format: \"other\" is not \"quorvanel-parameters\"");
    row("lines from 0", R"({"version": 1})", "doc.json, version: version 1 is not 2");
    row("unknown name", R"({"parameters": {"BoreDept": {"value": 1}}})",
        "doc.json, parameters.BoreDept: \"BoreDept\" is not a parameter.");
    row("a text for a number", R"({"parameters": {"BoreDepth": {"value": "120"}}})",
        "doc.json, parameters.BoreDepth.value: BoreDepth is \"120\"; it takes a number.");
    row("a bare number", R"({"parameters": {"BoreDepth": 120}})",
        "doc.json, parameters.BoreDepth: BoreDepth is 120; it takes an object");
    row("out of range", R"({"parameters": {"BoreDepth": {"value": -1}}})",
        "doc.json, parameters.BoreDepth.value: -1 is out of range: BoreDepth must be from 0 to 99999 m.");
    row("unknown key of a value", R"({"parameters": {"BoreDepth": {"value": 120, "vaule": 1}}})",
        "doc.json, parameters.BoreDepth.vaule: \"vaule\" is not a key of a value");
    row("another unit", R"({"parameters": {"BoreDepth": {"value": 120, "unit": "ft"}}})",
        "doc.json, parameters.BoreDepth.unit: the unit \"ft\" is not that of BoreDepth in this file, \"m\"");
    row("a line of another layout", R"({"parameters": {"InsulInd": {"value": 0, "line": 42}}})",
        "doc.json, parameters.InsulInd.line: line 42 does not fit this file, where InsulInd stands on line 33");
    row("a line counted from 0", R"({"parameters": {"BoreDepth": {"value": 120, "line": 19}}})",
        "where BoreDepth stands on line 20");
    row("a line for a derived value", R"({"parameters": {"BoreSpace": {"value": 3, "line": 19}}})",
        "where BoreSpace has no line of its own (null)");
    row("unknown layer value", R"({"layers": [{"LayerThik": {"value": 1}}]})",
        "doc.json, layers[0].LayerThik: \"LayerThik\" is not a value of a layer");
    // Index 2 is the third layer of a file with two. The path in the message keeps the index from
    // 0, while its text counts layers from 1.
    row("a layer beyond the count", R"({"layers": [{}, {}, {"LayerThick": {"value": 1}}]})",
        "doc.json, layers[2].LayerThick.value: LayerThick takes a layer number from 1 to 2");
    row("a layer not an object", R"({"layers": [5]})", "doc.json, layers[0]: layer 1 is 5");
    row("given twice", R"({"parameters": {"BoreDepth": {"value": 110}}})",
        "doc.json, parameters.BoreDepth.value: BoreDepth is given twice; it is also given by BoreDepth=120.",
        {"BoreDepth=120"});
    // The document repeats the file's own 100, which alone would change nothing. It still counts
    // as given, so the clash must be found before unchanged values are dropped.
    row("given twice, once as the file has it", R"({"parameters": {"BoreDepth": {"value": 100}}})",
        "BoreDepth is given twice", {"BoreDepth=120"});
    // The valid depth must not be written when another value of the document is refused.
    row("a good value with a bad one", R"({"parameters": {"BoreDepth": {"value": 110}, "NumSimYr": {"value": 0}}})",
        "parameters.NumSimYr.value: 0 is out of range");
}

// A document that does not fit is refused with the path of what does not
// fit, and nothing is written.
void TestScripting::badDocuments()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, alongside);
    QFETCH(QString, message);
    const QString path = copyExample(Specified);
    QStringList arguments{"--apply", writeDocument(document)};
    for (const QString &assignment : std::as_const(alongside))
        arguments << "--set" << assignment;
    // Taken after the copy and the document exist, so the comparison at the end covers only what
    // the run did.
    const auto before = folderState(m_dir->path());

    const Result result = runCli(arguments << path);
    QCOMPARE(result.code, CommandLine::UsageError);
    QCOMPARE(result.out, QString());
    message.replace(QLatin1String("doc.json"), QDir::toNativeSeparators(m_dir->filePath("doc.json")));
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(result.err.endsWith("Quorvanel: Nothing was changed.\n"));
    QCOMPARE(folderState(m_dir->path()), before);
}

void TestScripting::differences_data()
{
    QTest::addColumn<QString>("nameA");
    QTest::addColumn<QByteArray>("bytesB"); // empty: the example named
    QTest::addColumn<QString>("nameB");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines"); // printed, %A and %B the paths

    const QByteArray specified = exampleBytes(Specified);
    QTest::newRow("equal") << Specified << QByteArray() << Specified << 0 << QStringList{};
    QTest::newRow("description only")
        << Specified << withLine(specified, 19, " 100      the same depth") << Specified << 0
        << QStringList{};
    QTest::newRow("one value")
        << Specified << withLine(specified, 20, " 2.5") << Specified << 1
        << QStringList{"HeaderDepth\tm\t1.5\t2.5\t21\t21"};
    // Changed free text is counted in the output but is no difference: the exit code stays 0.
    QTest::newRow("free text only")
        << Specified << withLine(withLine(specified, 2, "another title"), 14, "") << Specified << 0
        << QStringList{"2 lines of free text differ (not compared as values)."};
    // NumGrndLayer has no unit, hence the two tabs in a row. Layers found in one file only are
    // summed up in a sentence.
    QTest::newRow("layer count") << UTube << QByteArray() << "detailed-utube-1layer.dat" << 1
                                 << QStringList{"NumGrndLayer\t\t3\t1\t57\t57",
                                                "Layers 2 to 3 are only in %A."};
    QTest::newRow("other kinds") << Specified << QByteArray() << UTube << 1
                                 << QStringList{"Mode\tK h m/kJ | \t0.15\t-2\t29\t29",
                                                "InsulInd\t\t1\t0\t33\t42"};
}

// --diff names what differs, with both values and lines, and exits as diff does.
void TestScripting::differences()
{
    QFETCH(QString, nameA);
    QFETCH(QByteArray, bytesB);
    QFETCH(QString, nameB);
    QFETCH(int, code);
    QFETCH(QStringList, lines);
    const QString a = copyExample(nameA, QStringLiteral("a.dat"));
    const QString b = copyExample(nameB, QStringLiteral("b.dat"));
    if (!bytesB.isEmpty())
        writeBytes(b, bytesB);

    const Result text = runCli({"--diff", a, b});
    QCOMPARE(text.err, QString());
    QCOMPARE(text.code, code);
    const QStringList printed = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A copy, because replace() changes the line. The expected lines need only be among those
    // printed; others may stand beside them.
    for (QString line : std::as_const(lines)) {
        line.replace(QLatin1String("%A"), QDir::toNativeSeparators(a));
        QVERIFY2(printed.contains(line), qPrintable(text.out));
    }
    // An empty list is the strict case: no output at all.
    if (lines.isEmpty())
        QCOMPARE(text.out, QString());

    const Result json = runCli({"--diff", "--json", a, b});
    QCOMPARE(json.code, code);
    const QJsonObject root = parsed(json.out);
    QCOMPARE(root.value("files").toArray(), QJsonArray({a, b}));
    const QJsonArray differences = root.value("differences").toArray();
    // The list in the JSON is empty exactly when the exit code is 0, also where the text output
    // mentions free text.
    QCOMPARE(differences.isEmpty(), code == 0);
    for (const QJsonValue &difference : differences) {
        const QString name = difference.toObject().value("name").toString();
        QVERIFY2(text.out.contains(name + QLatin1Char('\t')), qPrintable(name));
    }
}

// Each file on its own: one that fails in the middle is named and does not
// stop the others; the exit code is that of the first failure.
void TestScripting::severalFiles()
{
    const QString first = copyExample(Specified, QStringLiteral("first.dat"));
    const QString broken = m_dir->filePath(QStringLiteral("broken.dat"));
    writeBytes(broken, withLine(exampleBytes(Specified), 19, "deep"));
    const QString last = copyExample(UTube, QStringLiteral("last.dat"));
    const QString missing = m_dir->filePath(QStringLiteral("missing.dat"));
    const QString shownBroken = QDir::toNativeSeparators(broken);

    const Result check = runCli({"--check", first, broken, last, missing});
    // The file that does not exist fails too, with 53, but it comes later, so 13 remains the exit
    // code.
    QCOMPARE(check.code, 13);
    // One report for each of the two failing files; the two good ones add nothing.
    QCOMPARE(check.err.count(QLatin1String("Quorvanel: ")), 2);
    QVERIFY2(check.err.startsWith(QStringLiteral("Quorvanel: %1: Run-time error '13'").arg(shownBroken)),
             qPrintable(check.err));
    QVERIFY2(check.err.contains(QStringLiteral("Quorvanel: %1: Run-time error '53'")
                                    .arg(QDir::toNativeSeparators(missing))),
             qPrintable(check.err));

    const Result print = runCli({"--print", "--json", first, broken, last});
    QCOMPARE(print.code, 13);
    const QJsonArray documents = QJsonDocument::fromJson(print.out.toUtf8()).array();
    // The broken file leaves no entry in the list, so the document of last.dat moves up to index
    // 1.
    QCOMPARE(documents.size(), 2);
    QCOMPARE(documents.at(0).toObject().value("file").toString(), first);
    QCOMPARE(documents.at(1).toObject().value("file").toString(), last);

    const QByteArray brokenBytes = readBytes(broken);
    const QString doc = writeDocument(R"({"parameters": {"HeaderDepth": {"value": 3.5}}})");
    const Result apply = runCli({"--apply", doc, first, broken, last});
    QCOMPARE(apply.code, 13);
    QVERIFY2(apply.err.startsWith(QStringLiteral("Quorvanel: %1: ").arg(shownBroken)), qPrintable(apply.err));
    QCOMPARE(readBytes(broken), brokenBytes);
    for (const QString &path : {first, last}) {
        const Result after = runCli({"--print", path});
        // The line feed in front ties the name to the start of a line. Here the value comes before
        // the unit, unlike in the output of --diff.
        QVERIFY2(after.out.contains("\nHeaderDepth\t3.5\tm\t21\n"), qPrintable(path));
    }
    // A value that one file refuses refuses it alone.
    const Result set = runCli({"--set", "Mode=-4", last, first});
    QCOMPARE(set.code, CommandLine::UsageError);
    QVERIFY2(set.err.contains(QStringLiteral("Quorvanel: %1: Mode=-4: -4 is out of range")
                                  .arg(QDir::toNativeSeparators(first))),
             qPrintable(set.err));
    // The U-tube file accepts -4 and keeps it, although the call as a whole ends with a usage
    // error because of the other file.
    QVERIFY(runCli({"--print", last}).out.contains("\nMode\t-4\t\t29\n"));
    // Shows also that missing.dat was not created and that no backup remains.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             QStringList({"broken.dat", "doc.json", "first.dat", "last.dat"}));
}

// The console program's help says what it does; the window's program says
// first how the host starts it.
void TestScripting::helpOfEachProgram()
{
    for (const char *option : {"--help", "-h"}) {
        const Result console = runCli({option}, CommandLine::Program::Console);
        QCOMPARE(console.code, 0);
        // The first line is the usage, with the path of the test program.
        QVERIFY(!console.out.section(QLatin1Char('\n'), 1).contains(QLatin1String("window")));
        for (const char *part : {"--apply <DOC.json>", "--diff", "--schema", "-h, --help", "FILE..."})
            QVERIFY2(console.out.contains(QLatin1String(part)), part);
        const Result window = runCli({option}, CommandLine::Program::Window);
        QCOMPARE(window.code, 0);
        QVERIFY(window.out.contains("Started with one quoted path, as the host starts it, it opens its window"));
    }
    // The first argument is the program's own name, as in main(), so the count is 2 for a single
    // option.
    const char *const arguments[] = {"quorvanel", "-h"};
    QVERIFY(CommandLine::isRequested(2, arguments));
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestScripting)
#include "tst_scripting.moc"
