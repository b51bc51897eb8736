// Read failures point at the line as an editor numbers it, and show the
// value field so that what is wrong with it can be seen.

#include "asnobody.h"
#include "filebytes.h"
#include "parameterfile.h"
#include "parameterset.h"
#include "runtimeerror.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Quorvanel;

// Feeds damaged parameter data, refused paths and awkward file names to the reader and checks the
// error number, the quoted text and the line number that come back. Qt Test calls each slot once
// per row of the slot with the same name plus _data, so the two names must stay paired and the
// column names must match the QFETCH calls. One test calls the parser in memory, one runs the
// console program, and the last does both for the same file. The valid example file is the
// starting point wherever readable content is needed.
class tst_ErrorTexts : public QObject
{
    Q_OBJECT

private slots:
    void readFailures_data();
    void readFailures();
    void openFailures_data();
    void openFailures();
    void controlCharactersInNames_data();
    void controlCharactersInNames();
};

void tst_ErrorTexts::readFailures_data()
{
    QTest::addColumn<int>("index");         // the line changed, counted from 0; -1: none
    QTest::addColumn<QByteArray>("text");   // its new text
    QTest::addColumn<int>("keep");          // lines kept; -1: all
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("editorLine");    // the line the text names, as an editor counts

    QTest::newRow("not a number") << 19 << QByteArray("12.5 kJ") << -1 << 13
                                  << "line 20 of store.dat: \"12.5 kJ\"" << 20;
    // The explicit length 10 covers "100", the NUL and six spaces; without it the QByteArray would
    // end at the NUL.
    QTest::newRow("NUL in the field") << 19 << QByteArray("100\0      ", 10) << -1 << 13
                                      << "line 20 of store.dat: \"100\\0      \"" << 20;
    QTest::newRow("tab in the field") << 20 << QByteArray("1\t5") << -1 << 13
                                      << "line 21 of store.dat: \"1\\t5\"" << 21;
    // The literal is split because a hex escape takes every hex digit that follows, so "\x0760"
    // would be read as one character.
    QTest::newRow("other control character") << 8 << QByteArray("\x07" "60") << -1 << 13
                                             << "line 9 of store.dat: \"\\x0760\"" << 9;
    // A real backslash is doubled in the message, so the field 6\0 typed as three characters
    // differs from a 6 followed by a NUL, which is shown with a single backslash.
    QTest::newRow("backslash kept apart from escapes") << 8 << QByteArray("6\\0") << -1 << 13
                                                       << "line 9 of store.dat: \"6\\\\0\"" << 9;
    QTest::newRow("integer too large") << 21 << QByteArray("40000") << -1 << 6
                                       << "line 22 of store.dat: \"40000\"" << 22;
    QTest::newRow("ends inside the layer block") << -1 << QByteArray() << 50 << 62
                                            << "store.dat ends after line 50, inside the layer block" << 50;
}

void tst_ErrorTexts::readFailures()
{
    QFETCH(int, index);
    QFETCH(QByteArray, text);
    QFETCH(int, keep);
    QFETCH(int, number);
    QFETCH(QString, where);
    QFETCH(int, editorLine);

    const QByteArray example = readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat"));
    QList<QByteArray> lines = example.split('\n');
    // Strips the CR that splitting at LF leaves behind, so that replacement texts and kept lines
    // have the same form before joinLines puts the line ends back.
    for (QByteArray &line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    // A final line end makes split() return one empty piece more, which would otherwise be joined
    // back as an extra line.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    if (index >= 0)
        lines[index] = text;
    if (keep >= 0)
        lines = lines.mid(0, keep);
    const QByteArray content = joinLines(lines);

    ParameterSet set;
    QByteArray backup;
    try {
        readParameters(content, set, backup, QStringLiteral("store.dat"));
        QFAIL("read without an error");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), number);
        // Only the beginning is compared, so the reader may add more after the quoted field.
        QCOMPARE(error.where().left(where.size()), where);
    }

    // An editor's line n is the n-th piece between line ends.
    const QList<QByteArray> asEditorShows = content.split('\n');
    QVERIFY(editorLine >= 1 && editorLine <= asEditorShows.size());
    // The piece still carries the CR before the LF, and chopped(1) removes it. For index 19 and
    // editorLine 20, piece 19 must be "12.5 kJ".
    if (index >= 0)
        QCOMPARE(asEditorShows[editorLine - 1].chopped(1), text);
    else
        QCOMPARE(editorLine, int(lines.size()));
}

void tst_ErrorTexts::openFailures_data()
{
    QTest::addColumn<QString>("name"); // in the test's folder
    QTest::addColumn<int>("number");
    // Both %1 in the first row are filled by a single arg() call, since it replaces every
    // occurrence of the lowest-numbered marker.
    QTest::addColumn<QString>("where"); // %1 is the test's folder

    QTest::newRow("folder missing") << "gone/x.dat" << 76
                                    << "parameter file %1/gone/x.dat: the folder %1/gone does not exist";
    QTest::newRow("file not readable") << "locked.dat" << 70
                                       << "parameter file %1/locked.dat: the file does not allow reading for you";
    QTest::newRow("folder read-only, file writable") << "readonly/x.dat" << 70
        << "the folder %1/readonly is read-only for you";
}

