// The parameter file in a shared folder: links and other entries at the
// backup path, paths that are no regular file, permission bits, owners and
// groups, a second editor, and the read-only commands in a read-only folder.
// Everything runs on real files; the cases of an ordinary user run the real
// program as "nobody", so that they also run where the tests run as root.

#include "asnobody.h"
#include "commandline.h"
#include "editsession.h"
#include "filebytes.h"
#include "filesizelimit.h"
#include "parameterfile.h"
#include "runcli.h"
#include "runtimeerror.h"
#include "runtimeerrors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Quorvanel;

namespace {

QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QByteArray example()
{
    return readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat"));
}


#ifdef Q_OS_UNIX
struct Stat
{
    uid_t owner = 0;
    gid_t group = 0;
    unsigned mode = 0;
    ino_t inode = 0;
};

Stat statOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return {info.st_uid, info.st_gid, unsigned(info.st_mode & 07777), info.st_ino};
}

uid_t uidOf(const char *name, uid_t fallback)
{
    const passwd *user = ::getpwnam(name);
    return user ? user->pw_uid : fallback;
}

gid_t gidOf(const char *name, gid_t fallback)
{
    const group *entry = ::getgrnam(name);
    return entry ? entry->gr_gid : fallback;
}

gid_t nogroup()
{
    return gidOf("nogroup", gidOf("nobody", 65534));
}

void setMode(const QString &path, unsigned mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}
#endif

// The real program: on the offscreen platform for the wizard, as "nobody"
// when asked, with its settings in `config`.
struct Program
{
    QProcess process;
    QString path = QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL);

    void start(const QStringList &arguments, const QString &config, bool asNobody)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        process.setProcessEnvironment(environment);
#ifdef Q_OS_UNIX
        if (asNobody) {
            // Looked up here: the child after fork may only make plain system calls.
            startAs(process, nobodyUid(), nogroup());
        }
#else
        Q_UNUSED(asNobody);
#endif
        process.start(path, arguments);
    }

    int run(const QStringList &arguments, const QString &config, bool asNobody)
    {
        start(arguments, config, asNobody);
        if (!process.waitForFinished(30000))
            return -1;
        return process.exitCode();
    }

    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

enum class Entry { HardLink, LinkToFile, LinkToVictim, DanglingLink, OldFile, Folder };
enum class Kind { Fifo, Folder, LinkToDevice, LinkToFolder };

} // namespace

Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Kind)

class TestSharedFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void backupPathEntry_data();
    void backupPathEntry();
    void notARegularFile_data();
    void notARegularFile();
    void permissionBits_data();
    void permissionBits();
    void ownerAndGroup_data();
    void ownerAndGroup();
    void failedWriteInPlace();
    void secondEditor_data();
    void secondEditor();
    void startUpInTwoSteps_data();
    void startUpInTwoSteps();
    void lockLeftInOwnProcessNumber();
    void lockPathEntry_data();
    void lockPathEntry();
    void startUpErrorBeforeLoadMessages_data();
    void startUpErrorBeforeLoadMessages();
    void readOnlyFolder_data();
    void readOnlyFolder();

private:
    QString write(const QString &name, const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> m_dir;
    // Made new for each test, and gone before its folder.
    std::unique_ptr<EditSession> m_session;
};

void TestSharedFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
#ifdef Q_OS_UNIX
    // Others, "nobody" among them, may pass through to the folders inside.
    setMode(m_dir->path(), 0755);
#endif
    m_session = std::make_unique<EditSession>();
}

void TestSharedFolder::cleanup()
{
    m_session.reset();
}

QString TestSharedFolder::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeBytes(path, bytes);
    return path;
}

void TestSharedFolder::backupPathEntry_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<int>("number"); // of start-up and of every command; 0: goes through

    QTest::newRow("hard link to the file") << Entry::HardLink << 75;
    QTest::newRow("link to the file") << Entry::LinkToFile << 75;
    QTest::newRow("link to a file elsewhere") << Entry::LinkToVictim << 0;
    QTest::newRow("dangling link") << Entry::DanglingLink << 0;
    QTest::newRow("old backup") << Entry::OldFile << 0;
    QTest::newRow("folder") << Entry::Folder << 75;
}

