// Every call of the file work made to fail in turn: a library preloaded into
// the real programs fails the k-th call of open/openat, read, write,
// fsync/fdatasync, rename/renameat, unlink/unlinkat, fchown, fchmod or
// ftruncate on the files of the run's folder, for every k that a run without
// a fault makes, with each of EIO, ENOSPC, EACCES and EINTR. Whatever fails,
// the parameter file holds its old bytes or the new ones, nothing else
// changes, a backup left behind holds the original, a failure is reported
// with its number as the exit code, and the lock is free once the process
// has ended.

#include "filebytes.h"
#include "sanitized.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <utility>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#ifdef QUORVANEL_PROGRAM_FAULTINJECT
namespace {

const int Errors[] = {EIO, ENOSPC, EACCES, EINTR};

QByteArray example()
{
    return readBytes(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat"));
}

// One run of a program on a fresh copy of the example in a folder of its own.
struct Run
{
    QTemporaryDir dir;
    QString path;
    QString victim; // beside the folder: no run may touch it
    QProcess process;
    long call = 0;
    int error = 0;

    void start(const QString &program, const QStringList &arguments, long k, int number,
               const QByteArray &victimBytes, bool linked)
    {
        call = k;
        error = number;
        QDir(dir.path()).mkdir(QStringLiteral("work"));
        path = dir.filePath(QStringLiteral("work/x.dat"));
        victim = dir.filePath(QStringLiteral("victim.txt"));
        writeBytes(path, example());
        writeBytes(victim, victimBytes);
        // A second name of the file: write-back then writes into the file itself.
        if (linked)
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(linkPath()).constData());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef QUORVANEL_PROGRAM_FAULTINJECT
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUORVANEL_PROGRAM_FAULTINJECT));
#endif
        environment.insert(QStringLiteral("QUORVANEL_FAULT_DIR"), dir.filePath(QStringLiteral("work")));
        environment.insert(QStringLiteral("QUORVANEL_FAULT_CALL"), QString::number(k));
        environment.insert(QStringLiteral("QUORVANEL_FAULT_ERRNO"), QString::number(number));
        environment.insert(QStringLiteral("QUORVANEL_FAULT_COUNT"), dir.filePath(QStringLiteral("count")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        process.setProcessEnvironment(environment);
        QStringList withPath = arguments;
        withPath.append(path);
        process.start(program, withPath);
    }

    QString linkPath() const { return dir.filePath(QStringLiteral("work/x.link")); }

    long counted() const { return readBytes(dir.filePath(QStringLiteral("count"))).trimmed().toLong(); }
};

// What a finished run broke of the promises, in words; empty when nothing.
QString broken(Run &run, const QByteArray &original, const QByteArray &written,
               const QByteArray &victimBytes)
{
    const QString tag = QStringLiteral("call %1 failing with %2")
                            .arg(run.call)
                            .arg(QString::fromLocal8Bit(std::strerror(run.error)));
    if (!run.process.waitForFinished(30000))
        return tag + QStringLiteral(": the program did not end");
    const int code = run.process.exitCode();
    const QString context = tag + QStringLiteral(", exit ") + QString::number(code) + QStringLiteral(":\n")
        + QString::fromUtf8(run.process.readAllStandardError());
    if (run.process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("crashed; ") + context;

    const QByteArray now = readBytes(run.path);
    if (now != original && now != written)
        return QStringLiteral("the parameter file is neither old nor new; ") + context;
    if (readBytes(run.victim) != victimBytes)
        return QStringLiteral("a file outside the folder changed; ") + context;
    const QString backup = run.dir.filePath(QStringLiteral("work/x.bak"));
    if (QFileInfo::exists(backup) && readBytes(backup) != original)
        return QStringLiteral("the backup does not hold the original; ") + context;
    if (code == 0 && (now != written || QFileInfo::exists(backup)))
        return QStringLiteral("exit 0 without the new file alone; ") + context;
    if (code != 0 && !context.contains(QStringLiteral("Run-time error '%1'").arg(code)))
        return QStringLiteral("the failure was not reported with its number; ") + context;
    // Nobody holds the lock once the process is gone.
    QLockFile lock(backup + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return QStringLiteral("the lock is still held; ") + context;
    lock.unlock();
    if (QFileInfo::exists(run.linkPath()) && readBytes(run.linkPath()) != now)
        return QStringLiteral("the file's second name shows other bytes; ") + context;
    const QStringList allowed{QStringLiteral("x.bak"), QStringLiteral("x.dat"), QStringLiteral("x.link")};
    const QStringList entries = QDir(run.dir.filePath(QStringLiteral("work")))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!allowed.contains(entry))
            return entry + QStringLiteral(" was left behind; ") + context;
    }
    return {};
}

} // namespace
#endif

