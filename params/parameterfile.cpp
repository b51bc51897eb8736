#include "parameterfile.h"

#include "linetable.h"
#include "moderules.h"
#include "numbertext.h"
#include "runtimeerror.h"
#include "sharedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <optional>

namespace Quorvanel {

namespace {

const QByteArray LineEnd = "\r\n";

// The line counter is 16 bits wide, so the line after this one cannot be counted.
constexpr int LastCountableLine = int(IntegerHighest) - 1;

// Line k of the layer block.
double &layerValue(ParameterSet &set, int k)
{
    return (set.*layerArray(k % LayerArrayCount).values)[std::size_t(k / LayerArrayCount)];
}

double layerValue(const ParameterSet &set, int k)
{
    return (set.*layerArray(k % LayerArrayCount).values)[std::size_t(k / LayerArrayCount)];
}

QString nativePath(const QString &path)
{
    return shownPath(path);
}

// A value field as the user should see it: a NUL or a tab must not pass for a blank.
QString escapedField(QByteArrayView field)
{
    return shownText(QString::fromUtf8(field));
}

// Line n, counted from 0, named as an editor counts it, from 1.
QString lineWhere(int n, QByteArrayView line, const QString &path)
{
    return QStringLiteral("line %1 of %2: \"%3\"")
        .arg(n + 1)
        .arg(nativePath(path), escapedField(valueField(line)));
}

// Converts the value field of line n, naming the line when it fails.
double fieldValue(QByteArrayView line, int n, const QString &path)
{
    try {
        return parseReal(valueField(line));
    } catch (const RuntimeError &error) {
        throw RuntimeError(error.number(), lineWhere(n, line, path));
    }
}

qint16 integerFieldValue(QByteArrayView line, int n, const QString &path)
{
    const double value = fieldValue(line, n, path);
    try {
        return roundToInteger(value);
    } catch (const RuntimeError &error) {
        throw RuntimeError(error.number(), lineWhere(n, line, path));
    }
}

// A layer count line that cannot size the layer block.
[[noreturn]] void negativeLayerCount(QByteArrayView line, int n, const QString &path)
{
    throw RuntimeError(RuntimeError::SubscriptOutOfRange,
                       lineWhere(n, line, path)
                           + QStringLiteral(": the number of ground layers cannot be negative"));
}

// The line ends in `bytes`, whose first byte follows a line end or starts
// the file: CR LF, a lone CR and a lone LF count once each, in `count`; those
// that are no CR LF count in `lone` too. In blocks of a fixed size, which the
// compiler makes vector code of: a long file of short lines is counted in a
// fraction of the time that a search for each line end takes.
struct LineEndCount
{
    qsizetype count = 0;
    qsizetype lone = 0;
};

LineEndCount lineEndsIn(QByteArrayView bytes)
{
    const char *const p = bytes.data();
    const qsizetype n = bytes.size();
    LineEndCount ends;
    const auto add = [&](qsizetype i, bool afterCr, bool beforeLf) {
        const bool loneCr = p[i] == '\r' && !beforeLf;
        const bool loneLf = p[i] == '\n' && !afterCr;
        ends.count += qsizetype(p[i] == '\n' || loneCr);
        ends.lone += qsizetype(loneCr || loneLf);
    };
    if (n < 2) {
        if (n == 1)
            add(0, false, false);
        return ends;
    }
    add(0, false, p[1] == '\n');
    constexpr qsizetype Block = 64;
    qsizetype i = 1;
    for (; i + Block < n; i += Block) {
        // Bytes as counters: a block holds fewer line ends than they count to.
        unsigned char count = 0;
        unsigned char lone = 0;
        for (qsizetype j = i; j < i + Block; ++j) {
            const bool cr = p[j] == '\r';
            const bool lf = p[j] == '\n';
            const bool loneCr = cr & (p[j + 1] != '\n');
            count += (lf | loneCr);
            lone += (loneCr | (lf & (p[j - 1] != '\r')));
        }
        ends.count += count;
        ends.lone += lone;
    }
    for (; i + 1 < n; ++i)
        add(i, p[i - 1] == '\r', p[i + 1] == '\n');
    add(n - 1, p[n - 2] == '\r', false);
    return ends;
}

// The lines of a buffer as views into it, one at a time; nothing is copied.
// CR LF, a lone CR and a lone LF each end a line.
class LineCursor
{
public:
    explicit LineCursor(QByteArrayView bytes)
        : m_at(bytes.data()), m_end(bytes.data() + bytes.size()), m_lf(m_end)
    {
        if (m_at != m_end) {
            if (const void *lf = std::memchr(m_at, '\n', std::size_t(m_end - m_at)))
                m_lf = static_cast<const char *>(lf);
        }
    }

    bool atEnd() const { return m_at == m_end; }
    const char *position() const { return m_at; }
    QByteArrayView rest() const { return QByteArrayView(m_at, m_end - m_at); }
    void toEnd() { m_at = m_end; }