// Whatever stands at the backup path, only the parameter file and its own
// backup are ever written, and the parameter file is never emptied.
void TestSharedFolder::backupPathEntry()
{
#ifdef Q_OS_UNIX
    QFETCH(Entry, entry);
    QFETCH(int, number);
    const QByteArray original = example();
    const QByteArray victimBytes = "someone else's notes\n";
    const QString path = write(QStringLiteral("project/x.dat"), original);
    const QString backup = m_dir->filePath(QStringLiteral("project/x.bak"));
    const QString victim = write(QStringLiteral("other/victim.txt"), victimBytes);
    const QByteArray link = QFile::encodeName(backup);
    switch (entry) {
    case Entry::HardLink:
        QVERIFY(::link(QFile::encodeName(path).constData(), link.constData()) == 0);
        break;
    case Entry::LinkToFile:
        QVERIFY(QFile::link(QStringLiteral("x.dat"), backup));
        break;
    case Entry::LinkToVictim:
        QVERIFY(QFile::link(QStringLiteral("../other/victim.txt"), backup));
        break;
    case Entry::DanglingLink:
        QVERIFY(QFile::link(QStringLiteral("../other/gone.txt"), backup));
        break;
    case Entry::OldFile:
        writeBytes(backup, "an old backup\r\n");
        break;
    case Entry::Folder:
        QVERIFY(QDir().mkdir(backup));
        break;
    }

    for (const QStringList &command : {QStringList{"--check"}, QStringList{"--print"}}) {
        const auto before = folderState(m_dir->path());
        const Result result = runCli(QStringList(command) << path);
        QVERIFY2(result.code == number, qPrintable(result.err));
        QCOMPARE(folderState(m_dir->path()), before);
    }

    QString message;
    QCOMPARE(errorNumber([&] { m_session->open(quoted(path)); }, nullptr, &message), number);
    QCOMPARE(readBytes(victim), victimBytes);
    QCOMPARE(readBytes(path), original);
    if (number != 0) {
        QVERIFY2(message.contains(QDir::toNativeSeparators(backup)), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("Nothing was written")), qPrintable(message));
        return;
    }
    QVERIFY(!QFileInfo(backup).isSymLink());
    QCOMPARE(readBytes(backup), original);
    QCOMPARE(errorNumber([&] { m_session->writeBack(); }), 0);
    m_session->end();
    QCOMPARE(readBytes(victim), victimBytes);
    QVERIFY(!readBytes(path).isEmpty());
    QVERIFY(!QFileInfo::exists(backup));

    const Result set = runCli({"--set", "BoreDepth=120", path});
    QVERIFY2(set.code == 0, qPrintable(set.err));
    QCOMPARE(readBytes(victim), victimBytes);
#else
    QSKIP("links and inodes as POSIX has them");
#endif
}

void TestSharedFolder::notARegularFile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("what"); // as the message names it

    QTest::newRow("named pipe") << Kind::Fifo << "a named pipe (FIFO)";
    QTest::newRow("folder") << Kind::Folder << "a folder";
    QTest::newRow("link to /dev/zero") << Kind::LinkToDevice << "a device";
    QTest::newRow("link to a folder") << Kind::LinkToFolder << "a folder";
}

// A path that is no regular file stops at once with error 75, before any
// backup or lock exists: a pipe would wait for a writer for ever, and a
// device would be read until memory runs out.
void TestSharedFolder::notARegularFile()
{
#ifdef Q_OS_UNIX
    QFETCH(Kind, kind);
    QFETCH(QString, what);
    const QString path = m_dir->filePath(QStringLiteral("x.dat"));
    switch (kind) {
    case Kind::Fifo:
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        break;
    case Kind::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Kind::LinkToDevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Kind::LinkToFolder:
        QVERIFY(QFile::link(m_dir->path(), path));
        break;
    }
    const auto before = folderState(m_dir->path());

    QElapsedTimer timer;
    timer.start();
    QString message;
    QCOMPARE(errorNumber([&] { m_session->open(quoted(path)); }, nullptr, &message), 75);
    QVERIFY2(message.contains(what), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QCOMPARE(folderState(m_dir->path()), before);
    for (const QStringList &command : {QStringList{"--check"}, QStringList{"--print"},
                                       QStringList{"--set", "BoreDepth=120"}}) {
        const Result result = runCli(QStringList(command) << path);
        QCOMPARE(result.code, 75);
        QVERIFY2(result.err.contains(what), qPrintable(result.err));
        QCOMPARE(folderState(m_dir->path()), before);
    }
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
#else
    QSKIP("named pipes and devices as POSIX has them");
#endif
}

void TestSharedFolder::permissionBits_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<bool>("throughLink"); // the program is given a link to the file

    QTest::newRow("600") << 0600u << false;
    QTest::newRow("640") << 0640u << false;
    QTest::newRow("444") << 0444u << false;
    QTest::newRow("664") << 0664u << false;
    QTest::newRow("640 through a link") << 0640u << true;
}

