#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The fuzzer's bytes as the text a stored column or file gives the program.
inline QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Ends the run with a finding when a property of a codec does not hold.
inline void fuzzCheck(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "property does not hold: %s\n", what);
        std::abort();
    }
}

// The fuzzer's bytes as they are.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The folder a harness writes its files into, removed when the fuzzer ends; in memory where
// the system offers a folder there, since every run rewrites its files.
class FuzzScratch
{
public:
    explicit FuzzScratch(const QString &name)
        : m_dir((QDir(QStringLiteral("/dev/shm")).exists() ? QDir(QStringLiteral("/dev/shm")) : QDir::temp())
                    .filePath(QStringLiteral("cy-fuzz-%1-%2").arg(name).arg(QCoreApplication::applicationPid())))
    {
        m_dir.mkpath(QStringLiteral("."));
    }
    ~FuzzScratch() { m_dir.removeRecursively(); }
    FuzzScratch(const FuzzScratch &) = delete;
    FuzzScratch &operator=(const FuzzScratch &) = delete;

    QString folder() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes `bytes` to the file `name` (a path inside the folder) and answers its path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        m_dir.mkpath(QFileInfo(file).path());
        fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file opened");
        fuzzCheck(file.write(bytes) == bytes.size(), "scratch file written");
        return file.fileName();
    }

private:
    QDir m_dir;
};