    // The next line without its line end; `crlf` tells whether CR LF ended it.
    QByteArrayView next(bool &crlf)
    {
        const char *start = m_at;
        // The next LF is remembered: a file of lone CRs would otherwise be
        // searched to its end for every line.
        if (m_lf < start) {
            const void *lf = std::memchr(start, '\n', std::size_t(m_end - start));
            m_lf = lf ? static_cast<const char *>(lf) : m_end;
        }
        const void *cr = std::memchr(start, '\r', std::size_t(m_lf - start));
        const char *stop = cr ? static_cast<const char *>(cr) : m_lf;
        crlf = cr && m_lf != m_end && stop + 1 == m_lf;
        m_at = stop == m_end ? m_end : stop + (crlf ? 2 : 1);
        return QByteArrayView(start, stop - start);
    }

    QByteArrayView next()
    {
        bool crlf = false;
        return next(crlf);
    }

private:
    const char *m_at;
    const char *m_end;
    const char *m_lf;
};

// Appends up to `count` lines from `cursor` on to `out`, each ended by CR LF.
// Lines that already end so go over as one piece per run.
void appendLines(QByteArray &out, LineCursor &cursor, qsizetype count)
{
    const char *run = cursor.position();
    for (qsizetype n = 0; n < count && !cursor.atEnd(); ++n) {
        const char *start = cursor.position();
        bool crlf = false;
        const QByteArrayView line = cursor.next(crlf);
        if (crlf)
            continue;
        out.append(run, start - run);
        out.append(line);
        out.append(LineEnd);
        run = cursor.position();
    }
    out.append(run, cursor.position() - run);
}

// Hands out the lines of the parameter file one at a time, and keeps what
// the backup needs: how far the lines handed out reach, and whether each of
// them ended in CR LF.
class LineReader
{
public:
    LineReader(const QByteArray &content, const QString &path) : m_cursor(content), m_path(path) {}

    bool atEnd() const { return m_cursor.atEnd(); }
    int lineNumber() const { return m_n; }
    qsizetype handedOut() const { return m_n + 1; }
    const char *handedOutEnd() const { return m_cursor.position(); }
    bool allCrLf() const { return m_allCrLf; }

    QByteArrayView next()
    {
        if (atEnd()) {
            throw RuntimeError(RuntimeError::InputPastEndOfFile,
                               QStringLiteral("%1 ends after line %2, inside the layer block")
                                   .arg(nativePath(m_path))
                                   .arg(m_n + 1));
        }
        if (m_n == LastCountableLine) {
            LineCursor ahead = m_cursor;
            throw RuntimeError(RuntimeError::Overflow,
                               lineWhere(m_n + 1, ahead.next(), m_path)
                                   + QStringLiteral(": the file has too many lines"));
        }
        ++m_n;
        bool crlf = false;
        const QByteArrayView line = m_cursor.next(crlf);
        m_allCrLf = m_allCrLf && crlf;
        return line;
    }

    // Hands out every line left, as next() does each: counted at once where
    // they stay within the limit, one by one where the limit needs the line.
    void skipRest()
    {
        const QByteArrayView rest = m_cursor.rest();
        if (rest.isEmpty())
            return;
        const LineEndCount ends = lineEndsIn(rest);
        const bool unended = rest.back() != '\n' && rest.back() != '\r';
        const qsizetype lines = ends.count + (unended ? 1 : 0);
        if (m_n + lines > LastCountableLine) {
            while (!atEnd())
                next();
            return;
        }
        m_n += int(lines);
        m_allCrLf = m_allCrLf && ends.lone == 0 && !unended;
        m_cursor.toEnd();
    }

private:
    LineCursor m_cursor;
    const QString &m_path;
    int m_n = -1;
    bool m_allCrLf = true;
};

// Appends the lines that `reader` handed out, each with CR LF, to `backup`.
// A file that has CR LF everywhere is its own backup, shared and not copied.
void appendHandedOut(QByteArray &backup, const QByteArray &content, const LineReader &reader)
{
    const qsizetype reach = reader.handedOutEnd() - content.constData();
    if (reader.allCrLf()) {
        if (backup.isEmpty() && reach == content.size())
            backup = content;
        else
            backup.append(content.constData(), reach);
        return;
    }
    backup.reserve(backup.size() + reach + 2 * reader.handedOut());
    LineCursor cursor(content);
    appendLines(backup, cursor, reader.handedOut());
}

enum class Access { Read, Create };

RuntimeError openError(const QFileDevice &file, Access access, const QString &role)
{
    const QFileInfo info(file.fileName());
    const QString where = role + QLatin1Char(' ') + nativePath(file.fileName());
    const bool folderRefuses = access == Access::Create && info.dir().exists()
        && !SharedFile::folderAllowsCreating(info.absolutePath());
    const bool refused = file.error() == QFileDevice::PermissionsError
        || (info.exists() && !(access == Access::Read ? info.isReadable() : info.isWritable()))
        || folderRefuses;
    const QString folder = nativePath(info.absolutePath());
    if (!info.dir().exists())
        return RuntimeError(RuntimeError::PathNotFound,
                            where + QStringLiteral(": the folder %1 does not exist").arg(folder));
    if (access == Access::Read && !info.exists())
        return RuntimeError(RuntimeError::FileNotFound, where);
    if (!refused)
        return RuntimeError(RuntimeError::PathFileAccessError, where);
    // Say which one refuses: the file itself, or the folder it is to be made in.
    if (info.exists() && !(access == Access::Read ? info.isReadable() : info.isWritable()))
        return RuntimeError(RuntimeError::PermissionDenied,
                            where + QStringLiteral(": the file does not allow %1 for you. Ask its "
                                                   "owner for access, or work on a copy.")
                                        .arg(access == Access::Read ? QStringLiteral("reading")
                                                                    : QStringLiteral("writing")));
    if (folderRefuses)
        return RuntimeError(RuntimeError::PermissionDenied,
                            where + QStringLiteral(": the folder %1 does not allow writing for you. "
                                                   "Ask for write access to the folder, or copy the "
                                                   "parameter file into a folder of your own.")
                                        .arg(folder));
    return RuntimeError(RuntimeError::PermissionDenied, where);
}

// Only regular files are read or written: a pipe would wait for ever and a
// device would never end.
void requireRegular(const QString &path, const QString &role)
{
    if (const std::optional<QString> kind = SharedFile::nonRegularKind(path)) {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The %1 %2 is %3, not a file. Give the path of a "
                                          "parameter file.")
                               .arg(role, nativePath(path), *kind));
    }
}

