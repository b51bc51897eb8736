#pragma once

// Taking writing away from a file or a folder, for the cases that must be
// refused, and finding out whether the refusal is real here: root writes
// anyway, and Windows (wine too) ignores the read-only attribute of a folder.

#include <QFile>
#include <QFileInfo>
#include <QString>

constexpr QFile::Permissions Writable = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup
    | QFile::WriteOther;

// Takes the write permissions from `path` and gives them back at the end.
class ReadOnly
{
public:
    explicit ReadOnly(const QString &path) : m_path(path), m_before(QFile::permissions(path))
    {
        QFile::setPermissions(path, m_before & ~Writable);
    }
    ~ReadOnly() { QFile::setPermissions(m_path, m_before); }
    ReadOnly(const ReadOnly &) = delete;
    ReadOnly &operator=(const ReadOnly &) = delete;

private:
    QString m_path;
    QFile::Permissions m_before;
};

// Whether writing at `path` still goes through, as it does for root or where
// a read-only folder does not stop new files.
inline bool writesGoThrough(const QString &path)
{
    if (QFileInfo(path).isDir()) {
        QFile probe(path + QStringLiteral("/probe"));
        const bool created = probe.open(QIODevice::WriteOnly);
        if (created)
            probe.remove();
        return created;
    }
    QFile file(path);
    return file.open(QIODevice::Append);
}