// The backup is as private as the file, and write-back leaves the file with
// the bits it had.
void TestSharedFolder::permissionBits()
{
#ifdef Q_OS_UNIX
    QFETCH(unsigned, mode);
    QFETCH(bool, throughLink);
    const QString file = write(QStringLiteral("x.dat"), example());
    setMode(file, mode);
    const QString path = throughLink ? m_dir->filePath(QStringLiteral("link.dat")) : file;
    if (throughLink)
        QVERIFY(QFile::link(QStringLiteral("x.dat"), path));
    m_session->open(quoted(path));
    QCOMPARE(statOf(m_session->backupPath()).mode, mode);

    // An ordinary user may not write a read-only file; root may, and its
    // write keeps the file read-only.
    const int expected = (mode & 0200) || runningAsRoot() ? 0 : int(RuntimeError::PermissionDenied);
    m_session->params().BoreDepth = 120;
    QCOMPARE(errorNumber([&] { m_session->writeBack(); }), expected);
    QCOMPARE(statOf(file).mode, mode);
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
    if (expected == 0)
        QVERIFY(readBytes(file).contains("\r\n 120      ! Borehole depth (m)\r\n"));
#else
    QSKIP("permission bits as POSIX has them");
#endif
}

void TestSharedFolder::ownerAndGroup_data()
{
    QTest::addColumn<QString>("owner");  // of the parameter file
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<bool>("asNobody");  // saved by "nobody", a member of "nogroup", else by root
    QTest::addColumn<bool>("otherLink"); // the file has a second hard link

    QTest::newRow("root saves nobody's file") << "nobody" << 0640u << false << false;
    QTest::newRow("root saves a file with two links") << "nobody" << 0644u << false << true;
    QTest::newRow("group member saves another's file") << "daemon" << 0664u << true << false;
    QTest::newRow("nobody saves its own file") << "nobody" << 0640u << true << false;
}

// The file stays its owner's, in its group; a second name of it shows the
// new contents too.
void TestSharedFolder::ownerAndGroup()
{
#ifdef Q_OS_UNIX
    if (!runningAsRoot())
        QSKIP("files of other owners can only be made by root");
    QFETCH(QString, owner);
    QFETCH(unsigned, mode);
    QFETCH(bool, asNobody);
    QFETCH(bool, otherLink);
    const QString folder = m_dir->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    setMode(folder, 01777);
    const QString path = write(QStringLiteral("shared/x.dat"), example());
    const uid_t uid = uidOf(qPrintable(owner), owner == QLatin1String("daemon") ? 1 : 65534);
    QVERIFY(::chown(QFile::encodeName(path).constData(), uid, nogroup()) == 0);
    setMode(path, mode);
    const QString second = m_dir->filePath(QStringLiteral("shared/x-second.dat"));
    if (otherLink)
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()) == 0);

    if (asNobody) {
        const ProgramForNobody reachable(QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL));
        if (reachable.path().isEmpty())
            QSKIP("no folder that \"nobody\" may pass through can hold the program");
        Program program;
        program.path = reachable.path();
        QCOMPARE(program.run({"--set", "BoreDepth=120", path}, m_dir->filePath("config"), true), 0);
    } else {
        m_session->open(quoted(path));
        const Stat backup = statOf(m_session->backupPath());
        QCOMPARE(backup.owner, uid);
        QCOMPARE(backup.group, nogroup());
        QCOMPARE(backup.mode, mode);
        m_session->params().BoreDepth = 120;
        QCOMPARE(errorNumber([&] { m_session->writeBack(); }), 0);
        m_session->end();
    }
    const Stat after = statOf(path);
    QCOMPARE(after.owner, uid);
    QCOMPARE(after.group, nogroup());
    QCOMPARE(after.mode, mode);
    QVERIFY(readBytes(path).contains("\r\n 120      ! Borehole depth (m)\r\n"));
    if (otherLink)
        QCOMPARE(readBytes(second), readBytes(path));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             otherLink ? QStringList({"x-second.dat", "x.dat"}) : QStringList{"x.dat"});
#else
    QSKIP("owners and groups as POSIX has them");
#endif
}