void openForReading(QFile &file, const QString &role)
{
    if (!file.open(QIODevice::ReadOnly))
        throw openError(file, Access::Read, role);
    if (!SharedFile::isRegular(file)) {
        file.close();
        requireRegular(file.fileName(), role);
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The %1 %2 is not a regular file.")
                               .arg(role, nativePath(file.fileName())));
    }
}

bool samePath(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), cs) == 0;
}

QString layoutName(double mode)
{
    if (layoutOf(mode) == Layout::Specified)
        return QStringLiteral("the specified layout");
    return isConcentric(mode) ? QStringLiteral("the detailed layout with the concentric tubes")
                              : QStringLiteral("the detailed layout with the U-tubes");
}

bool sameLines(double a, double b)
{
    return layoutOf(a) == layoutOf(b)
        && (layoutOf(a) == Layout::Specified || isConcentric(a) == isConcentric(b));
}

} // namespace

QList<QByteArray> splitLines(const QByteArray &content)
{
    QList<QByteArray> lines;
    LineCursor cursor(content);
    while (!cursor.atEnd())
        lines.append(cursor.next().toByteArray());
    return lines;
}

namespace {

void readLines(LineReader &reader, ParameterSet &set, const QString &path)
{
    while (!reader.atEnd()) {
        const QByteArrayView line = reader.next();
        const int n = reader.lineNumber();
        // Below the table and the layer block, most of a long file: free text.
        if (n > lastTableLine()) {
            reader.skipRest();
            return;
        }
        const std::optional<Param> param = paramAtLine(n, set.Mode);
        if (!param)
            continue;
        if (paramInfo(*param).type == ParamType::Real)
            setValue(set, *param, fieldValue(line, n, path));
        else
            setValue(set, *param, integerFieldValue(line, n, path));
        if (n != layerCountLine(layoutOf(set.Mode)))
            continue;
        if (set.NumGrndLayer < 0)
            negativeLayerCount(line, n, path);
        set.setLayerCount(set.NumGrndLayer);
        for (int k = 0; k < LayerArrayCount * set.NumGrndLayer; ++k) {
            const QByteArrayView layerLine = reader.next();
            layerValue(set, k) = fieldValue(layerLine, reader.lineNumber(), path);
        }
    }
}

} // namespace

int readParameters(const QByteArray &content, ParameterSet &set, QByteArray &backup,
                   const QString &path)
{
    LineReader reader(content, path);
    try {
        readLines(reader, set, path);
    } catch (...) {
        appendHandedOut(backup, content, reader);
        throw;
    }
    appendHandedOut(backup, content, reader);
    return int(reader.handedOut());
}

