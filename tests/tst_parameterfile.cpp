/*
 * Tests the parameter file's whole path: argument text to file name, reading with a line-by-line
 * backup copy, and writing changed values back. The data tables build files in memory with
 * parameterLines and vary single lines or line ends; some tests then call readParameters and
 * writeBackBytes on bytes alone, while others go through an EditSession on files in a temporary
 * folder. Failures are checked by error number, by part of the message and by what is left on
 * disk. QtTest runs init and cleanup around each row, so that a session's lock is released before
 * its folder goes.
 */
#include "asnobody.h"
#include "editsession.h"
#include "filebytes.h"
#include "filesizelimit.h"
#include "readonly.h"
#include "runtimeerrors.h"
#include "linetable.h"
#include "moderules.h"
#include "numbertext.h"
#include "parameterfile.h"
#include "runtimeerror.h"
#include "runtimeerrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <random>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>
#endif

using namespace Quorvanel;

namespace {

// The lines as a file whose lines end in turn with CR, LF and CR LF.
QByteArray mixedLineEnds(const QList<QByteArray> &lines)
{
    const char *const ends[] = {"\r", "\n", "\r\n"};
    QByteArray bytes;
    for (int n = 0; n < lines.size(); ++n)
        bytes += lines[n] + ends[n % 3];
    return bytes;
}

// The lines as a file ended by CR LF, but for the line ends given by line.
QByteArray withEnds(const QList<QByteArray> &lines, std::initializer_list<std::pair<int, const char *>> ends)
{
    QByteArray bytes;
    for (int n = 0; n < lines.size(); ++n) {
        // CR LF stands unless the list names this line; if a line is named twice, the later entry
        // wins. An empty text leaves the line without an end, which makes sense on the last line,
        // since elsewhere it would join two lines.
        const char *end = "\r\n";
        for (const auto &[line, text] : ends) {
            if (line == n)
                end = text;
        }
        bytes += lines[n] + end;
    }
    return bytes;
}

// The lines as a file, with some of them replaced.
QByteArray with(QList<QByteArray> lines, std::initializer_list<std::pair<int, QByteArray>> changes)
{
    // The list was taken by value, so the caller's lines stay as they are and can serve the next
    // table row. Indexes count from 0 and must exist: replacing does not make the file longer.
    for (const auto &[n, text] : changes)
        lines[n] = text;
    return joinLines(lines);
}

// EditSession::open takes the argument text as the host passes it, so the tests hand it the path
// in quotes. The quotes come off as a pair, which leaves blanks inside the path alone.
QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// A parameter file whose values are told apart by their line: a real on line n
// holds n + 0.25, an integer n, layer line k of the block 1000 + k + 0.5. Every
// value line has a description after its value field.
QList<QByteArray> parameterLines(double mode, int layers, int trailing = 2)
{
    // The mode decides the layout, and the layout decides on which line the layer count stands. In
    // the specified layout that is index 47, so the layer block starts at index 48 and, with two
    // layers, ends at 53.
    const Layout layout = layoutOf(mode);
    const int countLine = layerCountLine(layout);
    QList<QByteArray> lines;
    for (int n = 0; n <= countLine; ++n) {
        const std::optional<Param> param = paramAtLine(n, mode);
        QByteArray value;
        // The two computed lines are tested before the check for a missing parameter, since a line
        // without one becomes a note. Mode and the layer count also come before the type test, as
        // they must hold the values asked for and not their line number.
        if (n == LayerHeaderLine)
            value = layerHeaderText(qint16(layers));
        else if (n == ParamLineCountLine)
            value = QByteArray::number(paramLineCount(qint16(layers), layout));
        else if (!param)
            value = "note " + QByteArray::number(n);
        else if (*param == Param::Mode)
            value = QByteArray::number(mode, 'g', 9);
        else if (*param == Param::NumGrndLayer)
            value = QByteArray::number(layers);
        else if (paramInfo(*param).type == ParamType::Integer)
            value = QByteArray::number(n);
        else
            value = QByteArray::number(n + 0.25);
        // The value field is the first ten characters: 19.25 is padded with five blanks before its
        // description. Padding does not cut, so a longer number would push the description to the
        // right.
        lines.append(param ? value.leftJustified(10) + "! " + paramInfo(*param).name : value);
    }
    // Three lines follow for a layer. They run 1000.5, 1001.5 and so on, far from the line numbers
    // used above, so a block read from the wrong place shows in the values.
    for (int k = 0; k < 3 * layers; ++k)
        lines.append(QByteArray::number(1000 + k + 0.5).leftJustified(10) + "! layer value");
    for (int i = 0; i < trailing; ++i)
        lines.append("after the layers " + QByteArray::number(i));
    return lines;
}

// The value that a line of parameterLines holds, as read.
double lineValue(int n)
{
    // Holds for lines with a real parameter. Integer parameters hold the bare line number, which
    // is why the row for AirTempPhase, on index 46, expects 46 and not 46.25.
    return n + 0.25;
}

// Flattens a set into one list, so that two sets can be compared in a single check. The cast needs
// the Param values to run from 0 to ParamCount - 1 without a gap. Arrays of different length give
// lists of different length, so a lost layer shows too.
QList<double> allValues(const ParameterSet &set)
{
    QList<double> values;
    for (int i = 0; i < ParamCount; ++i)
        values.append(valueOf(set, Param(i)));
    for (const auto *layer : {&set.LayerThermCond, &set.LayerHtCap, &set.LayerThick})
        values.append(QList<double>(layer->begin(), layer->end()));
    return values;
}

// The files that must survive a write-back unchanged. The expected values of the same examples are
// in readExample_data, so a new example needs an entry in both places to be covered by both tests.
const char *const Examples[] = {
    "specified-2layers.dat",
    "specified-fileres.dat",
    "detailed-utube-3layers.dat",
    "detailed-concentric-4layers.dat",
    "detailed-utube-1layer.dat",
};

} // namespace

// Start-up, reading with the backup copy, and write-back of the parameter file.
class TestParameterFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void splitLines_data();
    void splitLines();
    void argument_data();
    void argument();
    void errorMessage();

    void readExample_data();
    void readExample();
    void exampleSurvivesWriteBack_data();
    void exampleSurvivesWriteBack();
    void readEdgeCases_data();
    void readEdgeCases();
    void backupIsLineCopy();
    void startUpFailures_data();
    void startUpFailures();
    void startUpFailsInReadOnlyFolder();
    void nativePaths_data();
    void nativePaths();
    void tooManyLines();
    void lineEndsOfFreeText_data();
    void lineEndsOfFreeText();
    void tooManyLinesInAFile_data();
    void tooManyLinesInAFile();

    void writtenLines_data();
    void writtenLines();
    void copiedBytesPassUnchanged();
    void lineEndsAnywhere_data();
    void lineEndsAnywhere();
    void backupEndsEarly_data();
    void backupEndsEarly();
    void changedLayerCount_data();
    void changedLayerCount();
    void computedValuesFitTheField();
    void writeBackFailures_data();
    void writeBackFailures();
    void diskFullAtStart_data();
    void diskFullAtStart();
    void writeFailsAfterBytes_data();
    void writeFailsAfterBytes();
    void writeBackReadOnly_data();
    void writeBackReadOnly();
    void writeBackKeepsAttributes();
    void backupAsPrivateAsTheFile();

private:
    QString copyExample(const QString &name);
    std::unique_ptr<QTemporaryDir> m_dir;
    // Made new for each test, and gone before its folder.
    std::unique_ptr<EditSession> m_session;
};

