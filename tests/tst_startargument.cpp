// The start argument taken from its bytes: a name that the locale's encoding
// cannot carry is reported as a bad file name, never as a missing file.

#include "editsession.h"
#include "runtimeerror.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Quorvanel;

class tst_StartArgument : public QObject
{
    Q_OBJECT

private slots:
    void fromBytes_data();
    void fromBytes();
    void programReportsBadName_data();
    void programReportsBadName();
};

void tst_StartArgument::fromBytes_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QString>("text");  // empty: refused
    QTest::addColumn<QString>("shown"); // in the error text

    QTest::newRow("plain") << QByteArray("\"/data/store.dat\"") << "\"/data/store.dat\"" << "";
    QTest::newRow("UTF-8 letters") << QByteArray("/data/st\xc3\xb6re.dat") << QString::fromUtf8("/data/st\xc3\xb6re.dat") << "";
    QTest::newRow("lone high byte") << QByteArray("/data/st\xffre.dat") << "" << "/data/st\\xFFre.dat";
    QTest::newRow("cut sequence") << QByteArray("/data/st\xc3") << "" << "/data/st\\xC3";
    QTest::newRow("tab shown escaped") << QByteArray("/a\t\x80") << "" << "/a\\x09\\x80";
}

void tst_StartArgument::fromBytes()
{
    QFETCH(QByteArray, argument);
    QFETCH(QString, text);
    QFETCH(QString, shown);
#ifdef Q_OS_WIN
    QSKIP("Windows hands the programs their arguments as text, never as bytes to decode");
#endif

    const QList<QByteArray> arguments{QByteArray("quorvanel"), argument};
    if (!text.isEmpty()) {
        QCOMPARE(argumentsFromBytes(arguments), (QStringList{"quorvanel", text}));
        return;
    }
    try {
        argumentsFromBytes(arguments);
        QFAIL("accepted");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), 52);
        QCOMPARE(error.text(), QStringLiteral("Bad file name or number"));
        QVERIFY2(error.where().contains(shown), qPrintable(error.where()));
        QVERIFY2(error.where().contains(QLatin1String("Rename the file")), qPrintable(error.where()));
    }
}

// Both programs on a file whose name holds a byte that is not UTF-8: the
// window's as the host starts it, the console program's --check.
void tst_StartArgument::programReportsBadName_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");

    // QProcess would encode the name as text; the shell passes its bytes.
    QTest::newRow("quorvanel") << QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL)
                               << QStringLiteral("exec \"$0\" \"\\\"$1/st$(printf '\\377')re.dat\\\"\"");
    QTest::newRow("quorvanel-cli") << QStringLiteral(QUORVANEL_PROGRAM_QUORVANEL_CLI)
                                   << QStringLiteral("exec \"$0\" --check \"$1/st$(printf '\\377')re.dat\"");
}

void tst_StartArgument::programReportsBadName()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, program);
    QFETCH(QString, script);
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/st\xffre.dat";
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    // Qt cannot remove what it cannot name.
    const auto removeFile = qScopeGuard([&name] { ::unlink(name.constData()); });
    QCOMPARE(::write(fd, "0\r\n", 3), 3);
    ::close(fd);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(variable));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, program, dir.path()});
    QVERIFY(process.waitForFinished(20000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 52, qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("st\\xFFre.dat")), qPrintable(err));
    // Nothing was read, so no backup was made.
    const QByteArray backup = QFile::encodeName(dir.path()) + "/st\xffre.bak";
    QCOMPARE(::access(backup.constData(), F_OK), -1);
#else
    QSKIP("File names are text on this platform.");
#endif
}

QTEST_GUILESS_MAIN(tst_StartArgument)
#include "tst_startargument.moc"
