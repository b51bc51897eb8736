// Write-back from the open window when the file system refuses: real
// permissions, a folder or backup removed underneath the window, and a disk
// that fills up. The parameter file must end either exactly as it was or
// completely new, the backup must stay until the new file is in place, and the
// run-time error must be shown.

#include "asnobody.h"
#include "filesizelimit.h"
#include "readonly.h"
#include "windowfixture.h"

#include "runtimeerror.h"

#include <QDir>
#include <QMap>
#include <QFileInfo>

#include <functional>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

using namespace Quorvanel;

namespace {

enum class Fault { None, ReadOnlyFile, ReadOnlyFolder, FolderRemoved, BackupDeleted, DiskFull };
enum class Outcome { Unchanged, New, Gone };

#ifdef Q_OS_UNIX
// File permissions bind everyone but root, and the tests run as root in CI. So
// a root process gives up its rights before anything else runs, and keeps them
// given up; the whole test then runs as "nobody".
void dropRootRights()
{
    if (!runningAsRoot())
        return;
    const uid_t uid = nobodyUid();
    const gid_t gid = nobodyGid();
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        return; // still root: the permission cases find that out and are skipped
}
#endif

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Outcome)

class TestWriteFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writeBack_data();
    void writeBack();
};

void TestWriteFaults::init()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestWriteFaults::writeBack_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("button");
    QTest::addColumn<qint64>("room");          // DiskFull: bytes a file may have; -1: one less than the new file
    QTest::addColumn<QList<int>>("errors");    // the run-time errors that may show; none: no failure
    QTest::addColumn<QString>("named");        // the file that the message names
    QTest::addColumn<Outcome>("parameterFile");
    QTest::addColumn<bool>("backupStays");

    const QString complete = QStringLiteral("CompleteButton");
    const QString cancel = QStringLiteral("CancelButton");
    const QString param = QStringLiteral("store.dat");
    const QString backup = QStringLiteral("store.bak");
    // A size limit fails the write with EFBIG, a full disk with ENOSPC: both a failed write.
    const QList<int> writeFailed = {RuntimeError::DeviceIOError, RuntimeError::DiskFull};

    QTest::newRow("no fault") << Fault::None << complete << qint64(0) << QList<int>{} << QString()
                              << Outcome::New << false;
    QTest::newRow("read-only file, Complete")
        << Fault::ReadOnlyFile << complete << qint64(0) << QList<int>{RuntimeError::PermissionDenied}
        << param << Outcome::Unchanged << true;
    QTest::newRow("read-only file, Cancel")
        << Fault::ReadOnlyFile << cancel << qint64(0) << QList<int>{RuntimeError::PermissionDenied}
        << param << Outcome::Unchanged << true;
    QTest::newRow("read-only folder")
        << Fault::ReadOnlyFolder << complete << qint64(0)
        << QList<int>{RuntimeError::PermissionDenied} << param << Outcome::Unchanged << true;
    QTest::newRow("folder removed")
        << Fault::FolderRemoved << cancel << qint64(0) << QList<int>{RuntimeError::PathNotFound}
        << backup << Outcome::Gone << false;
    QTest::newRow("backup deleted")
        << Fault::BackupDeleted << complete << qint64(0) << QList<int>{RuntimeError::FileNotFound}
        << backup << Outcome::Unchanged << false;
    QTest::newRow("disk full, no room") << Fault::DiskFull << cancel << qint64(0) << writeFailed
                                        << param << Outcome::Unchanged << true;
    QTest::newRow("disk full after a few lines") << Fault::DiskFull << cancel << qint64(300)
                                                 << writeFailed << param << Outcome::Unchanged
                                                 << true;
    QTest::newRow("disk full at the last byte") << Fault::DiskFull << cancel << qint64(-1)
                                                << writeFailed << param << Outcome::Unchanged
                                                << true;
}