// Each test's run ends with it, and its lock before its folder.
void TestParameterFile::cleanup()
{
    // QtTest calls this after each row, also when a check failed and the test returned early, so a
    // session left open by a failed test still lets go of its files.
    m_session.reset();
}

// Assigning the new folder deletes the one of the previous row, which relies on cleanup having
// ended the session in it. A folder that could not be made stops here, before a session exists.
void TestParameterFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_session = std::make_unique<EditSession>();
}

QString TestParameterFile::copyExample(const QString &name)
{
    const QString path = m_dir->filePath(name);
    QFile::copy(QStringLiteral(QUORVANEL_EXAMPLES "/") + name, path);
    // QFile::copy takes over the permissions of the source. Were the examples read-only, the copy
    // would be too, and tests that write it back would fail for the wrong reason.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// CR LF is one end, a lone CR or LF is one each, and the pairing works in that order alone: LF CR
// gives an empty line between. An end closes a line and does not open another, so "a\r\nb\r\n" is
// two lines and empty content is none.
void TestParameterFile::splitLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("lines");

    using L = QList<QByteArray>;
    QTest::newRow("empty") << QByteArray() << L{};
    QTest::newRow("no line end") << QByteArray("a") << L{"a"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << L{"a", "b"};
    QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc\r\nd") << L{"a", "b", "c", "d"};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << L{"a", "", "b"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << L{"a", "", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << L{"", ""};
}

void TestParameterFile::splitLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<QByteArray>, lines);
    // The leading colons are needed: inside the class the plain name is this test slot, which
    // hides the function under test.
    QCOMPARE(::splitLines(content), lines);
}

// The backup's name comes from replacing the last three characters by "bak" without looking for a
// dot: "params" becomes "parbak" and "abc" becomes "bak". Arguments after the program's name are
// joined by a blank, so a path split by the shell is whole again, and outer blanks go before the
// quotes are looked at.
void TestParameterFile::argument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("backup");

    QTest::newRow("quoted") << QStringList{"quorvanel", "\"C:\\sim\\store.dat\""}
                            << "C:\\sim\\store.dat" << "C:\\sim\\store.bak";
    QTest::newRow("unquoted keeps every character")
        << QStringList{"quorvanel", "/data/store.dat"} << "/data/store.dat" << "/data/store.bak";
    QTest::newRow("blanks around quotes") << QStringList{"quorvanel", " \"/d/store.dat\" "}
                                          << "/d/store.dat" << "/d/store.bak";
    QTest::newRow("blank inside path joined") << QStringList{"quorvanel", "\"/my", "sim/a.dat\""}
                                              << "/my sim/a.dat" << "/my sim/a.bak";
    QTest::newRow("no extension") << QStringList{"quorvanel", "\"C:\\sim\\params\""}
                                  << "C:\\sim\\params" << "C:\\sim\\parbak";
    // Quotes are taken off as a pair. With one at the front alone it stays part of the path, and
    // of the backup's name.
    QTest::newRow("one quote kept") << QStringList{"quorvanel", "\"/d/store.dat"}
                                    << "\"/d/store.dat" << "\"/d/store.bak";
    QTest::newRow("shortest path") << QStringList{"quorvanel", "\"abc\""} << "abc" << "bak";
    QTest::newRow("UNC path") << QStringList{"quorvanel", "\"\\\\server\\share\\x.dat\""}
                              << "\\\\server\\share\\x.dat" << "\\\\server\\share\\x.bak";
    // Windows takes the quotes off a quoted argument before the program sees it.
    QTest::newRow("drive and blanks, unquoted")
        << QStringList{"quorvanel", "D:\\Host Sim\\my store.dat"}
        << "D:\\Host Sim\\my store.dat" << "D:\\Host Sim\\my store.bak";
}

void TestParameterFile::argument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(QString, backup);
    const QString found = pathFromArgument(argumentText(arguments));
    QCOMPARE(found, path);
    QCOMPARE(backupPathFor(found), backup);
}

// The message is the number, the text for it and the place, set apart by blank lines; without a
// place the message ends after the text, with no blank line left over.
void TestParameterFile::errorMessage()
{
    const RuntimeError error(RuntimeError::TypeMismatch,
                             QStringLiteral("line 20 of /data/store.dat: \"12.5 kJ   \""));
    QCOMPARE(error.message(), QStringLiteral("Run-time error '13':\n\nType mismatch\n\n"
                                             "line 20 of /data/store.dat: \"12.5 kJ   \""));
    QCOMPARE(RuntimeError(RuntimeError::InputPastEndOfFile).message(),
             QStringLiteral("Run-time error '62':\n\nInput past end of file"));

    struct Text { int number; const char *text; };
    // Pins number and wording together, since users see both in the message and the other tests
    // compare the numbers.
    constexpr Text texts[] = {
        {5, "Invalid procedure call or argument"}, {6, "Overflow"}, {9, "Subscript out of range"},
        {13, "Type mismatch"}, {53, "File not found"}, {57, "Device I/O error"},
        {61, "Disk full"}, {62, "Input past end of file"}, {70, "Permission denied"},
        {75, "Path/File access error"}, {76, "Path not found"},
    };
    for (const Text &entry : texts)
        QCOMPARE(RuntimeError::textOf(entry.number), QString::fromLatin1(entry.text));
}

// Index 29 to 31 hold different parameters depending on the mode, so each row names one that
// belongs to its own layout: PipePipeHtTrans for specified, OutRadUTube or CenCenHfDis for U-tube,
// OutRadInPipe for concentric.
void TestParameterFile::readExample_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("mode");
    QTest::addColumn<int>("layers");
    QTest::addColumn<double>("boreDepth");
    QTest::addColumn<Param>("trioParam");
    QTest::addColumn<double>("trioValue");

    QTest::newRow("specified") << "specified-2layers.dat" << 0.15 << 2 << 100.0
                               << Param::PipePipeHtTrans << 5.0;
    QTest::newRow("file resistance") << "specified-fileres.dat" << -12.0 << 1 << 120.0
                                     << Param::PipePipeHtTrans << -3.0;
    QTest::newRow("U-tube") << "detailed-utube-3layers.dat" << -2.0 << 3 << 100.0
                            << Param::OutRadUTube << 0.016;
    QTest::newRow("concentric") << "detailed-concentric-4layers.dat" << -11.0 << 4 << 150.0
                                << Param::OutRadInPipe << 0.02;
    QTest::newRow("one layer") << "detailed-utube-1layer.dat" << -1.0 << 1 << 60.0
                               << Param::CenCenHfDis << 0.0255;
}

void TestParameterFile::readExample()
{
    QFETCH(QString, name);
    QFETCH(double, mode);
    QFETCH(int, layers);
    QFETCH(double, boreDepth);
    QFETCH(Param, trioParam);
    QFETCH(double, trioValue);

    const QString path = copyExample(name);
    const QByteArray original = readBytes(path);
    m_session->open(quoted(path));

    const ParameterSet &set = m_session->params();
    QCOMPARE(set.Mode, mode);
    QCOMPARE(int(set.NumGrndLayer), layers);
    QCOMPARE(set.BoreDepth, boreDepth);
    QCOMPARE(valueOf(set, trioParam), trioValue);
    QCOMPARE(int(set.LayerThick.size()), layers);
    // The layers of an example add up to its bore depth. QCOMPARE of two doubles allows a tiny
    // relative difference, so rounding in the sum does not matter.
    double thickness = 0;
    for (double layer : set.LayerThick)
        thickness += layer;
    QCOMPARE(thickness, boreDepth);
    QVERIFY(set.NumSimYr >= 1 && set.NumSimYr <= 100);

    QCOMPARE(m_session->backupPath(), path.chopped(3) + "bak");
    // The backup can be compared byte for byte because the examples end their lines in CR LF
    // already; a file with other line ends would get a backup that differs from it.
    QCOMPARE(readBytes(m_session->backupPath()), original);
    QCOMPARE(readBytes(path), original);
    const QList<QByteArray> lines = ::splitLines(original);
    // The header and the line count are computed from the layer count and not read, so a stale one
    // in an example would go unnoticed by the reader. Checking them here also lets
    // exampleSurvivesWriteBack expect the header back byte for byte.
    QCOMPARE(lines[LayerHeaderLine], layerHeaderText(qint16(layers)));
    QCOMPARE(::parseReal(valueField(lines[ParamLineCountLine])),
             double(paramLineCount(qint16(layers), layoutOf(mode))));
}

