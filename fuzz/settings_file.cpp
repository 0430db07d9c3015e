// The settings file reader over any file content: the keys the program reads, then a value
// written into that content must read back unchanged.
#include "FuzzInput.h"

#include "data/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// The settings file the runs write, removed when the fuzzer ends. Every run rewrites it several
// times: in memory where the system offers a folder there.
struct ScratchFile
{
    ScratchFile()
    {
        const QDir shm(QStringLiteral("/dev/shm"));
        path = (shm.exists() ? shm : QDir::temp())
                       .filePath(QStringLiteral("cy-fuzz-settings-%1.ini").arg(QCoreApplication::applicationPid()));
    }
    ~ScratchFile() { QFile::remove(path); }

    QString path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ScratchFile scratch;
    QFile file(scratch.path);
    fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch settings file opened");
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    IniFile ini(scratch.path);
    ini.readString(QStringLiteral("SERVER"), QStringLiteral("Driver"));
    ini.readInteger(QStringLiteral("SERVER"), QStringLiteral("Port"), 5432);
    ini.readString(QStringLiteral("CIPHER"), QStringLiteral("Key"), QStringLiteral("default"));

    const QString value = QStringLiteral("QPSQL = 主站;x");
    const QString other = QStringLiteral("127.0.0.1");
    fuzzCheck(ini.writeString(QStringLiteral("server"), QStringLiteral("driver"), value), "settings file written");
    fuzzCheck(ini.writeString(QStringLiteral("SERVER"), QStringLiteral("Host"), other), "settings file written");
    fuzzCheck(ini.readString(QStringLiteral("SERVER"), QStringLiteral("DRIVER")) == value, "written value reads back");
    fuzzCheck(ini.readString(QStringLiteral("Server"), QStringLiteral("host")) == other, "written value reads back");
    return 0;
}
