/*
 * Opens a parameter file for editing under a lock, reads it, makes its backup and writes changed
 * values back. beginOpen() starts a worker that locks, reads and then creates the backup;
 * readAll() waits for the values, backupWritten() for the backup, and finishOpen() for both before
 * it raises a line error. The worker fills the session's members, so the caller must leave the
 * parameters alone until readAll() returns. end() waits for the worker and releases the lock;
 * opening again and destruction both go through it.
 */
#include "editsession.h"

#include "openedfolder.h"
#include "parameterfile.h"
#include "runtimeerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>
#include <QSysInfo>

#include <cerrno>

namespace Quorvanel {

QString argumentText(const QStringList &arguments)
{
    // The program name is dropped and the rest joined again, so an unquoted path with a space
    // survives: "my" and "store.dat" become "my store.dat".
    return arguments.mid(1).join(QLatin1Char(' '));
}

QStringList argumentsFromBytes(const QList<QByteArray> &arguments)
{
    QStringList texts;
    for (const QByteArray &bytes : arguments) {
        const QString text = QFile::decodeName(bytes);
        // Decoding can lose bytes without an error; encoding the text again and comparing shows
        // whether the name still leads to the same file.
        if (QFile::encodeName(text) != bytes) {
            QString shown;
            for (const char c : bytes) {
                const auto byte = uchar(c);
                // Printable ASCII stays as it is and other bytes appear in hexadecimal, so byte 10
                // reads \x0A and the message itself holds no undecodable text.
                shown += byte >= 0x20 && byte < 0x7f
                    ? QString(QLatin1Char(c))
                    : QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            }
            throw RuntimeError(RuntimeError::BadFileName,
                               QStringLiteral("The argument %1 holds bytes that are not valid in this "
                                              "system's encoding of file names, so no file of that name "
                                              "can be opened. Rename the file with letters of that "
                                              "encoding, or start the program under a locale that "
                                              "matches the name.")
                                   .arg(shown));
        }
        texts.append(text);
    }
    return texts;
}

QString pathFromArgument(const QString &argumentText)
{
    // Blanks go first, so that quotes with blanks around them are still found at both ends; a
    // single quote character is not taken for a pair.
    QString path = argumentText.trimmed();
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    // backupPathFor() replaces the last three characters, so a shorter path is refused here.
    if (path.size() < 3) {
        throw RuntimeError(RuntimeError::InvalidCall,
                           QStringLiteral("The parameter file is missing. Start the program with "
                                          "the path of a parameter file as its argument, for "
                                          "example: quorvanel \"C:\\sim\\store.dat\""));
    }
    return path;
}

QString backupPathFor(const QString &paramPath)
{
    // The ending is counted, not looked up by its dot: "store.dat" gives "store.bak". The minimum
    // keeps chopped() within the length of a short text.
    return paramPath.chopped(qMin<qsizetype>(3, paramPath.size())) + QStringLiteral("bak");
}

namespace {

// A lock in this process's own number on this machine that no session here
// holds was left by an earlier process that had the same number, before a
// crash and a restart.
bool inOwnProcessNumber(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application)
        && pid == QCoreApplication::applicationPid()
        // Windows writes the computer's name in capitals.
        && host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// Returns a held lock or throws, never null. The lock lies beside the backup, so parameter files
// that share a backup path also exclude each other.
std::unique_ptr<QLockFile> lockEditing(const QString &paramPath, const QString &backupPath)
{
    const QString lockPath = lockPathFor(backupPath);
    // The lock reads what stands at its path to name the holder: a link
    // planted there would have another file's lines shown, and removed as stale.
    const QFileInfo planted(lockPath);
    if (planted.isSymLink() || (planted.exists() && !planted.isFile())) {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The lock file %1 is %2, not a lock file; it was left "
                                          "alone, and nothing was written. Find out who put it "
                                          "there, remove it, then start again.")
                               .arg(shownPath(lockPath), SharedFile::pinOf(lockPath).what));
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A window stays open for hours: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    // No waiting: a lock held elsewhere is reported at once.
    if (lock->tryLock(0))
        return lock;
    // What the lock's own write met: QLockFile reports a full disk only as an unknown error.
    const int lockErrno = errno;
    // removeStaleLockFile takes it away only when no one holds it.
    if (lock->error() == QLockFile::LockFailedError && inOwnProcessNumber(*lock)
        && lock->removeStaleLockFile() && lock->tryLock(0)) {
        return lock;
    }
    const QString where = shownPath(lockPath);
    switch (lock->error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host;
        QString application;
        // The holder may let go, or its file be unreadable, between the failed attempt and this
        // call; the message then names no process.
        const QString holder = lock->getLockInfo(&pid, &host, &application)
            ? QStringLiteral("%1 (process %2 on %3)").arg(shownText(application)).arg(pid).arg(shownText(host))
            : QStringLiteral("another program");
        throw RuntimeError(RuntimeError::PermissionDenied,
                           QStringLiteral("The parameter file %1 is open in %2. Close it there "
                                          "first, then start again; nothing was written. If "
                                          "that process is no longer running, delete the lock "
                                          "file %3.")
                               .arg(shownPath(paramPath), holder, where));
    }
    case QLockFile::PermissionError:
        throw RuntimeError(RuntimeError::PermissionDenied,
                           QStringLiteral("The lock file %1 cannot be created: the folder %2 is "
                                          "read-only for you; nothing was written. Ask for write "
                                          "access to the folder, or copy the parameter file "
                                          "into a folder of your own.")
                               .arg(where, shownPath(QFileInfo(lockPath).absolutePath())));
    default:
        // The saved error number tells a full disk or used-up quota from other failures; where it
        // does not, a free space of 0 decides.
        if (lockErrno == ENOSPC || lockErrno == EFBIG
#ifdef EDQUOT
            || lockErrno == EDQUOT
#endif
            || QStorageInfo(QFileInfo(lockPath).absolutePath()).bytesAvailable() == 0) {
            throw RuntimeError(RuntimeError::DiskFull,
                               QStringLiteral("The lock file %1 cannot be created: the disk is "
                                              "full; nothing was written. Make room on the disk, "
                                              "then start again.")
                                   .arg(where));
        }
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The lock file %1 cannot be created; nothing was "
                                          "written.")
                               .arg(where));
    }
}

} // namespace