void TestParameterFile::exampleSurvivesWriteBack_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : Examples)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestParameterFile::exampleSurvivesWriteBack()
{
    QFETCH(QString, name);
    const QString path = copyExample(name);
    const QList<QByteArray> before = ::splitLines(readBytes(path));
    m_session->open(quoted(path));
    // A copy, not a reference: the session is opened again further down, which replaces the values
    // it holds.
    const ParameterSet read = m_session->params();

    m_session->writeBack();
    QVERIFY(!QFile::exists(m_session->backupPath()));
    const QByteArray written = readBytes(path);
    const QList<QByteArray> after = ::splitLines(written);
    QCOMPARE(after.size(), before.size());
    // As many CR LF as lines means that the last line has its end too.
    QCOMPARE(written.count("\r\n"), after.size());

    const int countLine = layerCountLine(layoutOf(read.Mode));
    // With two layers in the specified layout the count is at index 47 and the block ends at 47 +
    // 6 = 53. Lines after that are free text again and must come back as they were.
    const int blockEnd = countLine + 3 * read.NumGrndLayer;
    for (int n = 0; n < before.size(); ++n) {
        const bool replaced = paramAtLine(n, read.Mode) || n == ParamLineCountLine
            || (n > countLine && n <= blockEnd);
        // Replaced lines are compared as numbers, since their text changes: "19.25" at the start
        // of the field is written back as " 19.25", with a place for the sign. The rest must match
        // byte for byte.
        if (replaced)
            QCOMPARE(::parseReal(valueField(after[n])), ::parseReal(valueField(before[n])));
        else
            QCOMPARE(after[n], before[n]);
    }

    // The same session is opened a second time, on the file it has just written, to show that the
    // values survive the round trip and not just the text.
    m_session->open(quoted(path));
    QCOMPARE(allValues(m_session->params()), allValues(read));
}

// A file that ends before the layer block is no error: what was not reached stays 0. Of the first
// 19 lines the last has index 18, so BoreDepth on index 19 is 0 and no layer is read. An end
// inside the block is an error, which startUpFailures covers.
void TestParameterFile::readEdgeCases_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Param>("param");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("layers");

    const QList<QByteArray> specified = parameterLines(0.15, 2);
    const QList<QByteArray> utube = parameterLines(-2, 1);

    QTest::newRow("empty file") << QByteArray() << Param::BoreDepth << 0.0 << 0;
    QTest::newRow("ends before count line")
        << joinLines(specified.mid(0, 40)) << Param::InitSurfTemp << lineValue(38) << 0;
    QTest::newRow("ends before value line")
        << joinLines(specified.mid(0, 19)) << Param::BoreDepth << 0.0 << 0;
    QTest::newRow("last line without end")
        << joinLines(specified.mid(0, 20)).chopped(2) << Param::BoreDepth << lineValue(19) << 0;
    QTest::newRow("lone CR and LF ends")
        << mixedLineEnds(specified)
        << Param::AmpAirTemp << lineValue(45) << 2;
    QTest::newRow("short value line") << with(specified, {{19, "12.5"}}) << Param::BoreDepth << 12.5
                                      << 2;
    // "12.5" and six blanks fill the ten characters of the field, so the description starts right
    // behind it and does not disturb the number. Text inside the field is a type mismatch.
    QTest::newRow("number then description")
        << with(specified, {{19, "12.5      Borehole depth"}}) << Param::BoreDepth << 12.5 << 2;
    QTest::newRow("trailing zeros") << with(specified, {{20, "1.50000"}}) << Param::HeaderDepth
                                    << 1.5 << 2;
    // Halves round to the even neighbour, as the three rows show: 2.5 gives 2, 3.5 gives 4 and
    // -2.5 gives -2. Rounding away from zero would give 3 and -3.
    QTest::newRow("integer 2.5") << with(specified, {{21, "2.5"}}) << Param::NumBore << 2.0 << 2;
    QTest::newRow("integer 3.5") << with(specified, {{21, "3.5"}}) << Param::NumBore << 4.0 << 2;
    QTest::newRow("integer -2.5") << with(specified, {{12, "-2.5"}}) << Param::CircSwitch << -2.0
                                  << 2;
    QTest::newRow("integer 1E2") << with(specified, {{21, "1E2"}}) << Param::NumBore << 100.0 << 2;
    // With a count of 0 the block is empty, so index 48 is free text and is copied without being
    // parsed.
    QTest::newRow("layer count 0 leaves block copied")
        << with(specified, {{47, "0"}, {48, "not a number"}}) << Param::NumGrndLayer << 0.0 << 0;
    // One layer takes index 48 to 50, which makes 51 the first line behind the block. The ten
    // trailing lines make sure that it exists.
    QTest::newRow("specified 1 layer, line 51 copied")
        << with(parameterLines(0.15, 1, 10), {{51, "no value"}}) << Param::AirTempPhase
        << 46.0 << 1;
    QTest::newRow("U-tube trio") << joinLines(utube) << Param::OutRadUTube << lineValue(29) << 1;
    // Mode -11 exactly is concentric, while -11.5 is U-tube and -12 is specified. The row that
    // expects 0 shows that the parameters of the layout not in use are left alone.
    QTest::newRow("-11 concentric trio")
        << joinLines(parameterLines(-11, 1)) << Param::InRadOutPipe << lineValue(31) << 1;
    QTest::newRow("-11.5 U-tube trio")
        << joinLines(parameterLines(-11.5, 1)) << Param::CenCenHfDis << lineValue(31) << 1;
    QTest::newRow("-11.5 leaves concentric at 0")
        << joinLines(parameterLines(-11.5, 1)) << Param::InRadOutPipe << 0.0 << 1;
    QTest::newRow("-12 is specified")
        << joinLines(parameterLines(-12, 1)) << Param::PipePipeHtTrans << lineValue(29) << 1;
    // Both lines are computed from the layer count when the file is written, so their content,
    // even junk, is no reason to refuse a file.
    QTest::newRow("lines 16 and 17 not read")
        << with(specified, {{16, "junk"}, {17, "junk"}}) << Param::StorageVolume << lineValue(18)
        << 2;
}

void TestParameterFile::readEdgeCases()
{
    QFETCH(QByteArray, content);
    QFETCH(Param, param);
    QFETCH(double, value);
    QFETCH(int, layers);

    ParameterSet set;
    QByteArray backup;
    readParameters(content, set, backup, QStringLiteral("store.dat"));
    QCOMPARE(valueOf(set, param), value);
    QCOMPARE(int(set.NumGrndLayer), layers);
    QCOMPARE(int(set.LayerHtCap.size()), layers);
    // Whatever ended a line in the content, the backup ends it in CR LF, and gives an end to a
    // last line that had none.
    QCOMPARE(backup, joinLines(::splitLines(content)));
}

