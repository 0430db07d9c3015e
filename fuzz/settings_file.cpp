// The settings file reader over any file content: the keys the program reads, then a value
// written into that content must read back unchanged.
#include "FuzzInput.h"

#include "data/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzScratch scratch(QStringLiteral("settings"));
    IniFile ini(scratch.write(QStringLiteral("set.ini"), fuzzBytes(data, size)));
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