void checkParameterPaths(const QString &paramPath, const QString &backupPath)
{
    if (samePath(paramPath, backupPath)) {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The backup file would be the parameter file itself: %1\n"
                                          "A parameter file whose name ends in \"bak\" cannot be "
                                          "edited; rename it first.")
                               .arg(nativePath(paramPath)));
    }
    if (!QFileInfo::exists(paramPath)) {
        QFile file(paramPath);
        throw openError(file, Access::Read, QStringLiteral("parameter file"));
    }
    requireRegular(paramPath, QStringLiteral("parameter file"));
    if (SharedFile::sameFile(paramPath, backupPath)) {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The backup file %1 is the parameter file %2 itself "
                                          "(a link to it, or the same name in other letters). "
                                          "Nothing was written. Remove or rename %1 first.")
                               .arg(nativePath(backupPath), nativePath(paramPath)));
    }
    if (SharedFile::isFolderEntry(backupPath)) {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The backup file %1 is a folder. Nothing was written. "
                                          "Move the folder away first.")
                               .arg(nativePath(backupPath)));
    }
}

namespace {

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A failed call on a file, in plain words, with the run-time error it is.
RuntimeError callError(int error, const QString &where, const QString &folder = QString())
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return RuntimeError(RuntimeError::DiskFull, where + QStringLiteral(": the disk is full"));
    case EACCES:
    case EPERM:
        if (!folder.isEmpty() && !SharedFile::folderAllowsCreating(folder)) {
            return RuntimeError(RuntimeError::PermissionDenied,
                                where + QStringLiteral(": the folder %1 does not allow writing for you")
                                            .arg(nativePath(folder)));
        }
        return RuntimeError(RuntimeError::PermissionDenied,
                            where + QStringLiteral(": the file does not allow writing for you"));
    case EROFS:
        return RuntimeError(RuntimeError::PermissionDenied,
                            where + QStringLiteral(": the disk is read-only"));
    case ENOENT:
        return RuntimeError(RuntimeError::PathNotFound,
                            where + QStringLiteral(": the folder no longer exists"));
    default:
        return RuntimeError(RuntimeError::DeviceIOError,
                            where + QStringLiteral(": the disk reported an error (%1)")
                                        .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
}

// The end of the last whole line in `bytes`, when more bytes may follow: a
// CR at the very end may be the first half of a CR LF.
qsizetype lastLineEnd(QByteArrayView bytes)
{
    for (qsizetype at = bytes.size() - 1; at >= 0; --at) {
        if (bytes[at] == '\n')
            return at + 1;
        if (bytes[at] == '\r' && at + 1 < bytes.size())
            return at + 1;
    }
    return 0;
}

// Counts the lines of a file as its pieces come in, so that a file with more
// lines than the line counter can count is refused before it is read whole.
class LineLimit
{
public:
    explicit LineLimit(const QString &path) : m_path(path) {}

    // False, with the error kept, once `read` holds the first line too many.
    bool allows(const QByteArray &read)
    {
        const QByteArrayView unread = QByteArrayView(read).sliced(m_counted);
        const QByteArrayView whole = unread.first(lastLineEnd(unread));
        // Far from the limit, only the count matters.
        if (const qsizetype ends = lineEndsIn(whole).count; m_lines + ends <= LastCountableLine + 1) {
            m_lines += int(ends);
            m_counted += whole.size();
            return true;
        }
        LineCursor cursor(whole);
        while (!cursor.atEnd()) {
            if (m_lines == LastCountableLine + 1) {
                // The line that would be one too many, as far as it was read.
                QByteArrayView line = QByteArrayView(read).sliced(cursor.position() - read.constData());
                line = line.first(std::min<qsizetype>(line.size(), 10));
                for (const char end : {'\r', '\n'}) {
                    if (const qsizetype stop = line.indexOf(end); stop >= 0)
                        line = line.first(stop);
                }
                m_error = RuntimeError(RuntimeError::Overflow,
                                       lineWhere(m_lines, line, m_path)
                                           + QStringLiteral(": the file has too many lines"));
                return false;
            }
            cursor.next();
            ++m_lines;
        }
        m_counted = cursor.position() - read.constData();
        return true;
    }

