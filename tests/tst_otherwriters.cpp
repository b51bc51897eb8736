// What others do to the file while it is open: a second user in a shared
// folder swapping the file or its backup for a link, another program editing
// the file, and a second editor (--set) racing the window. Nothing may be
// written through a link, nothing another program wrote may be reverted
// without the user's word, and no edit may be lost without a message.

#include "asnobody.h"
#include "runcli.h"
#include "runtimeerrors.h"
#include "sanitized.h"
#include "windowfixture.h"

#include <QDirIterator>
#include <QProcess>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Quorvanel;

namespace {

QByteArray example()
{
    return readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat"));
}

#ifdef Q_OS_UNIX
// Runs `script` with /bin/sh in `folder`: as "nobody" when this runs as root,
// so that a second user is a real one.
bool asSecondUser(const QString &folder, const QString &script)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    if (runningAsRoot())
        startAs(shell, nobodyUid(), nobodyGid());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    return shell.waitForFinished(10000) && shell.exitCode() == 0;
}

// Every file below `root` but `except` whose bytes hold `bytes`.
QStringList filesHolding(const QString &root, const QByteArray &bytes, const QString &except)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != except && readBytes(path).contains(bytes))
            found.append(path);
    }
    return found;
}

#endif

struct ChoiceRecorder
{
    QStringList asked;
    int answer = 0;
    Messages::Chooser previous;
    ChoiceRecorder()
    {
        previous = Messages::setChooser([this](QWidget *, const QString &text, const QStringList &) {
            asked.append(text);
            return answer;
        });
    }
    ~ChoiceRecorder() { Messages::setChooser(previous); }
};

#ifdef QUORVANEL_PROGRAM_FAULTINJECT
// --set BoreDepth=120 on a copy of the example in a folder of its own, held
// inside one of its calls on the folder's files: the `which`-th call named
// `name` as the injector counts them.
struct HeldSet
{
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("work"));
    QString path = folder + QStringLiteral("/x.dat");
    QProcess process;
    QString mark;

    bool start(const QString &name, int which = 1)
    {
        if (!QDir().mkdir(folder))
            return false;
        writeBytes(path, example());
        const QStringList arguments = {QStringLiteral("--set"), QStringLiteral("BoreDepth=120"), path};
        const QString scratch = root.path();
        // A first run says which call that is.
        const QString log = scratch + QStringLiteral("/calls");
        const QByteArray before = readBytes(arguments.last());
        QProcess probe;
        probe.setProcessEnvironment(environment(folder, 0, log));
        probe.start(QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI), arguments);
        if (!probe.waitForFinished(20000))
            return false;
        writeBytes(arguments.last(), before);
        long k = 0;
        int seen = 0;
        for (const QByteArray &line : readBytes(log).split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2 && parts[1] == name.toLatin1() && ++seen == which)
                k = parts[0].toLong();
        }
        if (k == 0)
            return false;
        mark = scratch + QStringLiteral("/inside");
        QProcessEnvironment held = environment(folder, k, QString());
        held.insert(QStringLiteral("QUORVANEL_FAULT_DELAY_MS"), QStringLiteral("1500"));
        held.insert(QStringLiteral("QUORVANEL_FAULT_MARK"), mark);
        process.setProcessEnvironment(held);
        process.start(QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI), arguments);
        return process.waitForStarted();
    }

    static QProcessEnvironment environment(const QString &folder, long k, const QString &log)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUORVANEL_PROGRAM_FAULTINJECT));
        environment.insert(QStringLiteral("QUORVANEL_FAULT_DIR"), folder);
        environment.insert(QStringLiteral("QUORVANEL_FAULT_CALL"), QString::number(k));
        if (!log.isEmpty())
            environment.insert(QStringLiteral("QUORVANEL_FAULT_LOG"), log);
        return environment;
    }

    bool inside() const { return QFileInfo::exists(mark); }
};
#endif

} // namespace

class TestOtherWriters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void swappedForALink_data();
    void swappedForALink();
    void changedByAnotherProgram_data();
    void changedByAnotherProgram();
    void enterInTheChoiceWritesNothing();
    void changeOfAnOlderFile_data();
    void changeOfAnOlderFile();
    void setAgainstAChange_data();
    void setAgainstAChange();
    void lockBeforeRead();
    void windowFirst();
};