void TestParameterFile::backupIsLineCopy()
{
    const QString path = m_dir->filePath(QStringLiteral("store.dat"));
    const QByteArray content = readBytes(QStringLiteral(QUORVANEL_TEST_DATA "/mixed-line-ends.dat"));
    writeBytes(path, content);
    // A backup left over from an earlier run must be replaced as a whole; bytes of it surviving
    // would put foreign lines into a later write-back.
    writeBytes(m_dir->filePath(QStringLiteral("store.bak")), "left over from an earlier run\r\n");

    m_session->open(quoted(path));
    QCOMPARE(readBytes(path), content);
    const QByteArray backup = readBytes(m_session->backupPath());
    QCOMPARE(backup, joinLines(::splitLines(content)));
    // The byte 0xb0 is not ASCII. Its coming through as it was shows that lines are copied as
    // bytes and not decoded and encoded again.
    QVERIFY(backup.endsWith("end \xb0\r\n"));
    QCOMPARE(m_session->params().HeaderDepth, 1.5);
    QCOMPARE(m_session->params().LayerThick, std::vector<double>{100});
}

void TestParameterFile::startUpFailures_data()
{
    QTest::addColumn<QString>("argument");   // %1 is the temporary folder
    QTest::addColumn<QByteArray>("content"); // written to store.dat unless empty
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("where");      // part of the error's place
    QTest::addColumn<int>("backupLines");    // -1: no backup file

    const QList<QByteArray> lines = parameterLines(0.15, 2);
    const QByteArray good = joinLines(lines);

    QTest::newRow("no argument") << "" << good << 5 << "parameter file is missing" << -1;
    QTest::newRow("one character") << "\"" << good << 5 << "parameter file is missing" << -1;
    QTest::newRow("empty quotes") << "\"\"" << good << 5 << "parameter file is missing" << -1;
    // Three characters are the least a path can have, as the last three are replaced to name the
    // backup.
    QTest::newRow("path of two") << "\"ab\"" << good << 5 << "parameter file is missing" << -1;
    QTest::newRow("missing file") << "\"%1/other.dat\"" << good << 53 << "other.dat" << -1;
    QTest::newRow("missing folder") << "\"%1/gone/store.dat\"" << good << 76 << "gone" << -1;
    // The text does not end in a quote, so the opening quote stays in the path. The folder is then
    // looked for under a name that starts with a quote, which gives "path not found" rather than
    // "file not found".
    QTest::newRow("blank after quote") << "\"%1/store.dat\" x" << good << 76 << "store.dat" << -1;
    QTest::newRow("path is a folder") << "\"%1/folder.dat\"" << good << 75 << "folder.dat" << -1;
    QTest::newRow("backup is a folder") << "\"%1/store.new\"" << good << 75 << "store.bak"
                                        << -1;
    // The backup's name would equal the file's own, and writing the one would destroy the other,
    // so this is refused before a file is touched.
    QTest::newRow("backup would be the file") << "\"%1/store.bak\"" << good << 75
                                              << "ends in \"bak\"" << -1;
    QTest::newRow("not a number")
        << "\"%1/store.dat\"" << with(lines, {{19, "12.5 kJ   more"}}) << 13
        << "line 20 of %1/store.dat: \"12.5 kJ   \"" << 20;
    QTest::newRow("empty value field") << "\"%1/store.dat\"" << with(lines, {{8, ""}}) << 13
                                       << "line 9 of" << 9;
    // Integers are 16 bits wide: 40000 is above 32767 and -32769 is one below the lowest value.
    // Both are numbers, hence an overflow and not a type mismatch.
    QTest::newRow("integer too large") << "\"%1/store.dat\"" << with(lines, {{21, "40000"}}) << 6
                                       << "line 22 of" << 22;
    QTest::newRow("integer too small") << "\"%1/store.dat\"" << with(lines, {{12, "-32769"}}) << 6
                                       << "line 13 of" << 13;
    QTest::newRow("bad layer value") << "\"%1/store.dat\"" << with(lines, {{50, "1,5"}}) << 13
                                     << "line 51 of" << 51;
    // The first 51 lines end at index 50, which gives three of the six layer values, index 48 to
    // 50. The count promised the rest, so the early end is an error here.
    QTest::newRow("ends inside layer block")
        << "\"%1/store.dat\"" << joinLines(lines.mid(0, 51)) << 62 << "after line 51" << 51;
    QTest::newRow("negative layer count") << "\"%1/store.dat\"" << with(lines, {{47, "-1"}}) << 9
                                          << "line 48 of" << 48;
#ifdef Q_OS_WIN
    // Names differ in letter case only: one file to Windows.
    QTest::newRow("backup differs in case only") << "\"%1/store.BAK\"" << good << 75
                                                 << "ends in \"bak\"" << -1;
#endif
}

void TestParameterFile::startUpFailures()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, content);
    QFETCH(int, number);
    QFETCH(QString, where);
    QFETCH(int, backupLines);

    const QString dir = m_dir->path();
    const QStringList names = {"store.dat", "store.new", "store.bak"};
    // The content goes to the backup's name too. Where start-up must fail before the backup is
    // begun, finding that content unchanged proves that an older backup was not touched.
    for (const QString &name : names)
        writeBytes(m_dir->filePath(name), content);
    QVERIFY(QDir(dir).mkdir(QStringLiteral("folder.dat")));
    if (argument.contains(QLatin1String("store.new")))
        QVERIFY(QFile::remove(m_dir->filePath("store.bak")) && QDir(dir).mkdir("store.bak"));
    // Where a backup is expected, the old one goes first, so that the lines found afterwards can
    // only come from this run.
    if (backupLines >= 0)
        QVERIFY(QFile::remove(m_dir->filePath("store.bak")));

    QString found;
    QCOMPARE(errorNumber([&] { m_session->open(argument.arg(dir)); }, &found), number);
    QVERIFY2(found.contains(QDir::toNativeSeparators(where.arg(dir))), qPrintable(found));
    for (const QString &name : names) {
        // Skips the backup where the run was meant to write it. In the row where store.bak is a
        // folder, readBytes is expected to give nothing.
        if (name != QLatin1String("store.bak") || backupLines < 0)
            QCOMPARE(readBytes(m_dir->filePath(name)), QFileInfo(m_dir->filePath(name)).isDir()
                                                            ? QByteArray() : content);
    }
    if (backupLines >= 0) {
        const QList<QByteArray> copied = ::splitLines(readBytes(m_dir->filePath("store.bak")));
        QCOMPARE(copied, ::splitLines(content).mid(0, backupLines));
    }
}

void TestParameterFile::startUpFailsInReadOnlyFolder()
{
    const QString folder = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/store.dat");
    const QByteArray content = joinLines(parameterLines(0.15, 2));
    writeBytes(path, content);
    // The number is kept outside the block so that the checks run after ReadOnly has gone out of
    // scope. By then the folder should be writable again, as its removal at the end needs.
    int number = 0;
    {
        const ReadOnly locked(folder);
        // A real attempt to write decides, not the permission bits, because root writes into a
        // read-only folder all the same and the test would then expect an error that cannot come.
        if (writesGoThrough(folder))
            QSKIP("new files go into a read-only folder here (root, or Windows)");
        number = errorNumber([&] { m_session->open(quoted(path)); });
    }
    QCOMPARE(number, int(RuntimeError::PermissionDenied));
    QCOMPARE(readBytes(path), content);
}

void TestParameterFile::nativePaths_data()
{
    QTest::addColumn<QString>("folder"); // under the temporary folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("native");    // the argument in the system's separators
    QTest::newRow("separators as given") << "sims" << "store.dat" << false;
    QTest::newRow("native separators") << "sims" << "store.dat" << true;
    QTest::newRow("blanks in folder and name") << "host sims/run 1" << "my store.dat" << true;
}