class TestFaultInjection : public QObject
{
    Q_OBJECT

private slots:
    void everyCallFails_data();
    void everyCallFails();
    void cleanupTestCase();

private:
    int m_runs = 0;
    QStringList m_points;
};

void TestFaultInjection::everyCallFails_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("linked"); // the file has a second name, so it is written in place
#if defined(QUORVANEL_PROGRAM_FAULTWINDOW) && defined(QUORVANEL_PROGRAM_QUORVANEL_CLI)
    QTest::newRow("start-up and Complete") << QStringLiteral(QUORVANEL_PROGRAM_FAULTWINDOW)
                                           << QStringList{QStringLiteral("Complete")} << false;
    QTest::newRow("start-up and Cancel") << QStringLiteral(QUORVANEL_PROGRAM_FAULTWINDOW)
                                         << QStringList{QStringLiteral("Cancel")} << false;
    QTest::newRow("--set") << QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI)
                           << QStringList{QStringLiteral("--set"), QStringLiteral("BoreDepth=120")} << false;
    QTest::newRow("--set, written in place") << QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI)
                                             << QStringList{QStringLiteral("--set"), QStringLiteral("BoreDepth=120")}
                                             << true;
#endif
}

void TestFaultInjection::everyCallFails()
{
#if !defined(QUORVANEL_PROGRAM_FAULTINJECT)
    QSKIP("a preloaded library needs a dynamic linker that takes LD_PRELOAD");
#else
    if (Sanitized)
        QSKIP("AddressSanitizer must come first in the process and refuses a preloaded library");
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, linked);
    const QByteArray original = example();
    const QByteArray victimBytes("not to be touched\n");

    // A run without a fault gives the new contents and the number of calls.
    Run reference;
    reference.start(program, arguments, 0, 0, victimBytes, linked);
    QVERIFY(reference.process.waitForFinished(30000));
    QVERIFY2(reference.process.exitCode() == 0, reference.process.readAllStandardError().constData());
    const QByteArray written = readBytes(reference.path);
    QVERIFY(written != original);
    const long calls = reference.counted();
    QVERIFY2(calls >= 8, qPrintable(QString::number(calls)));
    m_points.append(QStringLiteral("%1: %2").arg(QLatin1String(QTest::currentDataTag())).arg(calls));

    std::vector<std::pair<long, int>> jobs;
    for (const int number : Errors) {
        for (long k = 1; k <= calls; ++k)
            jobs.emplace_back(k, number);
    }
    // In waves of one run per core: all at once they would fight over the cores.
    const std::size_t wave = std::size_t(qMax(2, QThread::idealThreadCount()));
    for (std::size_t first = 0; first < jobs.size(); first += wave) {
        std::vector<std::unique_ptr<Run>> runs;
        for (std::size_t i = first; i < jobs.size() && i < first + wave; ++i) {
            runs.push_back(std::make_unique<Run>());
            runs.back()->start(program, arguments, jobs[i].first, jobs[i].second, victimBytes, linked);
        }
        for (const std::unique_ptr<Run> &run : runs) {
            const QString failure = broken(*run, original, written, victimBytes);
            ++m_runs;
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
    }
#endif
}

void TestFaultInjection::cleanupTestCase()
{
#ifdef QUORVANEL_PROGRAM_FAULTINJECT
    if (m_runs > 0) {
        qInfo("%d runs, each failing one call with one of %d errors; calls per run: %s", m_runs,
              int(std::size(Errors)), qPrintable(m_points.join(QStringLiteral(", "))));
    }
#endif
}

QTEST_GUILESS_MAIN(TestFaultInjection)
#include "tst_faultinjection.moc"