    const std::optional<RuntimeError> &error() const { return m_error; }

private:
    const QString &m_path;
    qsizetype m_counted = 0;
    int m_lines = 0;
    std::optional<RuntimeError> m_error;
};

QByteArray readPinned(OpenedFiles &opened)
{
    const QString role = QStringLiteral("parameter file");
    const QString &path = opened.paramPath;
    opened.param = SharedFile::pinOf(path);
    if (!opened.param.file.id.known) {
        // Nothing regular there: the open says why, as it always has.
        QFile file(path);
        openForReading(file, role);
        throw RuntimeError(RuntimeError::PathFileAccessError, role + QLatin1Char(' ') + nativePath(path));
    }
    auto folder = std::make_shared<SharedFile::Folder>(opened.param.filePath);
    if (!folder->isOpen()) {
        QFile file(path);
        openForReading(file, role);
        throw callError(folder->error(), role + QLatin1Char(' ') + nativePath(path));
    }
    QByteArray bytes;
    SharedFile::FileState state;
    LineLimit limit(path);
    const int error = folder->read(fileName(opened.param.filePath), bytes, state,
                                   [&limit](const QByteArray &read) { return limit.allows(read); });
    if (error == EFBIG && limit.error()) {
        bytes.clear();
        bytes.squeeze();
        throw *limit.error();
    }
    if (error == ELOOP || error == EINVAL || (!error && state.id != opened.param.file.id)) {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The parameter file %1 was replaced while it was being "
                                          "opened. Nothing was written; start again.")
                               .arg(nativePath(path)));
    }
    if (error == EACCES || error == ENOENT) {
        QFile file(path);
        openForReading(file, role);
    }
    if (error) {
        throw RuntimeError(RuntimeError::DeviceIOError,
                           role + QLatin1Char(' ') + nativePath(path)
                               + QStringLiteral(": the disk reported an error (%1)")
                                     .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    opened.param.file = state;
    opened.paramFolder = std::move(folder);
    return bytes;
}

void openAndRead(OpenedFiles &opened, const QString &paramPath, const QString &backupPath)
{
    checkParameterPaths(paramPath, backupPath);
    opened.paramPath = paramPath;
    opened.backupPath = backupPath;
    opened.original = readPinned(opened);
    opened.backupFolder = std::make_shared<SharedFile::Folder>(backupPath);
}

// The backup is made new: whatever stood at its path goes as an entry, so
// that neither a file linked to it nor a link's target is written. A backup
// that cannot be written whole is removed again.
void createBackup(OpenedFiles &opened)
{
    const QString role = QStringLiteral("backup file");
    const QString &path = opened.backupPath;
    const SharedFile::Folder &folder = *opened.backupFolder;
    const QString name = fileName(path);
    if (!folder.isOpen() || folder.removeEntry(name) != 0) {
        QFile backup(path);
        throw openError(backup, Access::Create, role);
    }
    SharedFile::FileState made;
    const int error = folder.create(name, opened.lines, opened.param.file, opened.param.filePath, made);
    if (error == EEXIST) {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The backup file %1 was created by someone else while "
                                          "this program was making it; it was not written. "
                                          "Find out who works in this folder, then start again.")
                               .arg(nativePath(path)));
    }
    if (error == EACCES || error == EPERM || error == ENOENT) {
        QFile backup(path);
        const RuntimeError refused = openError(backup, Access::Create, role);
        if (refused.number() != RuntimeError::PathFileAccessError)
            throw refused;
    }
    if (error) {
        const RuntimeError failed = callError(error, role + QLatin1Char(' ') + nativePath(path), folder.path());
        throw RuntimeError(failed.number(),
                           failed.where()
                               + QStringLiteral(". No part of the backup was left behind, and the "
                                                "parameter file %1 is unchanged.")
                                     .arg(nativePath(opened.paramPath)));
    }
    // On the disk, name and bytes, before anything can write the file: after
    // a power cut the backup is whole or not there.
    opened.backup = made;
    (void)folder.sync();
}

} // namespace

ParameterFileReading::ParameterFileReading(const QString &paramPath, const QString &backupPath,
                                           ParameterSet &set, const SharedFile::FileState &lock)
{
    openAndRead(m_opened, paramPath, backupPath);
    // A change in the same tick of a coarse clock as the lock could leave the
    // change time as it was: only a file changed in an earlier tick qualifies.
    const SharedFile::FileState &file = m_opened.param.file;
    m_opened.changeTimeTells = lock.id.known && file.id.known && lock.id.device == file.id.device
        && lock.changed > 0 && file.changed > 0 && file.changed < lock.changed;
    try {
        m_opened.lineCount = readParameters(m_opened.original, set, m_opened.lines, paramPath);
    } catch (const RuntimeError &) {
        m_lineError = std::current_exception();
    }
}

void ParameterFileReading::writeBackup(ParameterSet &set)
{
    try {
        createBackupFile();
    } catch (const RuntimeError &) {
        set = {};
        throw;
    }
    throwLineError();
}

void ParameterFileReading::createBackupFile()
{
    createBackup(m_opened);
}

void ParameterFileReading::throwLineError() const
{
    if (m_lineError)
        std::rethrow_exception(m_lineError);
}

OpenedFiles readParameterFile(const QString &paramPath, const QString &backupPath, ParameterSet &set)
{
    ParameterFileReading reading(paramPath, backupPath, set);
    reading.writeBackup(set);
    return reading.opened();
}

OpenedFiles readParameterFileOnly(const QString &paramPath, const QString &backupPath, ParameterSet &set)
{
    OpenedFiles opened;
    openAndRead(opened, paramPath, backupPath);
    LineReader reader(opened.original, paramPath);
    readLines(reader, set, paramPath);
    opened.lineCount = int(reader.handedOut());
    return opened;
}