// The host's argument as Windows writes it (drive letter, backslashes, blanks)
// opens, backs up and writes back the file it names.
void TestParameterFile::nativePaths()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, native);
    QVERIFY(QDir(m_dir->path()).mkpath(folder));
    const QString path = m_dir->filePath(folder + QLatin1Char('/') + name);
    const QByteArray content = joinLines(parameterLines(0.15, 2));
    writeBytes(path, content);
    const QString argument = native ? QDir::toNativeSeparators(path) : path;

    m_session->open(quoted(argument));
    // The session keeps the path in the separators it was given; it is not turned into Qt's own
    // notation.
    QCOMPARE(m_session->paramPath(), argument);
    QCOMPARE(readBytes(path.chopped(3) + QStringLiteral("bak")), content);
    m_session->params().BoreDepth = 120;
    m_session->writeBack();
    m_session->end();
    ParameterSet set;
    QByteArray copy;
    readParameters(readBytes(path), set, copy, {});
    QCOMPARE(set.BoreDepth, 120.0);
    // After the end of the session the folder holds the parameter file alone: neither the backup
    // nor the lock remains.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{name});
}

// Lines are counted up to 32767. The line after that is refused before it is copied, so the backup
// stops at 32767 lines, unlike with a value that cannot be read, where the failing line is still
// in it.
void TestParameterFile::tooManyLines()
{
    QList<QByteArray> lines = parameterLines(0.15, 1);
    while (lines.size() < 32770)
        lines.append("copied " + QByteArray::number(lines.size()));
    ParameterSet set;
    QByteArray backup;
    QString where;
    const int number = errorNumber(
        [&] { readParameters(joinLines(lines), set, backup, QStringLiteral("store.dat")); },
        &where);
    QCOMPARE(number, int(RuntimeError::Overflow));
    QVERIFY2(where.startsWith(QLatin1String("line 32768 of store.dat")), qPrintable(where));
    QCOMPARE(::splitLines(backup).size(), 32767);

    // Exactly as many lines as can be counted pass. The backup is not looked at again, as
    // readParameters appends to it and it still holds the lines of the first call.
    lines.resize(32767);
    QCOMPARE(errorNumber([&] { readParameters(joinLines(lines), set, backup, {}); }), 0);
}

void TestParameterFile::lineEndsOfFreeText_data()
{
    QTest::addColumn<double>("mode");
    QTest::newRow("specified layout") << 0.15;
    QTest::newRow("detailed layout") << -2.0;
}

// The free text after the layer block, most of a long file, is counted at
// once rather than line by line: every mix of CR LF, lone CR, lone LF and
// text, short and longer than the pieces it is counted in, must give the
// lines and the backup that splitting it line by line gives.
void TestParameterFile::lineEndsOfFreeText()
{
    QFETCH(double, mode);
    const QByteArray head = joinLines(parameterLines(mode, 1, 0));
    // A fixed seed makes the same 400 files on every run and platform, so a failing round can be
    // repeated.
    std::mt19937 random(20261225);
    // Pieces to draw from: any mix, mostly line ends, and only one kind of
    // lone end among CR LFs.
    const std::vector<std::vector<QByteArray>> pieces = {
        {"a", "b", "\r", "\n"}, {"b", "\r", "\n"}, {"ab", "\r\n", "\r"}, {"ab", "\r\n", "\n"}};
    // The rounds take the four sets in turn. In the first two a CR and an LF can fall next to each
    // other and make one CR LF. A length of 0 is possible too, and then the file ends with the
    // layer block.
    for (int round = 0; round < 400; ++round) {
        const std::vector<QByteArray> &from = pieces[std::size_t(round) % pieces.size()];
        QByteArray tail;
        const int length = int(random() % 200);
        for (int k = 0; k < length; ++k)
            tail += from[random() % from.size()];
        const QByteArray content = head + tail;
        const QList<QByteArray> lines = ::splitLines(content);
        ParameterSet set;
        QByteArray backup;
        const int count = readParameters(content, set, backup, {});
        QCOMPARE(count, int(lines.size()));
        QCOMPARE(backup, joinLines(lines));
    }
}

void TestParameterFile::tooManyLinesInAFile_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("number");

    for (const char *end : {"\r\n", "\r", "\n"}) {
        // Comparing with a QByteArrayView compares the characters; two plain pointers would be
        // compared by address.
        QTest::addRow("%s, as many as can be counted", end == QByteArrayView("\r\n") ? "CR LF" : end[0] == '\r' ? "CR" : "LF")
            << QByteArray(end) << 32767 << 0;
        QTest::addRow("%s, one more", end == QByteArrayView("\r\n") ? "CR LF" : end[0] == '\r' ? "CR" : "LF")
            << QByteArray(end) << 32768 << int(RuntimeError::Overflow);
    }
    // Empty: the lines end in CR LF, CR and LF in turn.
    QTest::newRow("all three in turn, as many as can be counted") << QByteArray() << 32767 << 0;
    QTest::newRow("all three in turn, one more") << QByteArray() << 32768 << int(RuntimeError::Overflow);
}

// The file is read in pieces and its lines counted as they come; a
// line end that a piece cuts in two counts once, a CR at a piece's end that
// no LF follows counts too.
void TestParameterFile::tooManyLinesInAFile()
{
    QFETCH(QByteArray, end);
    QFETCH(int, count);
    QFETCH(int, number);
    const auto endOf = [&](int line) {
        static const QByteArray turns[] = {"\r\n", "\r", "\n"};
        return end.isEmpty() ? turns[line % 3] : end;
    };
    QByteArray content;
    int lines = 0;
    // Fifty-three lines come from here: 48 up to the layer count, three for the one layer and two
    // behind it. The counter picks the line's end and moves on in the same step.
    for (const QByteArray &line : parameterLines(0.15, 1))
        content += line + endOf(lines++);
    // A long line whose end's first byte is the last of the first MiB, where pieces end.
    content += QByteArray((1 << 20) - 1 - content.size(), 'x') + (end.isEmpty() ? QByteArray("\r\n") : end);
    ++lines;
    // Padding to about a hundred bytes a line makes the file some three MiB long, so that it takes
    // several pieces. It also fixes the error text: the ten characters of the field are "copied "
    // and three dots, whatever the line's number is.
    for (; lines < count; ++lines)
        content += "copied " + QByteArray::number(lines).rightJustified(90, '.') + endOf(lines);
    const QString path = m_dir->filePath(QStringLiteral("store.dat"));
    writeBytes(path, content);

    ParameterSet set;
    QString where;
    QCOMPARE(errorNumber([&] { readParameterFileOnly(path, m_dir->filePath("store.bak"), set); }, &where),
             number);
    if (number != 0)
        QVERIFY2(where.startsWith(QStringLiteral("line 32768 of %1: \"copied ...\"")
                                      .arg(QDir::toNativeSeparators(path))),
                 qPrintable(where));
}