void TestOtherWriters::init()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestOtherWriters::swappedForALink_data()
{
    QTest::addColumn<QString>("swapped"); // x.dat or x.bak
    QTest::newRow("parameter file for a link to a victim") << "x.dat";
    QTest::newRow("backup for a link to a secret") << "x.bak";
}

// In a folder that everyone may write, the file belongs to another user, who
// swaps an entry for a link while the window is open. Complete and Cancel
// then refuse, and the victim and the secret keep their bytes to themselves.
void TestOtherWriters::swappedForALink()
{
#ifndef Q_OS_UNIX
    QSKIP("links and owners as POSIX has them");
#else
    QFETCH(QString, swapped);
    QTemporaryDir root;
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    const QString shared = root.filePath(QStringLiteral("shared"));
    const QString other = root.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkdir(shared) && QDir().mkdir(other));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    const QString target = other + (swapped == QLatin1String("x.dat") ? QStringLiteral("/victim.conf")
                                                                       : QStringLiteral("/secret.txt"));
    const QByteArray targetBytes("the target's own bytes, which must stay where they are\n");
    writeBytes(target, targetBytes);
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);

    const QString path = shared + QStringLiteral("/x.dat");
    const QByteArray original = example();
    writeBytes(path, original);
    if (runningAsRoot())
        QVERIFY(::chown(QFile::encodeName(path).constData(), nobodyUid(), nobodyGid()) == 0);

    MessageRecorder messages;
    useSettingsFolder(root.filePath(QStringLiteral("settings")));
    EditSession session;
    session.open(QLatin1Char('"') + path + QLatin1Char('"'));
    auto window = std::make_unique<WizardWindow>(session);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(asSecondUser(shared, QStringLiteral("rm -f %1 && ln -s %2 %1").arg(swapped, target)));

    for (const char *button : {"CompleteButton", "CancelButton"}) {
        window->findChild<QPushButton *>(QLatin1String(button))->click();
        QVERIFY(window->isVisible());
        QCOMPARE(messages.texts.size(), 1);
        const QString message = messages.texts.takeFirst();
        QVERIFY2(message.startsWith(QLatin1String("Run-time error '75':")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("a link to ") + target), qPrintable(message));
        QCOMPARE(window->exitCode(), 75);
    }
    QCOMPARE(readBytes(target), targetBytes);
    QCOMPARE(filesHolding(root.path(), targetBytes, target), QStringList());
    if (swapped == QLatin1String("x.bak")) {
        QCOMPARE(readBytes(path), original);
    } else {
        QCOMPARE(readBytes(session.backupPath()), original);
    }
    QVERIFY(QFileInfo(shared + QLatin1Char('/') + swapped).isSymLink());
    window.reset();
    session.end();
#endif
}

void TestOtherWriters::changedByAnotherProgram_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer"); // 0 write my values, 1 keep the file, 2 back to the window
    // A change of the same size whose time is set back: only the bytes tell.
    QTest::addColumn<bool>("sameSizeAndTime");
    for (const char *button : {"CompleteButton", "CancelButton"}) {
        QTest::addRow("%s, write my values", button) << button << 0 << false;
        QTest::addRow("%s, keep the file", button) << button << 1 << false;
        QTest::addRow("%s, back to the window", button) << button << 2 << false;
        QTest::addRow("%s, same size and time, keep the file", button) << button << 1 << true;
    }
}

// Another program changes a text line and appends one while the window is
// open: the user is asked, and gets what was chosen.
void TestOtherWriters::changedByAnotherProgram()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(bool, sameSizeAndTime);
    const QByteArray original = example();
    WindowFixture fixture(original, QStringLiteral("x.dat"));
    QVERIFY(fixture.show());
    ChoiceRecorder choices;
    choices.answer = answer;
    const bool complete = button == QLatin1String("CompleteButton");
    if (complete)
        fixture.type(Control::BoreDepthNTB, QStringLiteral("120"));

    QList<QByteArray> lines = original.split('\n');
    lines[1] = sameSizeAndTime ? QByteArray(lines[1].size() - 1, 'e') + '\r' : "Edited elsewhere\r";
    QByteArray theirs = lines.join('\n') + (sameSizeAndTime ? "" : "appended elsewhere\r\n");
#ifdef Q_OS_UNIX
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(fixture.path).constData(), &before), 0);
    writeBytes(fixture.path, theirs);
    if (sameSizeAndTime) {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(fixture.path).constData(), times, 0), 0);
    }