// A file with a second link is written in place; when that fails half way the
// message says where the original is, and the backup keeps it.
void TestSharedFolder::failedWriteInPlace()
{
#ifdef Q_OS_UNIX
    const QByteArray original = example();
    const QString path = write(QStringLiteral("x.dat"), original);
    const QString second = m_dir->filePath(QStringLiteral("second.dat"));
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()) == 0);
    m_session->open(quoted(path));
    m_session->params().BoreDepth = 120;

    QString message;
    int number = 0;
    {
        FileSizeLimit limit(300);
        QVERIFY(limit.isSet());
        number = errorNumber([&] { m_session->writeBack(); }, nullptr, &message);
    }
    QVERIFY2(number == RuntimeError::DeviceIOError || number == RuntimeError::DiskFull,
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("the backup file %1 holds it as it was read")
                                  .arg(QDir::toNativeSeparators(m_session->backupPath()))),
             qPrintable(message));
    QCOMPARE(readBytes(m_session->backupPath()), original);
    QCOMPARE(readBytes(second), readBytes(path));
#else
    QSKIP("hard links and file-size limits as POSIX has them");
#endif
}

void TestSharedFolder::secondEditor_data()
{
    QTest::addColumn<bool>("holderAlive"); // the first editor still runs; else it was killed
    QTest::addColumn<QString>("other");    // the second editor's file, sharing x.bak

    QTest::newRow("open in a window") << true << "x.dat";
    QTest::newRow("open on a file of the same backup") << true << "x.txt";
    QTest::newRow("stale lock of a killed window") << false << "x.dat";
}

// A second editor is refused before it writes anything while the first runs;
// the lock of one that was killed is taken over.
void TestSharedFolder::secondEditor()
{
    QFETCH(bool, holderAlive);
    QFETCH(QString, other);
    const QString path = write(QStringLiteral("x.dat"), example());
    const QString otherPath = m_dir->filePath(other);
    if (!QFileInfo::exists(otherPath))
        write(other, example());
    const QString backup = m_dir->filePath(QStringLiteral("x.bak"));
    const QString lock = lockPathFor(backup);

    Program holder;
    holder.start({quoted(path)}, m_dir->filePath(QStringLiteral("config")), false);
    QVERIFY(holder.process.waitForStarted());
    // The backup is written on a thread while the window is built: the folder
    // is compared only once the holder has written all of it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lock) && readBytes(backup) == readBytes(path), 20000);
    if (!holderAlive) {
        holder.process.kill();
        QVERIFY(holder.process.waitForFinished());
        QVERIFY(QFileInfo::exists(lock));
    }
    const auto before = folderState(m_dir->path());

    QString message;
    const int expected = holderAlive ? int(RuntimeError::PermissionDenied) : 0;
    QCOMPARE(errorNumber([&] { m_session->open(quoted(otherPath)); }, nullptr, &message), expected);
    if (holderAlive) {
        QCOMPARE(folderState(m_dir->path()), before);
        const QString pid = QString::number(holder.process.processId());
        QVERIFY2(message.contains(QStringLiteral("process %1 on ").arg(pid)), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("Close it there first")), qPrintable(message));
    } else {
        QCOMPARE(readBytes(backup), readBytes(otherPath));
    }
    m_session->end();

    const Result set = runCli({"--set", "BoreDepth=120", otherPath});
    QVERIFY2(set.code == expected, qPrintable(set.err));
    if (holderAlive) {
        QCOMPARE(folderState(m_dir->path()), before);
        QCOMPARE(holder.process.state(), QProcess::Running);
    } else {
        QVERIFY(readBytes(otherPath).contains("\r\n 120      ! Borehole depth (m)\r\n"));
        QVERIFY(!QFileInfo::exists(lock));
    }
}

// A lock left by a process that had this one's number, before a crash and a
// restart, is stale: it is taken over, not refused as held.
void TestSharedFolder::lockLeftInOwnProcessNumber()
{
    const QString path = write(QStringLiteral("x.dat"), example());
    const QString lockPath = lockPathFor(m_dir->filePath(QStringLiteral("x.bak")));
    QByteArray left;
    {
        QLockFile earlier(m_dir->filePath(QStringLiteral("earlier.lock")));
        QVERIFY(earlier.tryLock(0));
        left = readBytes(earlier.fileName());
    }
    QVERIFY(left.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    writeBytes(lockPath, left);

    QCOMPARE(errorNumber([&] { m_session->open(quoted(path)); }), 0);
    QVERIFY(m_session->holdsLock());
    m_session->end();
    QVERIFY(!QFileInfo::exists(lockPath));
}

void TestSharedFolder::lockPathEntry_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("what"); // as the message names it

    QTest::newRow("link to a file elsewhere") << Entry::LinkToVictim << "a link to ../other/victim.txt";
    QTest::newRow("dangling link") << Entry::DanglingLink << "a link to ../other/gone.txt";
    QTest::newRow("folder") << Entry::Folder << "a folder";
}