// A written number starts with a place for its sign, blank or minus, and is padded to the ten
// characters of the field; the description behind it stays. The line count on index 17 is three
// times the layers plus 32 for specified or 41 for detailed: two layers give 32 + 6 = 38, three
// give 41 + 9 = 50.
void TestParameterFile::writtenLines_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("value line") << 0.15 << 2 << 19 << QByteArray(" 19.25    ! BoreDepth");
    QTest::newRow("integer line") << 0.15 << 2 << 21 << QByteArray(" 21       ! NumBore");
    QTest::newRow("layer header") << 0.15 << 2 << 16 << QByteArray("2 39 41");
    QTest::newRow("specified count") << 0.15 << 2 << 17 << QByteArray(" 38 ");
    QTest::newRow("detailed count") << -2.0 << 3 << 17 << QByteArray(" 50 ");
    QTest::newRow("no layers header") << -2.0 << 0 << 16 << QByteArray("0 39 41");
    QTest::newRow("no layers specified") << 0.15 << 0 << 17 << QByteArray(" 32 ");
    QTest::newRow("no layers detailed") << -2.0 << 0 << 17 << QByteArray(" 41 ");
    QTest::newRow("concentric Mode") << -11.0 << 1 << 28 << QByteArray("-11       ! Mode");
    QTest::newRow("concentric trio") << -11.0 << 1 << 29 << QByteArray(" 29.25    ! OutRadInPipe");
    QTest::newRow("first layer value") << 0.15 << 2 << 48 << QByteArray(" 1000.5   ! layer value");
    QTest::newRow("copied line") << 0.15 << 2 << 13 << QByteArray("note 13");
    // Two layers fill index 48 to 53, so 54 is the first line behind the block and comes back as
    // it was.
    QTest::newRow("after the block") << 0.15 << 2 << 54 << QByteArray("after the layers 0");
}

void TestParameterFile::writtenLines()
{
    QFETCH(double, mode);
    QFETCH(int, layers);
    QFETCH(int, line);
    QFETCH(QByteArray, text);

    ParameterSet set;
    QByteArray backup;
    readParameters(joinLines(parameterLines(mode, layers)), set, backup, {});
    const QList<QByteArray> written = ::splitLines(writeBackBytes(backup, set, {}));
    QCOMPARE(written.size(), ::splitLines(backup).size());
    QCOMPARE(written[line], text);
}

void TestParameterFile::copiedBytesPassUnchanged()
{
    const QByteArray content = readBytes(QStringLiteral(QUORVANEL_TEST_DATA "/mixed-line-ends.dat"));
    ParameterSet set;
    QByteArray backup;
    readParameters(content, set, backup, {});
    const QByteArray written = writeBackBytes(backup, set, {});
    // If CR, LF and the pair of them occur equally often, there is no lone CR or LF in the text.
    QCOMPARE(written.count('\r'), written.count("\r\n"));
    QCOMPARE(written.count('\n'), written.count("\r\n"));

    const QList<QByteArray> before = ::splitLines(content);
    const QList<QByteArray> after = ::splitLines(written);
    QCOMPARE(after.size(), before.size());
    // Free text from before the values, between them and behind the block. The file has one layer,
    // on index 48 to 50, so 51 and 52 are behind it.
    for (int n : {0, 1, 2, 7, 13, 15, 51, 52})
        QCOMPARE(after[n], before[n]);
    QCOMPARE(after[16], QByteArray("1 39 41"));
    QCOMPARE(after[17], QByteArray(" 35 "));
    QCOMPARE(after[20], QByteArray(" 1.5      ! header depth"));
}

void TestParameterFile::lineEndsAnywhere_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("failingLine"); // -1: the file reads through

    // Two layers and six trailing lines make 60 lines. Counting back from the last, index 59,
    // keeps the changed ends inside the trailing text.
    const QList<QByteArray> lines = parameterLines(0.15, 2, 6);
    const int last = int(lines.size()) - 1;
    QTest::newRow("CR LF everywhere") << withEnds(lines, {}) << -1;
    QTest::newRow("lone LF inside the tail") << withEnds(lines, {{last - 3, "\n"}}) << -1;
    QTest::newRow("lone CR in the head, LF in the block")
        << withEnds(lines, {{3, "\r"}, {50, "\n"}}) << -1;
    QTest::newRow("last line without an end") << withEnds(lines, {{last, ""}}) << -1;
    QTest::newRow("lone ends at the last two lines")
        << withEnds(lines, {{last - 1, "\r"}, {last, "\n"}}) << -1;
    QTest::newRow("every line a lone CR") << joinLines(lines).replace("\r\n", "\r") << -1;
    QList<QByteArray> failing = lines;
    // Index 20 is a real parameter, so a letter there stops the reading. The rows differ in
    // whether a lone line end came before that point, since the partial backup must be right in
    // both cases.
    failing[20] = "x";
    QTest::newRow("failing line after a lone LF") << withEnds(failing, {{5, "\n"}}) << 20;
    QTest::newRow("failing line, CR LF everywhere") << withEnds(failing, {}) << 20;
}

// The backup holds each line read, ended by CR LF, whatever ended it in the
// file; write-back from the file's own bytes and from its backup agree.
void TestParameterFile::lineEndsAnywhere()
{
    QFETCH(QByteArray, content);
    QFETCH(int, failingLine);

    ParameterSet set;
    // Text already in the backup shows that reading appends and does not clear it, on success as
    // well as on an error.
    QByteArray backup = "kept ";
    const int number = errorNumber([&] { readParameters(content, set, backup, {}); });
    QCOMPARE(number, failingLine < 0 ? 0 : int(RuntimeError::TypeMismatch));
    QList<QByteArray> read = ::splitLines(content);
    if (failingLine >= 0)
        read = read.mid(0, failingLine + 1);
    QCOMPARE(backup, "kept " + joinLines(read));
    if (failingLine >= 0)
        return;

    // Takes off the five characters of "kept ", which would otherwise become part of the first
    // line written.
    backup = backup.mid(5);
    const QByteArray written = writeBackBytes(backup, set, {});
    QCOMPARE(writeBackBytes(content, set, {}), written);
    QCOMPARE(written.count('\r'), written.count("\r\n"));
    QCOMPARE(written.count('\n'), written.count("\r\n"));
    const QList<QByteArray> after = ::splitLines(written);
    QCOMPARE(after.size(), read.size());
    // The six trailing lines, which lie behind the layer block and must be copied as they are.
    for (qsizetype n = after.size() - 6; n < after.size(); ++n)
        QCOMPARE(after[n], read[n]);
}

// The counts are numbers of lines, so 17 keeps index 0 to 16: the header is there, the line count
// is not. With 47 the file stops right before the specified layer count at index 47.
void TestParameterFile::backupEndsEarly_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<double>("mode");

    QTest::newRow("before line 16") << 14 << 0.15;
    QTest::newRow("before line 17") << 17 << 0.15;
    QTest::newRow("before specified count line") << 40 << 0.15;
    QTest::newRow("at specified count line") << 47 << 0.15;
    QTest::newRow("before detailed count line") << 50 << -2.0;
}

void TestParameterFile::backupEndsEarly()
{
    QFETCH(int, lineCount);
    QFETCH(double, mode);
    const QList<QByteArray> lines = parameterLines(mode, 2).mid(0, lineCount);
    ParameterSet set;
    QByteArray backup;
    readParameters(joinLines(lines), set, backup, {});
    // Three layers are set, but the file never got as far as a layer count. The result must keep
    // its number of lines, so no block may be added at the end.
    set.setLayerCount(3);
    const QList<QByteArray> written = ::splitLines(writeBackBytes(backup, set, {}));
    QCOMPARE(written.size(), lineCount);
    // Free text that exists even in the shortest row, where index 13 is the last line.
    QCOMPARE(written[13], lines[13]);
    // No count was read, so the lines computed from it stay as the file has them.
    for (int n = 16; n < qMin(lineCount, 18); ++n)
        QCOMPARE(written[n], lines[n]);
}