QList<Param> missingParams(int lineCount, double mode)
{
    QList<Param> missing;
    for (int i = 0; i < ParamCount; ++i) {
        const int line = lineOf(Param(i), mode);
        if (line >= lineCount)
            missing.append(Param(i));
    }
    return missing;
}

namespace {

// The parameter file as write-back makes it: new lines up to the end of the
// layer block, then the rest of the lines read, which most of a long file is,
// as a view into them rather than a copy.
struct WrittenText
{
    QByteArray lines;
    QByteArrayView rest;
};

// Whether `bytes`, which start a line, are whole lines, each ended by CR LF.
bool allLinesEndInCrLf(QByteArrayView bytes)
{
    return bytes.isEmpty() || (bytes.endsWith("\r\n") && lineEndsIn(bytes).lone == 0);
}

// How the lines of a backup end: as they come, or each with CR LF, as
// readParameters makes them.
enum class LineEnds { AsTheyCome, CrLf };

WrittenText writtenText(const QByteArray &backup, const ParameterSet &set, const QString &path,
                        LineEnds ends)
{
    const Layout layout = layoutOf(set.Mode);
    const int countLine = layerCountLine(layout);
    LineCursor cursor(backup);
    QVarLengthArray<QByteArrayView, 64> head;
    while (head.size() <= countLine && !cursor.atEnd())
        head.append(cursor.next());

    const int modeLine = lineOf(Param::Mode, set.Mode);
    if (head.size() > modeLine) {
        const double oldMode = fieldValue(head[modeLine], modeLine, path);
        if (!sameLines(oldMode, set.Mode)) {
            throw RuntimeError(
                RuntimeError::InvalidCall,
                QStringLiteral("Mode %1 needs %2, but the file was read with Mode %3 in %4 "
                               "(line %5 of %6). The parameter file is left unchanged.")
                    .arg(generalText(set.Mode), layoutName(set.Mode), generalText(oldMode),
                         layoutName(oldMode))
                    .arg(modeLine + 1)
                    .arg(nativePath(path)));
        }
    }
    const int layerCount = set.NumGrndLayer;
    const qsizetype arraySize = qsizetype(qMin(
        set.LayerThermCond.size(), qMin(set.LayerHtCap.size(), set.LayerThick.size())));
    if (layerCount < 0 || arraySize < layerCount) {
        throw RuntimeError(RuntimeError::SubscriptOutOfRange,
                           QStringLiteral("%1 ground layers, but values for %2")
                               .arg(layerCount)
                               .arg(arraySize));
    }

    // Room for the head as it was, values written at their longest, and the new block.
    constexpr qsizetype LongestValueLine = 16;
    QByteArray out;
    out.reserve((cursor.position() - backup.constData())
                + LongestValueLine * (head.size() + LayerArrayCount * qsizetype(layerCount)));
    // A file that ends before its layer count gave no count to compute lines 16
    // and 17 from: they stay as the file has them.
    const bool countRead = head.size() > countLine;
    for (int n = 0; n < head.size(); ++n) {
        const std::optional<Param> param = paramAtLine(n, set.Mode);
        if (n == LayerHeaderLine && countRead)
            out += layerHeaderText(set.NumGrndLayer);
        else if (n == ParamLineCountLine && countRead)
            out += valueLineText(paramLineCount(set.NumGrndLayer, layout), head[n]);
        else if (param)
            out += valueLineText(valueOf(set, *param), head[n]);
        else
            out += head[n];
        out += LineEnd;
    }
    if (!countRead)
        return {out, {}};

    // The new block replaces the old one whatever their lengths; the lines
    // after the old block follow it unchanged.
    const int oldCount = integerFieldValue(head[countLine], countLine, path);
    if (oldCount < 0)
        negativeLayerCount(head[countLine], countLine, path);
    // A layer line keeps the description of the old line at its place.
    QVarLengthArray<QByteArrayView, 30> oldBlock;
    for (qsizetype k = 0; k < LayerArrayCount * qsizetype(oldCount) && !cursor.atEnd(); ++k)
        oldBlock.append(cursor.next());
    for (int k = 0; k < LayerArrayCount * layerCount; ++k) {
        out += valueLineText(layerValue(set, k), k < oldBlock.size() ? oldBlock[k] : QByteArrayView());
        out += LineEnd;
    }
    // Most of a long file: as it stands in the lines read, not copied.
    const QByteArrayView rest(cursor.position(), backup.constData() + backup.size() - cursor.position());
    if (ends == LineEnds::CrLf || allLinesEndInCrLf(rest))
        return {out, rest};
    appendLines(out, cursor, backup.size());
    return {out, {}};
}

} // namespace

QByteArray writeBackBytes(const QByteArray &backup, const ParameterSet &set, const QString &path)
{
    WrittenText text = writtenText(backup, set, path, LineEnds::AsTheyCome);
    text.lines.append(text.rest);
    return text.lines;
}