// The console program, so that the refusals are real: as "nobody" where the
// tests run as root, who may read anything.
void tst_ErrorTexts::openFailures()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, where);

    QTemporaryDir dir;
    // QTemporaryDir creates its folder for the owner alone; without this, another user could not
    // pass through it and every row would fail for the wrong reason.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString locked = dir.filePath(QStringLiteral("locked.dat"));
    writeBytes(locked, readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat")));
    QVERIFY(QFile::setPermissions(locked, {}));
    // A file that anyone may write, in a folder that nobody but its owner may.
    const QString readonly = dir.filePath(QStringLiteral("readonly"));
    QVERIFY(QDir().mkdir(readonly));
    writeBytes(readonly + QStringLiteral("/x.dat"), readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat")));
    QVERIFY(::chmod(QFile::encodeName(readonly + QStringLiteral("/x.dat")).constData(), 0666) == 0);
    // Must come after x.dat is written, because a folder without write permission takes no new
    // entries.
    QVERIFY(::chmod(QFile::encodeName(readonly).constData(), 0555) == 0);
    // Removing x.dat needs write permission on its folder. The guard is declared after dir and so
    // runs before dir's destructor cleans up.
    const auto restore = qScopeGuard([&readonly] { ::chmod(QFile::encodeName(readonly).constData(), 0755); });

    const ProgramForNobody reachable(QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI));
    if (runningAsRoot() && reachable.path().isEmpty())
        QSKIP("no folder that \"nobody\" may pass through can hold the program");
    QProcess process;
    // The user has to be set before start(), as it applies to the process about to be launched.
    if (runningAsRoot())
        startAs(process, nobodyUid(), nobodyGid());
    // --set must lock the file and so make an entry beside it; --check only reads.
    const QStringList command = name.startsWith(QLatin1String("readonly"))
        ? QStringList{QStringLiteral("--set"), QStringLiteral("BoreDepth=120")}
        : QStringList{QStringLiteral("--check")};
    process.start(runningAsRoot() ? reachable.path() : QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI),
                  command + QStringList{dir.filePath(name)});
    QVERIFY(process.waitForFinished(20000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The exit code carries the error number; on a mismatch the program's own error text is
    // printed.
    QVERIFY2(process.exitCode() == number, qPrintable(err));
    QVERIFY2(err.contains(where.arg(dir.path())), qPrintable(err));
#else
    QSKIP("permission bits as POSIX has them");
#endif
}

void tst_ErrorTexts::controlCharactersInNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("command"); // --check or --set
    QTest::addColumn<bool>("exists");     // a file with a bad value line; else missing

    const struct
    {
        const char *row;
        QString name;
        const char *shown;
    } names[] = {
        {"escape sequence", QStringLiteral("\x1b[31mred.dat"), "\\x1b[31mred.dat"},
        {"tab", QStringLiteral("a\tb.dat"), "a\\tb.dat"},
        {"line end", QStringLiteral("a\nb.dat"), "a\\nb.dat"},
        {"C1 control", QStringLiteral("a") + QChar(0x9b) + QStringLiteral("2Jb.dat"), "a\\x9b2Jb.dat"},
    };
    // Each name gives three rows: a bad line met by --check, the same met by --set, and a file
    // that is not there.
    for (const auto &name : names) {
        QTest::addRow("%s, --check of a bad line", name.row) << name.name << name.shown << "--check" << true;
        QTest::addRow("%s, --set of a bad line", name.row) << name.name << name.shown << "--set" << true;
        QTest::addRow("%s, missing", name.row) << name.name << name.shown << "--check" << false;
    }
}

// A name reaches standard error and the boxes only escaped, as values do.
void tst_ErrorTexts::controlCharactersInNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, command);
    QFETCH(bool, exists);

#ifdef Q_OS_WIN
    // On Windows this leaves the C1 row, whose 0x9b is above the limit.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; }))
        QSKIP("Windows file names cannot hold control characters below 0x20");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (exists) {
        QList<QByteArray> lines = readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat")).split('\n');
        // Unlike in readFailures, the lines keep their CR here, so the new text brings its own and
        // a plain join with LF restores the file's form.
        lines[19] = "12.5 kJ\r";
        writeBytes(path, lines.join('\n'));
    }
    QProcess process;
    const QStringList arguments = command == QLatin1String("--set")
        ? QStringList{command, QStringLiteral("BoreDepth=120"), path}
        : QStringList{command, path};
    process.start(QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI), arguments);
    QVERIFY(process.waitForFinished(20000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // 13 is the same number readFailures expects for this value; 53 stands for the missing file.
    QCOMPARE(process.exitCode(), exists ? 13 : 53);
    // The folder part is expected in native form and unescaped, followed by the escaped name.
    QVERIFY2(err.contains(QDir::toNativeSeparators(dir.path()) + QDir::separator() + shown), qPrintable(err));
    for (const QChar c : err) {
        const char16_t u = c.unicode();
        // Line ends only: the console on Windows ends them with CR LF.
        QVERIFY2(u == '\n' || u == '\r' || (u >= 0x20 && (u < 0x7f || u >= 0xa0)),
                 qPrintable(err.toUtf8().toPercentEncoding()));
    }

    // The box shows the same text as standard error.
    ParameterSet set;
    try {
        readParameterFileOnly(path, path + QStringLiteral(".bak"), set);
        QFAIL("read without an error");
    } catch (const RuntimeError &error) {
        QVERIFY2(error.message().contains(shown), qPrintable(error.message()));
        // Finding the escaped form is not enough, since the raw name could stand elsewhere in the
        // same message.
        QVERIFY(!error.message().contains(name));
    }
}

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include below is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_ErrorTexts)
#include "tst_errortexts.moc"