QString lockPathFor(const QString &backupPath)
{
    return backupPath + QStringLiteral(".lock");
}

QStringList programArguments(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // The raw bytes are needed here, because already decoded arguments would no longer show which
    // names were damaged.
    QList<QByteArray> bytes;
    for (int i = 0; i < argc; ++i)
        bytes.append(QByteArray(argv[i]));
    return argumentsFromBytes(bytes);
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // This needs the application object to exist already.
    return QCoreApplication::arguments();
#endif
}

EditSession::EditSession() = default;

EditSession::~EditSession()
{
    // The worker uses this object's members, so it must have finished before they are destroyed.
    end();
}

void EditSession::setPaths(const QString &argumentText)
{
    m_paramPath = pathFromArgument(argumentText);
    m_backupPath = backupPathFor(m_paramPath);
}

void EditSession::beginOpen(const QString &argumentText)
{
    // An earlier worker may still be writing the members that are reset below.
    end();
    setPaths(argumentText);
    m_params = {};
    m_opened = {};
    m_readComplete = false;
    // Runs in the caller's thread, so a path it rejects throws from here, before any lock or
    // worker exists.
    checkParameterPaths(m_paramPath, m_backupPath);
    // The lock comes before the first byte is read: what is read is then what
    // no other editor can write until this one is done. Both, and the backup
    // after them, take milliseconds of syncing to the disk that the caller
    // spends on building the window meanwhile; it waits in readAll() for the
    // values.
    auto read = std::make_shared<std::promise<void>>();
    // Two futures split the opening: m_read is ready once the values are in, m_opening once the
    // backup is done too.
    m_read = read->get_future();
    m_opening = std::async(std::launch::async, [this, read] {
        try {
            m_lock = lockEditing(m_paramPath, m_backupPath);
            // The lock file's state goes along to the reading; a lock path reached through a link
            // counts as no state.
            const SharedFile::PathPin lock = SharedFile::pinOf(lockPathFor(m_backupPath));
            m_reading.emplace(m_paramPath, m_backupPath, m_params,
                              lock.viaLink ? SharedFile::FileState() : lock.file);
            m_opened = m_reading->opened();
            m_readComplete = m_reading->complete();
        } catch (...) {
            // A failure to lock or read travels through the promise, and the worker then ends
            // normally. One in createBackupFile() comes out of m_opening instead.
            read->set_exception(std::current_exception());
            return;
        }
        // Signalled before the backup starts, so the caller can use the values while the disk is
        // still busy.
        read->set_value();
        m_reading->createBackupFile();
    });
}