#else
    if (sameSizeAndTime)
        QSKIP("setting a file's time back to the nanosecond needs utimensat");
    writeBytes(fixture.path, theirs);
#endif
    fixture.click(controlNamed(button));

    QCOMPARE(choices.asked.size(), 1);
    QVERIFY2(choices.asked.first().contains(QLatin1String("was changed on disk since the window opened")),
             qPrintable(choices.asked.first()));
    QVERIFY(fixture.messages.texts.isEmpty());
    QCOMPARE(readBytes(fixture.session.backupPath()), original);
    switch (answer) {
    case 0: {
        const QByteArray mine = fixture.fileBytes();
        QVERIFY(!mine.contains("elsewhere"));
        QCOMPARE(fixture.reread().BoreDepth, complete ? 120.0 : 100.0);
        QVERIFY(!fixture.window->isVisible());
        break;
    }
    case 1:
        QCOMPARE(fixture.fileBytes(), theirs);
        QVERIFY(!fixture.window->isVisible());
        QCOMPARE(fixture.window->exitCode(), 0);
        break;
    default:
        QCOMPARE(fixture.fileBytes(), theirs);
        QVERIFY(fixture.window->isVisible());
        // Asked again at the next press.
        fixture.click(controlNamed(button));
        QCOMPARE(choices.asked.size(), 2);
        QVERIFY(fixture.window->isVisible());
        break;
    }
}

// The real box: Enter, pressed out of habit, must not throw away another
// program's change; it goes back to the window.
void TestOtherWriters::enterInTheChoiceWritesNothing()
{
    const QByteArray original = example();
    WindowFixture fixture(original, QStringLiteral("x.dat"));
    QVERIFY(fixture.show());
    fixture.type(Control::BoreDepthNTB, QStringLiteral("120"));
    const QByteArray theirs = original + "appended elsewhere\r\n";
    writeBytes(fixture.path, theirs);
    bool pressed = false;
    QTimer enter;
    QObject::connect(&enter, &QTimer::timeout, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            enter.stop();
            pressed = true;
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    enter.start(20);
    fixture.click(Control::CompleteButton);
    QVERIFY(pressed);
    QCOMPARE(fixture.fileBytes(), theirs);
    QVERIFY(fixture.window->isVisible());
}

void TestOtherWriters::changeOfAnOlderFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("changed");
    QTest::newRow("left alone") << "none" << false;
    QTest::newRow("same size, its time set back") << "rewrite" << true;
    QTest::newRow("the same bytes written again, time set back") << "same" << false;
    QTest::newRow("only touched") << "touch" << false;
    QTest::newRow("only its mode changed") << "chmod" << false;
}