// An entry planted at the lock path that is no regular file is refused with
// error 75 and left alone; a link's target is never read, so nothing of it
// shows in the message.
void TestSharedFolder::lockPathEntry()
{
#ifdef Q_OS_UNIX
    QFETCH(Entry, entry);
    QFETCH(QString, what);
    const QByteArray original = example();
    // Read as a lock's contents, the first lines would name its holder.
    const QByteArray victimBytes = "4242\nsecret notes\nsecret host\n";
    const QString path = write(QStringLiteral("project/x.dat"), original);
    const QString lock = lockPathFor(m_dir->filePath(QStringLiteral("project/x.bak")));
    const QString victim = write(QStringLiteral("other/victim.txt"), victimBytes);
    switch (entry) {
    case Entry::LinkToVictim:
        QVERIFY(QFile::link(QStringLiteral("../other/victim.txt"), lock));
        break;
    case Entry::DanglingLink:
        QVERIFY(QFile::link(QStringLiteral("../other/gone.txt"), lock));
        break;
    case Entry::Folder:
        QVERIFY(QDir().mkdir(lock));
        break;
    default:
        QFAIL("no such entry here");
    }
    const auto before = folderState(m_dir->path());

    QString message;
    QCOMPARE(errorNumber([&] { m_session->open(quoted(path)); }, nullptr, &message), 75);
    QVERIFY2(message.contains(QDir::toNativeSeparators(lock)), qPrintable(message));
    QVERIFY2(message.contains(what), qPrintable(message));
    QVERIFY2(!message.contains(QLatin1String("secret")), qPrintable(message));
    QVERIFY(!m_session->holdsLock());
    QCOMPARE(folderState(m_dir->path()), before);

    const Result set = runCli({"--set", "BoreDepth=120", path});
    QCOMPARE(set.code, 75);
    QVERIFY2(set.err.contains(what), qPrintable(set.err));
    QVERIFY2(!set.err.contains(QLatin1String("secret")), qPrintable(set.err));
    QCOMPARE(folderState(m_dir->path()), before);
    QCOMPARE(readBytes(victim), victimBytes);
    QCOMPARE(readBytes(path), original);
#else
    QSKIP("symbolic links as POSIX has them");
#endif
}

void TestSharedFolder::startUpInTwoSteps_data()
{
    QTest::addColumn<int>("badLine");   // -1: every line reads
    QTest::addColumn<bool>("lockHeld"); // by another editor in this process
    QTest::addColumn<int>("number");    // what start-up throws

    QTest::newRow("whole file") << -1 << false << 0;
    QTest::newRow("error in a line") << 20 << false << int(RuntimeError::TypeMismatch);
    QTest::newRow("lock held elsewhere") << -1 << true << int(RuntimeError::PermissionDenied);
    QTest::newRow("lock held, error in a line") << 20 << true << int(RuntimeError::PermissionDenied);
}

// Between the two steps the values are there for the window to be built
// while the backup is written; the second step throws as one open() does. A
// lock held elsewhere stops the read before anything is read.
void TestSharedFolder::startUpInTwoSteps()
{
    QFETCH(int, badLine);
    QFETCH(bool, lockHeld);
    QFETCH(int, number);
    QList<QByteArray> lines = splitLines(example());
    if (badLine >= 0)
        lines[badLine] = "x";
    const QString path = write(QStringLiteral("x.dat"), joinLines(lines));
    const QString backup = m_dir->filePath(QStringLiteral("x.bak"));
    QLockFile other(lockPathFor(backup));
    if (lockHeld)
        QVERIFY(other.tryLock(0));

    m_session->beginOpen(quoted(path));
    if (lockHeld) {
        QCOMPARE(errorNumber([&] { m_session->readAll(); }), number);
        QVERIFY(!m_session->holdsLock());
        QCOMPARE(m_session->params().BoreDepth, 0.0);
        QVERIFY(!QFileInfo::exists(backup));
        QCOMPARE(readBytes(path), joinLines(lines));
        return;
    }
    QCOMPARE(m_session->readAll(), badLine < 0);
    QCOMPARE(m_session->params().BoreDepth, 100.0);

    QCOMPARE(errorNumber([&] { m_session->finishOpen(); }), number);
    QVERIFY(m_session->holdsLock());
    QCOMPARE(readBytes(backup), joinLines(badLine < 0 ? lines : lines.mid(0, badLine + 1)));
    QCOMPARE(readBytes(path), joinLines(lines));
}

