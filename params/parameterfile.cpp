#include "parameterfile.h"

#include "linetable.h"
#include "moderules.h"
#include "numbertext.h"
#include "runtimeerror.h"
#include "sharedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QVarLengthArray>

#include <cstring>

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
    return QDir::toNativeSeparators(path);
}

// A value field as the user should see it: a NUL or a tab must not pass for a blank.
QString escapedField(QByteArrayView field)
{
    QString shown;
    for (const QChar c : QString::fromUtf8(field)) {
        switch (c.unicode()) {
        case 0: shown += QLatin1String("\\0"); break;
        case '\t': shown += QLatin1String("\\t"); break;
        case '\r': shown += QLatin1String("\\r"); break;
        case '\n': shown += QLatin1String("\\n"); break;
        case '\\': shown += QLatin1String("\\\\"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    }
    return shown;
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

RuntimeError writeError(const QFileDevice &file, const QString &role)
{
    const QString where = role + QLatin1Char(' ') + nativePath(file.fileName());
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return RuntimeError(RuntimeError::DiskFull, where);
    case QFileDevice::RenameError:
        return RuntimeError(RuntimeError::PathFileAccessError, where);
    default:
        return RuntimeError(RuntimeError::DeviceIOError, where);
    }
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

QByteArray readOpened(QFile &file, const QString &role)
{
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw RuntimeError(RuntimeError::DeviceIOError,
                           role + QLatin1Char(' ') + nativePath(file.fileName()));
    }
    return content;
}

void writeAll(QFileDevice &file, const QByteArray &bytes, const QString &role)
{
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw writeError(file, role);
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

void readParameters(const QByteArray &content, ParameterSet &set, QByteArray &backup,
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

QByteArray readParameterBytes(const QString &paramPath, const QString &backupPath, QFile &param)
{
    checkParameterPaths(paramPath, backupPath);
    param.setFileName(paramPath);
    openForReading(param, QStringLiteral("parameter file"));
    return readOpened(param, QStringLiteral("parameter file"));
}

// The backup is made new: whatever stood at its path goes as an entry, so
// that neither a file linked to it nor a link's target is written.
void createBackup(QFile &backup, const QString &backupPath, const QString &paramPath)
{
    const QString role = QStringLiteral("backup file");
    if (SharedFile::entryExists(backupPath) && !SharedFile::removeEntry(backupPath)) {
        backup.setFileName(backupPath);
        throw openError(backup, Access::Create, role);
    }
    if (SharedFile::createLike(backup, backupPath, paramPath))
        return;
    if (SharedFile::entryExists(backupPath)) {
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("The backup file %1 was created by someone else while "
                                          "this program was making it; it was not written. "
                                          "Find out who works in this folder, then start again.")
                               .arg(nativePath(backupPath)));
    }
    throw openError(backup, Access::Create, role);
}

} // namespace

ParameterFileReading::ParameterFileReading(const QString &paramPath, const QString &backupPath,
                                           ParameterSet &set)
    : m_backupPath(backupPath), m_paramPath(paramPath)
{
    QFile param;
    const QByteArray content = readParameterBytes(paramPath, backupPath, param);
    try {
        readParameters(content, set, m_copy, paramPath);
    } catch (const RuntimeError &) {
        m_lineError = std::current_exception();
    }
}

void ParameterFileReading::writeBackup(ParameterSet &set)
{
    QFile backup;
    try {
        createBackup(backup, m_backupPath, m_paramPath);
    } catch (const RuntimeError &) {
        set = {};
        throw;
    }
    writeAll(backup, m_copy, QStringLiteral("backup file"));
    if (m_lineError)
        std::rethrow_exception(m_lineError);
}

void readParameterFile(const QString &paramPath, const QString &backupPath, ParameterSet &set)
{
    ParameterFileReading reading(paramPath, backupPath, set);
    reading.writeBackup(set);
}

void readParameterFileOnly(const QString &paramPath, const QString &backupPath, ParameterSet &set)
{
    QFile param;
    const QByteArray content = readParameterBytes(paramPath, backupPath, param);
    LineReader reader(content, paramPath);
    readLines(reader, set, paramPath);
}

QByteArray writeBackBytes(const QByteArray &backup, const ParameterSet &set, const QString &path)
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

    // Room for the file as it was, values written at their longest, and the new block.
    constexpr qsizetype LongestValueLine = 16;
    QByteArray out;
    out.reserve(backup.size() + LongestValueLine * (head.size() + LayerArrayCount * qsizetype(layerCount)));
    for (int n = 0; n < head.size(); ++n) {
        const std::optional<Param> param = paramAtLine(n, set.Mode);
        if (n == LayerHeaderLine)
            out += layerHeaderText(set.NumGrndLayer);
        else if (n == ParamLineCountLine)
            out += valueLineText(paramLineCount(set.NumGrndLayer, layout));
        else if (param)
            out += valueLineText(valueOf(set, *param));
        else
            out += head[n];
        out += LineEnd;
    }
    if (head.size() <= countLine)
        return out;

    // The new block replaces the old one whatever their lengths; the lines
    // after the old block follow it unchanged.
    const int oldCount = integerFieldValue(head[countLine], countLine, path);
    if (oldCount < 0)
        negativeLayerCount(head[countLine], countLine, path);
    for (int k = 0; k < LayerArrayCount * layerCount; ++k) {
        out += valueLineText(layerValue(set, k));
        out += LineEnd;
    }
    for (qsizetype k = 0; k < LayerArrayCount * qsizetype(oldCount) && !cursor.atEnd(); ++k)
        cursor.next();
    appendLines(out, cursor, backup.size());
    return out;
}

namespace {

#ifdef Q_OS_WIN
// The new text goes through `out` into a file of its own beside the parameter
// file, which then takes the parameter file's place in one step with its
// attributes and access list: a write that fails part way leaves the
// parameter file as it was.
void writeReplacing(const QString &paramPath, const QByteArray &bytes, QSaveFile &out)
{
    const QString paramRole = QStringLiteral("parameter file");
    if (!QFileInfo(paramPath).isWritable()) {
        const QFile param(paramPath);
        throw openError(param, Access::Create, paramRole);
    }
    // A name that nothing in the folder has, so that nothing is written over;
    // the file there is made by `out` alone.
    QTemporaryFile reserved(paramPath + QStringLiteral(".XXXXXX"));
    if (!reserved.open())
        throw openError(reserved, Access::Create, paramRole);
    const QString newPath = reserved.fileName();
    reserved.remove();
    out.setFileName(newPath);
    // Unbuffered, so that every failed write reaches QSaveFile, as below.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        QFile::remove(newPath);
        throw openError(out, Access::Create, paramRole);
    }
    if (out.write(bytes) != bytes.size() || !SharedFile::syncToDisk(out)) {
        const RuntimeError error = writeError(out, paramRole);
        // A commit after the cancel removes the file written so far.
        out.cancelWriting();
        (void)out.commit();
        QFile::remove(newPath);
        throw error;
    }
    if (!out.commit()) {
        const RuntimeError error = writeError(out, paramRole);
        QFile::remove(newPath);
        throw error;
    }
    if (!SharedFile::replaceFile(paramPath, newPath)) {
        QFile::remove(newPath);
        throw RuntimeError(RuntimeError::PathFileAccessError,
                           QStringLiteral("%1 %2 could not be replaced by its new text; it is "
                                          "left as it was. Close any program that has it open, "
                                          "then try again.")
                               .arg(paramRole, nativePath(paramPath)));
    }
}
#endif

#ifndef Q_OS_WIN
// Safe only because the backup holds every byte of the original until the
// new contents are on the disk.
void writeInPlace(const QString &paramPath, const QByteArray &bytes, const QString &backupPath)
{
    const QString paramRole = QStringLiteral("parameter file");
    QFile file(paramPath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        throw openError(file, Access::Create, paramRole);
    if (file.write(bytes) != bytes.size() || !file.resize(bytes.size())
        || !SharedFile::syncToDisk(file)) {
        const RuntimeError error = writeError(file, paramRole);
        throw RuntimeError(error.number(),
                           QStringLiteral("%1. The parameter file may now be incomplete; the "
                                          "backup file %2 holds it as it was read. Keep the "
                                          "backup and copy it over the parameter file.")
                               .arg(error.where(), nativePath(backupPath)));
    }
}
#endif

} // namespace

void writeParameterFile(const QString &paramPath, const QString &backupPath,
                        const ParameterSet &set, QSaveFile &out)
{
    const QString paramRole = QStringLiteral("parameter file");
    const QString backupRole = QStringLiteral("backup file");
    QFile backup(backupPath);
    openForReading(backup, backupRole);
    const QByteArray bytes = writeBackBytes(readOpened(backup, backupRole), set, backupPath);
    backup.close();

    requireRegular(paramPath, paramRole);
#ifdef Q_OS_WIN
    writeReplacing(paramPath, bytes, out);
#else
    // A new file renamed into place must be the old one to everyone else:
    // same owner, group and mode, and no other name still showing the old
    // bytes. Where that cannot be had, the existing file is written.
    const SharedFile::Identity identity = SharedFile::identityOf(paramPath);
    bool inPlace = !identity.known || identity.links > 1;
    if (!inPlace) {
        out.setFileName(paramPath);
        // Unbuffered, so that every failed write reaches QSaveFile: a write that
        // fails while commit() flushes a buffer goes unnoticed there, and the cut
        // file would replace the parameter file.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw openError(out, Access::Create, paramRole);
        if (out.write(bytes) != bytes.size()) {
            const RuntimeError error = writeError(out, paramRole);
            out.cancelWriting();
            throw error;
        }
        if (!SharedFile::takeIdentity(out, identity)) {
            out.cancelWriting();
            inPlace = true;
        } else if (!out.commit()) {
            const RuntimeError error = writeError(out, paramRole);
            out.cancelWriting();
            throw error;
        }
    }
    if (inPlace)
        writeInPlace(paramPath, bytes, backupPath);
#endif
    if (!QFile::remove(backupPath)) {
        const QFileInfo info(backupPath);
        const bool refused = info.exists() && !SharedFile::folderAllowsCreating(info.absolutePath());
        throw RuntimeError(refused ? RuntimeError::PermissionDenied
                                   : RuntimeError::PathFileAccessError,
                           QStringLiteral("The parameter file %1 is written, but the backup file "
                                          "%2 could not be deleted.")
                               .arg(nativePath(paramPath), nativePath(backupPath)));
    }
}

void writeParameterFile(const QString &paramPath, const QString &backupPath,
                        const ParameterSet &set)
{
    QSaveFile out;
    writeParameterFile(paramPath, backupPath, set, out);
}

} // namespace Quorvanel