// A file last changed well before it was opened is told unchanged by its
// times, without reading it again: a change that keeps its size and sets its
// time back must still be found, and a change of its times alone is none.
void TestOtherWriters::changeOfAnOlderFile()
{
#ifndef Q_OS_UNIX
    QSKIP("setting a file's time back to the nanosecond needs utimensat");
#else
    QFETCH(QString, what);
    QFETCH(bool, changed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.dat"));
    const QByteArray original = example();
    writeBytes(path, original);
    // Opened a tick of the disk's clock after the file's last change, as a
    // new file beside it shows.
    const QByteArray name = QFile::encodeName(path);
    const QByteArray probe = QFile::encodeName(dir.filePath(QStringLiteral("probe")));
    struct stat written {};
    QCOMPARE(::stat(name.constData(), &written), 0);
    const auto nanoseconds = [](const timespec &time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    for (int tries = 0; tries < 300; ++tries) {
        struct stat made {};
        writeBytes(QFile::decodeName(probe), "tick");
        QCOMPARE(::stat(probe.constData(), &made), 0);
        QCOMPARE(::unlink(probe.constData()), 0);
        if (nanoseconds(made.st_ctim) > nanoseconds(written.st_ctim))
            break;
        QThread::msleep(10);
    }
    EditSession session;
    session.open(QLatin1Char('"') + path + QLatin1Char('"'));
    QVERIFY(session.opened().changeTimeTells);

    struct stat before {};
    QCOMPARE(::stat(name.constData(), &before), 0);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if (what == QLatin1String("rewrite") || what == QLatin1String("same")) {
        QByteArray theirs = original;
        if (what == QLatin1String("rewrite"))
            theirs[theirs.indexOf("\r\n") - 1] = '#';
        writeBytes(path, theirs);
        QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    } else if (what == QLatin1String("touch")) {
        QCOMPARE(::utimensat(AT_FDCWD, name.constData(), nullptr, 0), 0);
    } else if (what == QLatin1String("chmod")) {
        QCOMPARE(::chmod(name.constData(), 0640), 0);
    }
    QCOMPARE(session.checkOnDisk().changed, changed);
    session.end();
#endif
}

void TestOtherWriters::setAgainstAChange_data()
{
    QTest::addColumn<QString>("call"); // the call of --set during which the file changes
    QTest::addColumn<int>("which");    // the how-manieth call of that name
    QTest::newRow("after the read, before the check") << "unlinkat" << 1;
    // The third sync: the new file's, or the backup's where the backup is
    // still being written beside it; the rename waits for both, and checks
    // the file just before.
    QTest::newRow("just before the rename") << "fsync" << 3;
}

// --set against a file that another program changes between its read and its
// rename: refused with error 70, and the other program's bytes stay.
void TestOtherWriters::setAgainstAChange()
{
#ifndef QUORVANEL_PROGRAM_FAULTINJECT
    QSKIP("holding the program inside a call needs the preloaded injector");
#else
    if (Sanitized)
        QSKIP("AddressSanitizer must come first in the process and refuses a preloaded library");
    QFETCH(QString, call);
    QFETCH(int, which);
    HeldSet cli;
    QVERIFY(cli.start(call, which));
    QTRY_VERIFY_WITH_TIMEOUT(cli.inside(), 10000);
    QByteArray theirs = example();
    theirs.append("appended by another program\r\n");
    writeBytes(cli.path, theirs);
    QVERIFY(cli.process.waitForFinished(20000));
    const QString err = QString::fromUtf8(cli.process.readAllStandardError());
    QVERIFY2(cli.process.exitCode() == 70, qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("was changed on disk by another program")), qPrintable(err));
    QCOMPARE(readBytes(cli.path), theirs);
    QCOMPARE(QDir(cli.folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("x.dat")});
#endif
}

// A --set held inside its read holds the lock already: a window started
// meanwhile is refused, and the --set's edit lands whole.
void TestOtherWriters::lockBeforeRead()
{
#ifndef QUORVANEL_PROGRAM_FAULTINJECT
    QSKIP("holding the program inside a call needs the preloaded injector");
#else
    if (Sanitized)
        QSKIP("AddressSanitizer must come first in the process and refuses a preloaded library");
    HeldSet cli;
    QVERIFY(cli.start(QStringLiteral("read")));
    QTRY_VERIFY_WITH_TIMEOUT(cli.inside(), 10000);

    QString message;
    EditSession session;
    QCOMPARE(errorNumber([&] { session.open(QLatin1Char('"') + cli.path + QLatin1Char('"')); }, nullptr,
                         &message),
             int(RuntimeError::PermissionDenied));
    QVERIFY2(message.contains(QLatin1String("is open in")), qPrintable(message));
    session.end();
    QVERIFY(cli.process.waitForFinished(20000));
    QCOMPARE(cli.process.exitCode(), 0);
    ParameterSet set;
    QByteArray lines;
    readParameters(readBytes(cli.path), set, lines, cli.path);
    QCOMPARE(set.BoreDepth, 120.0);
#endif
}

// The reverse: with the window open, --set is refused, and the window's edit
// lands whole.
void TestOtherWriters::windowFirst()
{
    WindowFixture fixture(example(), QStringLiteral("x.dat"));
    QVERIFY(fixture.show());
    fixture.type(Control::BoreDepthNTB, QStringLiteral("130"));
    QProcess set;
    set.start(QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI),
              {QStringLiteral("--set"), QStringLiteral("BoreDepth=120"), fixture.path});
    QVERIFY(set.waitForFinished(20000));
    QCOMPARE(set.exitCode(), int(RuntimeError::PermissionDenied));
    QCOMPARE(fixture.fileBytes(), example());
    fixture.click(Control::CompleteButton);
    QVERIFY(!fixture.window->isVisible());
    QCOMPARE(fixture.reread().BoreDepth, 130.0);
}

QTEST_MAIN(TestOtherWriters)
#include "tst_otherwriters.moc"