namespace {

QString writeWhere(const OpenedFiles &opened)
{
    return QStringLiteral("The parameter file %1 could not be written").arg(nativePath(opened.paramPath));
}

// What the user reads after a failed write: what failed, and what is safe.
QString unchangedNote(const OpenedFiles &opened)
{
    return QStringLiteral(". The parameter file is unchanged, and the backup file %1 holds the "
                          "original.")
        .arg(nativePath(opened.backupPath));
}

[[noreturn]] void changedMeanwhile(const OpenedFiles &opened)
{
    throw RuntimeError(RuntimeError::PermissionDenied,
                       QStringLiteral("The parameter file %1 was changed on disk by another "
                                      "program since it was read. Nothing was written: the "
                                      "other program's change stays. Start again to edit "
                                      "what the file holds now.")
                           .arg(nativePath(opened.paramPath)));
}

// The backup that start-up made must still be there as the program's own
// file before the parameter file is touched: it is what holds the original.
void requireOwnBackup(const OpenedFiles &opened, const SharedFile::FileState &backup)
{
    const SharedFile::Entry entry = opened.backupFolder->entry(fileName(opened.backupPath));
    if (entry.kind == SharedFile::EntryKind::None) {
        throw RuntimeError(RuntimeError::FileNotFound,
                           QStringLiteral("The backup file %1 was removed while the window was "
                                          "open, and nothing would hold the original if writing "
                                          "failed. Nothing was written; the parameter file %2 is "
                                          "unchanged. Close the window and start again to make a "
                                          "new backup.")
                               .arg(nativePath(opened.backupPath), nativePath(opened.paramPath)));
    }
    // The same regular file, as start-up wrote it: a link or a file that got
    // its inode number after it was removed is another one.
    if (entry.kind != SharedFile::EntryKind::File || !entry.state.unchangedFrom(backup)) {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The backup file %1 is no longer the backup that this "
                                          "program made: %2 stands there now, which was left "
                                          "alone. Nothing was written; the parameter file %3 is "
                                          "unchanged. Find out who works in this folder.")
                               .arg(nativePath(opened.backupPath),
                                    SharedFile::pinOf(opened.backupPath).what,
                                    nativePath(opened.paramPath)));
    }
}

// The state of the file itself at its place in the folder opened at start.
SharedFile::Entry fileEntry(const OpenedFiles &opened)
{
    return opened.paramFolder->entry(fileName(opened.param.filePath));
}

} // namespace

DiskCheck checkOnDisk(const OpenedFiles &opened)
{
    DiskCheck check;
    if (!QFileInfo(opened.paramFolder->path()).isDir()) {
        throw RuntimeError(RuntimeError::PathNotFound,
                           QStringLiteral("The folder %1 that held the parameter file %2 and its "
                                          "backup file %3 no longer exists. Nothing was written.")
                               .arg(nativePath(opened.paramFolder->path()), nativePath(opened.paramPath),
                                    nativePath(opened.backupPath)));
    }
    check.now = SharedFile::pinOf(opened.paramPath);
    QString nowThere;
    const SharedFile::Entry entry = fileEntry(opened);
    if (!SharedFile::sameLinks(opened.param, check.now, &nowThere)
        || entry.kind != SharedFile::EntryKind::File || entry.state.id != check.now.file.id) {
        if (nowThere.isEmpty())
            nowThere = check.now.what;
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The parameter file %1 is no longer the file that was "
                                          "opened: the path now leads to %2. Nothing was written; "
                                          "the backup file %3 holds the file as it was read. Find "
                                          "out who changed it and put the file back, or close "
                                          "the window.")
                               .arg(nativePath(opened.paramPath), nowThere,
                                    nativePath(opened.backupPath)));
    }
    // The same size and time prove nothing (a time can be set back, and a coarse
    // one misses an edit within its tick), and touched is not changed: the bytes
    // decide, unless another file stands there, or the change time, which no
    // call sets back, is the one read where a later change would show in it.
    check.changed = entry.state.id != opened.param.file.id || entry.state.size != opened.param.file.size;
    // The times as the file opened shows them: a network file system may
    // answer a mere look from its cache.
    SharedFile::FileState fresh;
    const bool sameChangeTime = !check.changed && opened.changeTimeTells
        && opened.paramFolder->openedState(fileName(opened.param.filePath), fresh) == 0
        && fresh.unchangedFrom(opened.param.file) && fresh.changed == opened.param.file.changed;
    if (!check.changed && !sameChangeTime) {
        bool same = false;
        // A file that cannot be read is no sign of another program's change.
        if (const int error = opened.paramFolder->compare(fileName(opened.param.filePath),
                                                          opened.original, same)) {
            const RuntimeError failed = callError(
                error, QStringLiteral("The parameter file %1 could not be read again to see whether "
                                      "another program changed it")
                           .arg(nativePath(opened.paramPath)));
            throw RuntimeError(failed.number(), failed.where() + unchangedNote(opened));
        }
        check.changed = !same;
    }
    check.now.file = entry.state;
    return check;
}