// Write-back must take the old number of layers from the text to know how many block lines to
// leave out, and the new number from the set to know how many to put in. Mixing them up would eat
// into the text behind the block or leave old values there.
void TestParameterFile::changedLayerCount_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<int>("oldLayers");
    QTest::addColumn<int>("newLayers");

    QTest::newRow("specified fewer") << 0.15 << 3 << 1;
    QTest::newRow("specified more") << 0.15 << 2 << 4;
    QTest::newRow("specified none") << 0.15 << 2 << 0;
    QTest::newRow("detailed fewer") << -2.0 << 4 << 2;
    QTest::newRow("concentric more") << -11.0 << 1 << 10;
}

void TestParameterFile::changedLayerCount()
{
    QFETCH(double, mode);
    QFETCH(int, oldLayers);
    QFETCH(int, newLayers);

    const QList<QByteArray> lines = parameterLines(mode, oldLayers, 3);
    ParameterSet set;
    QByteArray backup;
    readParameters(joinLines(lines), set, backup, {});
    // Comes before the loop, which indexes the three arrays up to the new count.
    set.setLayerCount(qint16(newLayers));
    for (int i = 0; i < newLayers; ++i) {
        // The three arrays get values that do not overlap, for example 7, 2000 and 10.5 for the
        // first layer, so that exchanged arrays or layers would show when the file is read again.
        set.LayerThermCond[i] = 7 + i;
        set.LayerHtCap[i] = 2000 + i;
        set.LayerThick[i] = 10.5 + i;
    }
    const QByteArray written = writeBackBytes(backup, set, {});
    const QList<QByteArray> after = ::splitLines(written);
    const int countLine = layerCountLine(layoutOf(mode));
    // Going from two to four layers in the specified layout gives 48 + 12 + 3 = 63 lines, where
    // the file had 57.
    QCOMPARE(after.size(), countLine + 1 + 3 * newLayers + 3);
    QCOMPARE(after.mid(after.size() - 3), lines.mid(lines.size() - 3));
    QCOMPARE(after[LayerHeaderLine], layerHeaderText(qint16(newLayers)));

    ParameterSet reread;
    QByteArray copy;
    readParameters(written, reread, copy, {});
    QCOMPARE(allValues(reread), allValues(set));
}

void TestParameterFile::computedValuesFitTheField()
{
    ParameterSet set;
    QByteArray backup;
    readParameters(joinLines(parameterLines(-2, 1)), set, backup, {});
    // A third has no end in decimals and must be rounded to fit. 16666.6667 has nine digits and
    // fills the ten characters of the field, as do 3.46840918 and 1234.56789. The rounding is far
    // larger than the difference QCOMPARE forgives, so the check does tell the two numbers apart.
    set.StorageVolume = 50000.0 / 3;
    set.BoreRad = 3.468409180985592;
    // A negative zero must come back as a plain number equal to 0.
    set.InitThermGrad = -0.0;
    set.RefFlow = 1234.56789;
    set.LayerThick[0] = 1e-7;

    ParameterSet reread;
    QByteArray copy;
    readParameters(writeBackBytes(backup, set, {}), reread, copy, {});
    QCOMPARE(reread.StorageVolume, 16666.6667);
    QCOMPARE(reread.BoreRad, 3.46840918);
    QCOMPARE(reread.InitThermGrad, 0.0);
    QCOMPARE(reread.RefFlow, 1234.56789);
    QCOMPARE(reread.LayerThick[0], 1e-7);

    // What was read once is written and read again unchanged.
    readParameters(writeBackBytes(copy, reread, {}), set, backup, {});
    // Rounding happens once: values that came from the field fit into it, so saving again and
    // again does not make them drift.
    QCOMPARE(allValues(set), allValues(reread));
}

void TestParameterFile::writeBackFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("where");

    QTest::newRow("backup missing") << "backup missing" << 53 << "backup file";
    QTest::newRow("file renamed away") << "renamed" << 75 << "now leads to nothing";
    QTest::newRow("parameter path is a folder now") << "folder" << 75 << "now leads to a folder";
    QTest::newRow("U-tube to specified") << "Mode 0.5" << 5 << "the specified layout";
    QTest::newRow("U-tube to concentric") << "Mode -11" << 5 << "concentric";
    QTest::newRow("U-tube to file resistance") << "Mode -12" << 5 << "line 29 of";
    QTest::newRow("layer arrays too short") << "short arrays" << 9 << "ground layers";
}

void TestParameterFile::writeBackFailures()
{
    QFETCH(QString, failure);
    QFETCH(int, number);
    QFETCH(QString, where);

    const QString path = copyExample(QStringLiteral("detailed-utube-3layers.dat"));
    const QByteArray original = readBytes(path);
    m_session->open(quoted(path));
    const QByteArray backup = readBytes(m_session->backupPath());
    // Where the file's bytes are afterwards.
    QString kept = path;
    if (failure == QLatin1String("backup missing"))
        QVERIFY(QFile::remove(m_session->backupPath()));
    if (failure == QLatin1String("renamed")) {
        kept = path + QStringLiteral(".moved");
        QVERIFY(QFile::rename(path, kept));
    }
    if (failure == QLatin1String("folder")) {
        kept = path + QStringLiteral(".moved");
        QVERIFY(QFile::rename(path, kept));
        QVERIFY(QDir(m_dir->path()).mkdir(QFileInfo(path).fileName()));
    }
    if (failure.startsWith(QLatin1String("Mode ")))
        m_session->params().Mode = failure.mid(5).toDouble();
    // One heat capacity fewer than the layer count says. Write-back must notice before it writes,
    // as the file may not change.
    if (failure == QLatin1String("short arrays"))
        m_session->params().LayerHtCap.pop_back();

    QString found;
    const int error = errorNumber([&] { writeParameterFile(m_session->opened(), m_session->params()); }, &found);
    QCOMPARE(error, number);
    QVERIFY2(found.contains(where), qPrintable(found));
    QCOMPARE(readBytes(kept), original);
    if (failure != QLatin1String("backup missing"))
        QCOMPARE(readBytes(m_session->backupPath()), backup);
    // Nothing new beside them: the file (or what took its place), the backup and the lock.
    const int entries = 3 - int(failure == QLatin1String("backup missing")) + int(kept != path);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(),
             entries - int(failure == QLatin1String("renamed")));
}

void TestParameterFile::diskFullAtStart_data()
{
    // Bytes a file may have: 0 leaves no room even for the lock file. -1: all of the backup but the last.
    QTest::addColumn<qint64>("room");
    QTest::addColumn<QString>("told"); // what the message says was left
    // Shared by the rows in which the lock can still be written and the backup cannot.
    const QString noBackup = QStringLiteral("No part of the backup was left behind");
    QTest::newRow("no room for the lock") << qint64(0) << QStringLiteral("nothing was written");
    QTest::newRow("a line or two") << qint64(100) << noBackup;
    QTest::newRow("a few lines") << qint64(300) << noBackup;
    QTest::newRow("all but the last byte") << qint64(-1) << noBackup;
}

// A disk that fills up while the backup is written: start-up stops with the
// disk full, and no part of the backup is left behind; a disk with no room
// even for the lock says that it is full.
void TestParameterFile::diskFullAtStart()
{
#ifdef Q_OS_UNIX
    QFETCH(qint64, room);
    QFETCH(QString, told);
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));
    const QByteArray original = readBytes(path);
    QString message;
    int number = 0;
    {
        // The limit holds for each file by itself and not for the folder's total. This example's
        // backup is as long as the file, so one byte less than the file's size makes the very last
        // byte fail. The limit ends with the block, before the checks write to the test log.
        FileSizeLimit limit(room < 0 ? original.size() - 1 : room);
        QVERIFY(limit.isSet());
        number = errorNumber([&] { m_session->open(quoted(path)); }, nullptr, &message);
    }
    m_session->end();
    QCOMPARE(number, int(RuntimeError::DiskFull));
    QVERIFY2(message.contains(QLatin1String("the disk is full")), qPrintable(message));
    QVERIFY2(message.contains(told), qPrintable(message));
    QCOMPARE(readBytes(path), original);
    // Hidden files are listed too, so that a temporary file left by the failed start would be
    // found whatever its name.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("specified-2layers.dat")});
