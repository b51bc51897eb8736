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

namespace {

const QByteArray LineEnd = "\r\n";

// The line counter is 16 bits wide, so the line after this one cannot be counted.
constexpr int LastCountableLine = 32766;

// Three lines per layer, in this order.
std::vector<double> ParameterSet::*const LayerArrays[] = {
    &ParameterSet::LayerThermCond, &ParameterSet::LayerHtCap, &ParameterSet::LayerThick};

double &layerValue(ParameterSet &set, int k)
{
    return (set.*LayerArrays[k % 3])[std::size_t(k / 3)];
}

double layerValue(const ParameterSet &set, int k)
{
    return (set.*LayerArrays[k % 3])[std::size_t(k / 3)];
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
QString lineWhere(int n, const QByteArray &line, const QString &path)
{
    return QStringLiteral("line %1 of %2: \"%3\"")
        .arg(n + 1)
        .arg(nativePath(path), escapedField(valueField(line)));
}

// Converts the value field of line n, naming the line when it fails.
double fieldValue(const QByteArray &line, int n, const QString &path)
{
    try {
        return parseReal(valueField(line));
    } catch (const RuntimeError &error) {
        throw RuntimeError(error.number(), lineWhere(n, line, path));
    }
}

qint16 integerFieldValue(const QByteArray &line, int n, const QString &path)
{
    const double value = fieldValue(line, n, path);
    try {
        return roundToInteger(value);
    } catch (const RuntimeError &error) {
        throw RuntimeError(error.number(), lineWhere(n, line, path));
    }
}

// A layer count line that cannot size the layer block.
[[noreturn]] void negativeLayerCount(const QByteArray &line, int n, const QString &path)
{
    throw RuntimeError(RuntimeError::SubscriptOutOfRange,
                       lineWhere(n, line, path)
                           + QStringLiteral(": the number of ground layers cannot be negative"));
}

// Hands out the lines of the parameter file one at a time, copying each into
// the backup before anything converts it.
class LineReader
{
public:
    LineReader(const QByteArray &content, QByteArray &backup, const QString &path)
        : m_lines(splitLines(content)), m_backup(backup), m_path(path)
    {
    }

    bool atEnd() const { return m_n + 1 >= m_lines.size(); }
    int lineNumber() const { return m_n; }

    const QByteArray &next()
    {
        if (atEnd()) {
            throw RuntimeError(RuntimeError::InputPastEndOfFile,
                               QStringLiteral("%1 ends after line %2, inside the layer block")
                                   .arg(nativePath(m_path))
                                   .arg(m_n + 1));
        }
        if (m_n == LastCountableLine) {
            throw RuntimeError(RuntimeError::Overflow,
                               lineWhere(m_n + 1, m_lines[m_n + 1], m_path)
                                   + QStringLiteral(": the file has too many lines"));
        }
        ++m_n;
        m_backup += m_lines[m_n] + LineEnd;
        return m_lines[m_n];
    }

private:
    const QList<QByteArray> m_lines;
    QByteArray &m_backup;
    const QString &m_path;
    int m_n = -1;
};

enum class Access { Read, Create };

RuntimeError openError(const QFileDevice &file, Access access, const QString &role)
{
    const QFileInfo info(file.fileName());
    const QString where = role + QLatin1Char(' ') + nativePath(file.fileName());
    const bool refused = file.error() == QFileDevice::PermissionsError
        || (info.exists() && !(access == Access::Read ? info.isReadable() : info.isWritable()))
        || (access == Access::Create && !QFileInfo(info.absolutePath()).isWritable());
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
    if (access == Access::Create && !QFileInfo(info.absolutePath()).isWritable())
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
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(content.sliced(start, i - start));
        if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < content.size())
        lines.append(content.sliced(start));
    return lines;
}

void readParameters(const QByteArray &content, ParameterSet &set, QByteArray &backup,
                    const QString &path)
{
    LineReader reader(content, backup, path);
    while (!reader.atEnd()) {
        const QByteArray &line = reader.next();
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
        for (int k = 0; k < 3 * set.NumGrndLayer; ++k) {
            const QByteArray &layerLine = reader.next();
            layerValue(set, k) = fieldValue(layerLine, reader.lineNumber(), path);
        }
    }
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

void readParameterFile(const QString &paramPath, const QString &backupPath, ParameterSet &set,
                       const std::function<void()> &beforeWriting)
{
    QFile param;
    const QByteArray content = readParameterBytes(paramPath, backupPath, param);
    if (beforeWriting)
        beforeWriting();
    QFile backup;
    createBackup(backup, backupPath, paramPath);
    const QString backupRole = QStringLiteral("backup file");
    QByteArray copy;
    try {
        readParameters(content, set, copy, paramPath);
    } catch (const RuntimeError &) {
        writeAll(backup, copy, backupRole);
        throw;
    }
    writeAll(backup, copy, backupRole);
}

void readParameterFileOnly(const QString &paramPath, const QString &backupPath, ParameterSet &set)
{
    QFile param;
    const QByteArray content = readParameterBytes(paramPath, backupPath, param);
    QByteArray unused;
    readParameters(content, set, unused, paramPath);
}

QByteArray writeBackBytes(const QByteArray &backup, const ParameterSet &set, const QString &path)
{
    const QList<QByteArray> lines = splitLines(backup);
    const int modeLine = lineOf(Param::Mode, set.Mode);
    if (lines.size() > modeLine) {
        const double oldMode = fieldValue(lines[modeLine], modeLine, path);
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
    const Layout layout = layoutOf(set.Mode);
    const int countLine = layerCountLine(layout);
    const int layerCount = set.NumGrndLayer;
    const qsizetype arraySize = qsizetype(qMin(
        set.LayerThermCond.size(), qMin(set.LayerHtCap.size(), set.LayerThick.size())));
    if (layerCount < 0 || arraySize < layerCount) {
        throw RuntimeError(RuntimeError::SubscriptOutOfRange,
                           QStringLiteral("%1 ground layers, but values for %2")
                               .arg(layerCount)
                               .arg(arraySize));
    }

    QByteArray out;
    const qsizetype headLines = qMin<qsizetype>(lines.size(), countLine + 1);
    for (int n = 0; n < headLines; ++n) {
        const std::optional<Param> param = paramAtLine(n, set.Mode);
        if (n == LayerHeaderLine)
            out += layerHeaderText(set.NumGrndLayer);
        else if (n == ParamLineCountLine)
            out += valueLineText(paramLineCount(set.NumGrndLayer, layout));
        else if (param)
            out += valueLineText(valueOf(set, *param));
        else
            out += lines[n];
        out += LineEnd;
    }
    if (lines.size() <= countLine)
        return out;

    // The new block replaces the old one whatever their lengths; the lines
    // after the old block follow it unchanged.
    const int oldCount = integerFieldValue(lines[countLine], countLine, path);
    if (oldCount < 0)
        negativeLayerCount(lines[countLine], countLine, path);
    for (int k = 0; k < 3 * layerCount; ++k)
        out += valueLineText(layerValue(set, k)) + LineEnd;
    for (qsizetype n = countLine + 1 + 3 * qsizetype(oldCount); n < lines.size(); ++n)
        out += lines[n] + LineEnd;
    return out;
}

namespace {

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
    if (!QFile::remove(backupPath)) {
        const QFileInfo info(backupPath);
        const bool refused = info.exists() && !QFileInfo(info.absolutePath()).isWritable();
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