void TestSharedFolder::startUpErrorBeforeLoadMessages_data()
{
    QTest::addColumn<bool>("lockHeld");

    QTest::newRow("another editor has the file") << true;
    QTest::newRow("free to edit") << false;
}

// The window is built while the lock is taken. A value the field cannot show
// is told in a box while the window is built; the program's refusal still
// comes first, and the box only once start-up has written the backup.
void TestSharedFolder::startUpErrorBeforeLoadMessages()
{
    QFETCH(bool, lockHeld);
    QList<QByteArray> lines = splitLines(example());
    lines[19] = "-5        ! Borehole depth (m), below the field's range";
    const QString path = write(QStringLiteral("x.dat"), joinLines(lines));
    const QString backup = m_dir->filePath(QStringLiteral("x.bak"));
    QLockFile other(lockPathFor(backup));
    if (lockHeld)
        QVERIFY(other.tryLock(0));

    Program program;
    program.process.setProcessChannelMode(QProcess::SeparateChannels);
    program.start({quoted(path)}, m_dir->filePath(QStringLiteral("config")), false);
    QVERIFY(program.process.waitForStarted());
    QByteArray err;
    const auto refused = [&] {
        err += program.process.readAllStandardError();
        return err.contains("Run-time error '70'");
    };
    if (lockHeld) {
        QTRY_VERIFY_WITH_TIMEOUT(refused(), 20000);
        QVERIFY(!QFileInfo::exists(backup));
    } else {
        // The box about the borehole depth holds the program once the backup is there.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(backup), 20000);
        QTest::qWait(300);
        QCOMPARE(program.process.state(), QProcess::Running);
        QVERIFY2(!refused(), err.constData());
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(backup), joinLines(lines), 20000);
    }
}

void TestSharedFolder::readOnlyFolder_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out"); // a part of what it prints
    QTest::addColumn<QString>("err");

    QTest::newRow("print") << QStringList{"--print"} << 0 << "BoreDepth\t100\tm\t20\n" << "";
    QTest::newRow("json") << QStringList{"--print", "--json"} << 0 << "\"parameters\"" << "";
    QTest::newRow("check") << QStringList{"--check"} << 0 << "" << "";
    QTest::newRow("set") << QStringList{"--set", "BoreDepth=120"} << 70 << ""
                         << "Run-time error '70': Permission denied: The lock file ";
}

// --print and --check only read: they work for "nobody" on a read-only file
// in a read-only folder, where --set must refuse.
void TestSharedFolder::readOnlyFolder()
{
#ifdef Q_OS_UNIX
    QFETCH(QStringList, command);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString folder = m_dir->filePath(QStringLiteral("readonly"));
    const QString path = write(QStringLiteral("readonly/x.dat"), example());
    setMode(path, 0444);
    setMode(folder, 0555);
    const auto before = folderState(m_dir->path());

    const ProgramForNobody reachable(QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL));
    if (runningAsRoot() && reachable.path().isEmpty())
        QSKIP("no folder that \"nobody\" may pass through can hold the program");
    Program program;
    if (runningAsRoot())
        program.path = reachable.path();
    const int exitCode = program.run(QStringList(command) << path, m_dir->filePath("config"),
                                     runningAsRoot());
    const QString printed = QString::fromUtf8(program.process.readAllStandardOutput());
    const QString reported = QString::fromUtf8(program.process.readAllStandardError());
    setMode(folder, 0755);
    QVERIFY2(exitCode == code, qPrintable(reported));
    QVERIFY2(printed.contains(out), qPrintable(printed));
    QVERIFY2(reported.contains(err), qPrintable(reported));
    if (err.isEmpty())
        QCOMPARE(reported, QString());
    QCOMPARE(folderState(m_dir->path()), before);
#else
    QSKIP("permission bits as POSIX has them");
#endif
}

QTEST_GUILESS_MAIN(TestSharedFolder)
#include "tst_sharedfolder.moc"