bool EditSession::readAll()
{
    if (m_read.valid()) {
        // Moved out because a future can be read only once; later calls skip the wait and return
        // the stored result.
        std::future<void> read = std::move(m_read);
        try {
            read.get();
        } catch (const RuntimeError &) {
            // The promise is set just before the worker ends; waiting here makes sure it is gone
            // before the parameters are cleared.
            m_opening.get();
            m_params = {};
            throw;
        }
    }
    return m_readComplete;
}

SharedFile::FileState EditSession::backupWritten()
{
    if (m_opening.valid()) {
        try {
            // get() empties the future, so a failed backup is thrown once and later calls return
            // the state on record.
            m_opening.get();
        } catch (const RuntimeError &) {
            m_reading.reset();
            throw;
        }
    }
    if (m_reading)
        m_opened.backup = m_reading->opened().backup;
    return m_opened.backup;
}

void EditSession::finishOpen()
{
    // Errors surface in the order of the work: locking and reading, then the backup, and a line
    // error last.
    readAll();
    try {
        backupWritten();
    } catch (const RuntimeError &) {
        m_params = {};
        throw;
    }
    if (!m_reading)
        return;
    // Taken out of the session first, so that a line error thrown below leaves no reading behind
    // and a second call has nothing to do.
    ParameterFileReading reading = std::move(*m_reading);
    m_reading.reset();
    m_opened = reading.opened();
    reading.throwLineError();
}

void EditSession::open(const QString &argumentText)
{
    beginOpen(argumentText);
    finishOpen();
}

void EditSession::openReadOnly(const QString &argumentText)
{
    // Gives up any lock held; this way of opening takes none, starts no worker and returns with
    // the values read.
    end();
    setPaths(argumentText);
    m_params = {};
    m_opened = readParameterFileOnly(m_paramPath, m_backupPath, m_params);
    m_readComplete = true;
}

void EditSession::end()
{
    // An opening still under way is waited for, then given up with the rest.
    if (m_opening.valid()) {
        try {
            // The result no longer matters, but the wait does: the worker must not touch the
            // reading or the lock while they are released below.
            m_opening.get();
        } catch (const RuntimeError &) {
        }
    }
    m_read = {};
    m_reading.reset();
    m_lock.reset();
}

DiskCheck EditSession::checkOnDisk() const
{
    return Quorvanel::checkOnDisk(m_opened);
}

BackupWait EditSession::pendingBackup()
{
    // Once the opening has been collected there is nothing to wait for, and the writer gets an
    // empty function.
    if (!m_opening.valid())
        return {};
    // The function refers to this session, so it must be called while the session lives and before
    // end().
    return [this] { return backupWritten(); };
}

void EditSession::writeBack()
{
    writeParameterFile(m_opened, m_params, pendingBackup());
}

void EditSession::writeBack(const ParameterSet &values, const DiskCheck &agreed)
{
    // Writes the values passed in and leaves the session's own parameters unchanged.
    writeParameterFile(m_opened, values, agreed, pendingBackup());
}

} // namespace Quorvanel