void TestWriteFaults::writeBack()
{
    QFETCH(Fault, fault);
    QFETCH(QString, button);
    QFETCH(qint64, room);
    QFETCH(QList<int>, errors);
    QFETCH(QString, named);
    QFETCH(Outcome, parameterFile);
    QFETCH(bool, backupStays);

    const QByteArray original = parameterFileFor(typicalSet(0.15, 2));
    WindowFixture fixture(original);
    QVERIFY(fixture.show());
    const QString folder = QFileInfo(fixture.path).absolutePath();
    const QByteArray backup = readBytes(fixture.session.backupPath());
    QCOMPARE(backup, original);
    QSignalSpy failed(fixture.window.get(), &WizardWindow::programFailed);

    std::unique_ptr<ReadOnly> readOnly;
    switch (fault) {
    case Fault::None:
    case Fault::DiskFull:
        break;
    case Fault::ReadOnlyFile:
    case Fault::ReadOnlyFolder: {
        const QString locked = fault == Fault::ReadOnlyFile ? fixture.path : folder;
        readOnly = std::make_unique<ReadOnly>(locked);
        if (writesGoThrough(locked))
            QSKIP("this system lets writes through the read-only permission (root?)");
        break;
    }
    case Fault::FolderRemoved:
#ifdef Q_OS_WIN
        QSKIP("Windows removes no folder while the program holds its lock file open in it");
#endif
        QVERIFY(QDir(folder).removeRecursively());
        break;
    case Fault::BackupDeleted:
        QVERIFY(QFile::remove(fixture.session.backupPath()));
        break;
    }

    if (fault == Fault::DiskFull) {
#ifdef Q_OS_UNIX
        const qint64 newSize = writeBackBytes(backup, fixture.session.params(), {}).size();
        FileSizeLimit limit(room < 0 ? newSize - 1 : room);
        QVERIFY(limit.isSet());
        fixture.click(controlNamed(button));
#else
        Q_UNUSED(room);
        QSKIP("a file size limit needs setrlimit");
#endif
    } else {
        fixture.click(controlNamed(button));
    }
    readOnly.reset();

    // Both buttons write what the window then holds in fixture.session.params().
    const QByteArray written = writeBackBytes(backup, fixture.session.params(), {});
    QVERIFY(written != original);
    switch (parameterFile) {
    case Outcome::Unchanged:
        QCOMPARE(readBytes(fixture.path), original);
        break;
    case Outcome::New:
        QCOMPARE(readBytes(fixture.path), written);
        break;
    case Outcome::Gone:
        QVERIFY(!QFileInfo::exists(folder));
        break;
    }
    QCOMPARE(fixture.backupExists(), backupStays);
    if (backupStays)
        QCOMPARE(readBytes(fixture.session.backupPath()), backup);
    if (parameterFile != Outcome::Gone) {
        // Nothing half-written is left beside them; the window that stays
        // open after an error still holds its lock.
        QStringList expected = backupStays ? QStringList{"store.bak", "store.dat"}
                                           : QStringList{"store.dat"};
        if (!errors.isEmpty())
            expected.insert(backupStays ? 1 : 0, QStringLiteral("store.bak.lock"));
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    }

    if (errors.isEmpty()) {
        QVERIFY(fixture.messages.texts.isEmpty());
        QVERIFY(failed.isEmpty());
        QVERIFY(!fixture.window->isVisible());
        return;
    }
    QCOMPARE(fixture.messages.texts.size(), 1);
    const QString message = fixture.messages.texts.first();
    QCOMPARE(failed.size(), 1);
    const int number = failed.first().first().toInt();
    QVERIFY2(errors.contains(number), qPrintable(message));
    QVERIFY2(message.startsWith(QStringLiteral("Run-time error '%1':").arg(number)),
             qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(QDir(folder).filePath(named))),
             qPrintable(message));
    // In plain words: what failed, and what is safe.
    const QMap<Fault, QString> says{{Fault::ReadOnlyFile, QStringLiteral("does not allow writing")},
                                    {Fault::ReadOnlyFolder, QStringLiteral("does not allow writing")},
                                    {Fault::FolderRemoved, QStringLiteral("no longer exists")},
                                    {Fault::BackupDeleted, QStringLiteral("was removed")},
                                    {Fault::DiskFull, QStringLiteral("the disk is full")}};
    QVERIFY2(message.contains(says.value(fault)), qPrintable(message));
    if (parameterFile == Outcome::Unchanged)
        QVERIFY2(message.contains(QLatin1String("is unchanged")), qPrintable(message));
    if (backupStays)
        QVERIFY2(message.contains(QLatin1String("holds the original")), qPrintable(message));
    QVERIFY(fixture.window->isVisible());
    QCOMPARE(fixture.window->exitCode(), number);

    // Once the fault is gone, the same press goes through with the same values.
    if (backupStays) {
        fixture.click(controlNamed(button));
        QVERIFY(!fixture.window->isVisible());
        QCOMPARE(readBytes(fixture.path), written);
        QCOMPARE(fixture.window->exitCode(), 0);
        QVERIFY(!fixture.backupExists());
    }
}

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    dropRootRights();
#endif
    QApplication app(argc, argv);
    TestWriteFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_writefaults.moc"