#else
    QSKIP("a file size limit needs setrlimit");
#endif
}

void TestParameterFile::writeFailsAfterBytes_data()
{
    QTest::addColumn<qint64>("bytes"); // -1: all but the last byte
    QTest::newRow("none") << qint64(0);
    QTest::newRow("one") << qint64(1);
    QTest::newRow("a few lines") << qint64(200);
    QTest::newRow("most") << qint64(1000);
    QTest::newRow("all but the last") << qint64(-1);
}

void TestParameterFile::writeFailsAfterBytes()
{
    QFETCH(qint64, bytes);
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));
    const QByteArray original = readBytes(path);
    m_session->open(quoted(path));
    const QByteArray backup = readBytes(m_session->backupPath());
    // The length the new text will have, worked out in memory. The limit must stay below it, as
    // otherwise the write would succeed and the test would show nothing.
    const qint64 size = writeBackBytes(backup, m_session->params(), {}).size();
    QVERIFY(bytes < size);

    int number = 0;
#ifdef Q_OS_UNIX
    {
        // Set after the session was opened, so that the lock and the backup are already on disk
        // and the write-back is what fails.
        FileSizeLimit limit(bytes < 0 ? size - 1 : bytes);
        QVERIFY(limit.isSet());
        number = errorNumber([&] { writeParameterFile(m_session->opened(), m_session->params()); });
    }
#else
    QSKIP("a file size limit needs setrlimit");
#endif
    QCOMPARE(number, int(RuntimeError::DiskFull));
    QCOMPARE(readBytes(path), original);
    QCOMPARE(readBytes(m_session->backupPath()), backup);
    // The run ends on the error, which releases its lock.
    m_session->end();
    // The file and its backup: a half-written new file must not stay behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

void TestParameterFile::writeBackReadOnly_data()
{
    QTest::addColumn<QString>("locked"); // what is made read-only
    QTest::addColumn<bool>("written");   // the parameter file holds the new text
    QTest::newRow("parameter file") << "store.dat" << false;
    QTest::newRow("its folder") << "." << false;
    // The file has its new text before the backup is removed. If the removal is what fails, the
    // error is the same but the file is already changed, hence true in this row alone.
    QTest::newRow("backup's folder") << "backups" << true;
}

void TestParameterFile::writeBackReadOnly()
{
    QFETCH(QString, locked);
    QFETCH(bool, written);

    const QString path = m_dir->filePath(QStringLiteral("store.dat"));
    const QString backupPath = m_dir->filePath(QStringLiteral("backups/store.bak"));
    const QByteArray original = joinLines(parameterLines(-2, 2));
    writeBytes(path, original);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("backups")));
    ParameterSet set;
    // Goes past the session, which names the backup itself, because here the backup must lie in a
    // folder of its own to be locked by itself. The result describes the files as opened, which
    // writeParameterFile needs.
    const OpenedFiles opened = readParameterFile(path, backupPath, set);

    const QString lockedPath = m_dir->filePath(locked);
    int error = 0;
    {
        const ReadOnly readOnly(lockedPath);
        // Tries a write on the very path that was locked, since a read-only folder on Windows
        // still takes new files.
        if (writesGoThrough(lockedPath))
            QSKIP("writing goes through the read-only mark here (root, or a folder on Windows)");
        error = errorNumber([&] { writeParameterFile(opened, set); });
    }
    QCOMPARE(error, int(RuntimeError::PermissionDenied));
    // The original can stand in for the backup when the expected text is made, as its lines all
    // end in CR LF.
    QCOMPARE(readBytes(path), written ? writeBackBytes(original, set, {}) : original);
    QCOMPARE(readBytes(backupPath), original);
}

#ifdef Q_OS_WIN
namespace {

std::wstring windowsName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The access list of `path` in the system's own notation.
QString accessListOf(const QString &path)
{
    PACL acl = nullptr;
    // The access list points into this descriptor, so the descriptor is what gets freed, together
    // with the text made from it. A failed query gives an empty string.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(windowsName(path).c_str(), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                                &descriptor) != ERROR_SUCCESS)
        return {};
    LPWSTR text = nullptr;
    QString list;
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        list = QString::fromWCharArray(text);
        ::LocalFree(text);
    }
    ::LocalFree(descriptor);
    return list;
}

// Gives `path` the access list `list` (in the system's notation).
bool setAccessList(const QString &path, const wchar_t *list)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(list, SDDL_REVISION_1,
                                                                &descriptor, nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    // Points into the descriptor, which must therefore live until the list has been set on the
    // file.
    PACL acl = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted);
    // A string of its own that can be changed, as SetNamedSecurityInfoW takes the name as a
    // pointer to non-const characters.
    std::wstring name = windowsName(path);
    // The protected flag keeps entries of the folder from being inherited. Without it the file
    // could be readable to more users than the list names.
    const bool set = ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                             DACL_SECURITY_INFORMATION
                                                 | PROTECTED_DACL_SECURITY_INFORMATION,
                                             nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS;
    ::LocalFree(descriptor);
    return set;
}

} // namespace
#endif

// The file written back keeps what Windows keeps beside its bytes.
void TestParameterFile::writeBackKeepsAttributes()
{
#ifndef Q_OS_WIN
    QSKIP("file attributes are Windows's; the owner, group and mode are tst_sharedfolder's");
#else
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));
    const std::wstring name = windowsName(path);
    QVERIFY(::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    m_session->open(quoted(path));
    m_session->params().BoreDepth = 120;
    m_session->writeBack();
    m_session->end();
    // Masked to the one bit the test is about, since the system may change others, such as the
    // archive bit, when a file is written.
    QCOMPARE(::GetFileAttributesW(name.c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD(FILE_ATTRIBUTE_HIDDEN));
    ParameterSet set;
    QByteArray copy;
    readParameters(readBytes(path), set, copy, {});
    QCOMPARE(set.BoreDepth, 120.0);
#endif
}

// The backup holds the same bytes as the file, so no one may read it who may
// not read the file: it takes the file's access list.
void TestParameterFile::backupAsPrivateAsTheFile()
{
#ifndef Q_OS_WIN
    QSKIP("access lists are Windows's; the mode is tst_sharedfolder's");
#else
    const QString path = copyExample(QStringLiteral("specified-2layers.dat"));
    // The system and the owner alone.
    QVERIFY(setAccessList(path, L"D:P(A;;FA;;;SY)(A;;FA;;;OW)"));
    // Read back rather than compared with the text above, because the system may write the same
    // list differently. The backup's list is read in the same way.
    const QString list = accessListOf(path);
    // WD stands for everyone in this notation. Finding it right after a list without it was set
    // means that the system does not keep such lists.
    if (list.contains(QLatin1String(";WD)")))
        QSKIP("this system keeps no access lists of its own (wine)");
    m_session->open(quoted(path));
    const QString backupList = accessListOf(m_session->backupPath());
    m_session->end();
    QVERIFY2(!backupList.contains(QLatin1String(";WD)")), qPrintable(backupList));
    QCOMPARE(backupList, list);
#endif
}

// Runs on a QCoreApplication, so no display is needed; a test that opens a window does not belong
// in this class.
QTEST_GUILESS_MAIN(TestParameterFile)
#include "tst_parameterfile.moc"