void writeParameterFile(const OpenedFiles &opened, const ParameterSet &set, const DiskCheck &agreed,
                        const BackupWait &backupWritten)
{
    const WrittenText text = writtenText(opened.lines, set, opened.backupPath, LineEnds::CrLf);
    // The backup must be there as start-up made it before the file is
    // touched. One still being written is waited for at the last moment,
    // once the new file stands on the disk beside the old one.
    SharedFile::FileState backup = opened.backup;
    std::exception_ptr backupFault;
    bool backupChecked = false;
    const auto backupReady = [&] {
        if (!backupChecked && !backupFault) {
            try {
                if (backupWritten)
                    backup = backupWritten();
                requireOwnBackup(opened, backup);
                backupChecked = true;
            } catch (const RuntimeError &) {
                backupFault = std::current_exception();
            }
        }
        return backupChecked;
    };
    const auto throwBackupFault = [&] {
        if (backupFault)
            std::rethrow_exception(backupFault);
    };
    if (!backupWritten && !backupReady())
        throwBackupFault();
    if (!QFileInfo(opened.param.filePath).isWritable()) {
        throw RuntimeError(RuntimeError::PermissionDenied,
                           writeWhere(opened) + QStringLiteral(": the file does not allow writing for you")
                               + unchangedNote(opened));
    }
    const SharedFile::Folder &folder = *opened.paramFolder;
    const QString name = fileName(opened.param.filePath);
    const SharedFile::Entry entry = fileEntry(opened);
    // Up to the last moment, the path must lead to the file that was agreed on.
    const auto stillSafe = [&] {
        const SharedFile::Entry now = fileEntry(opened);
        return now.kind == SharedFile::EntryKind::File && now.state.unchangedFrom(agreed.now.file)
            && SharedFile::sameLinks(opened.param, SharedFile::pinOf(opened.paramPath), nullptr);
    };
    if (!stillSafe())
        changedMeanwhile(opened);

    // A new file renamed into place must be the old one to everyone else:
    // same owner, group and mode, and no other name still showing the old
    // bytes. Where that cannot be had, the existing file is written.
    int error = entry.state.links > 1
        ? EPERM
        : folder.replace(name, text.lines, text.rest, entry.state, [&] { return backupReady() && stillSafe(); });
    if (error == EPERM) {
        if (!backupReady())
            throwBackupFault();
        error = folder.writeInPlace(name, text.lines, text.rest, agreed.now.file.id);
    }
    if (error == ECANCELED) {
        throwBackupFault();
        changedMeanwhile(opened);
    }
    if (error < 0) {
        const RuntimeError failed = callError(-error, writeWhere(opened));
        throw RuntimeError(failed.number(),
                           failed.where()
                               + QStringLiteral(". The parameter file may now be incomplete; the "
                                                "backup file %1 holds it as it was read. Keep the "
                                                "backup and copy it over the parameter file.")
                                     .arg(nativePath(opened.backupPath)));
    }
    if (error) {
        const RuntimeError failed = callError(error, writeWhere(opened), folder.path());
        throw RuntimeError(failed.number(), failed.where() + unchangedNote(opened));
    }
    // Written over another program's change: the backup keeps what was read.
    // Otherwise it goes, and one sync of the folder puts the new file's name
    // and the backup's removal on the disk together.
    const QString backupName = fileName(opened.backupPath);
    error = agreed.changed ? 0 : opened.backupFolder->removeIf(backupName, backup.id);
    (void)folder.sync();
    if (opened.backupFolder->path() != folder.path())
        (void)opened.backupFolder->sync();
    if (agreed.changed)
        return;
    if (error == ECANCELED || error == ENOENT) {
        throw AfterWriteError(RuntimeError::PathFileAccessError,
                              QStringLiteral("The parameter file %1 is written. The backup file %2 "
                                             "is no longer the one this program made, so it was "
                                             "left alone: %3 stands there now.")
                                  .arg(nativePath(opened.paramPath), nativePath(opened.backupPath),
                                       SharedFile::pinOf(opened.backupPath).what));
    }
    if (error) {
        throw AfterWriteError(error == EACCES || error == EPERM ? RuntimeError::PermissionDenied
                                                                : RuntimeError::PathFileAccessError,
                              QStringLiteral("The parameter file %1 is written, but the backup file "
                                             "%2 could not be deleted.")
                                  .arg(nativePath(opened.paramPath), nativePath(opened.backupPath)));
    }
}

void writeParameterFile(const OpenedFiles &opened, const ParameterSet &set, const BackupWait &backupWritten)
{
    const DiskCheck check = checkOnDisk(opened);
    if (check.changed)
        changedMeanwhile(opened);
    writeParameterFile(opened, set, check, backupWritten);
}

} // namespace Quorvanel
