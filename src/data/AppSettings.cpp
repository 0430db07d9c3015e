/*
 * Maps named settings to section and key pairs of one INI file, with the fallback for each given
 * in its getter. Getter and setter of a setting must use the same pair, or a written value won't
 * be read back. Most values pass through as plain text, without validation; server() and
 * setServer() group several keys into one ServerConfig.
 */
#include "data/AppSettings.h"

#include "data/AppPaths.h"

#include <QDate>

namespace {
// Section names in the file. Changing one cuts the program off from values already stored under
// it.
const QString Login = QStringLiteral("LOGIN");
const QString Set = QStringLiteral("SET");
const QString Colw = QStringLiteral("COLW");
const QString Version = QStringLiteral("Version");
const QString DbType = QStringLiteral("DBTYPE");
const QString Chk = QStringLiteral("CHK");
const QString Server = QStringLiteral("SERVER");
const QString Cipher = QStringLiteral("CIPHER");
const QString Update = QStringLiteral("UPDATE");
const QString Web = QStringLiteral("WEB");
} // namespace

// Used when the file gives no CIPHER/Key. Changing it changes the key for each installation that
// relies on the fallback.
const QString AppSettings::DefaultCipherKey = QStringLiteral("Tpwx8163_9342%4486>2638");
const QString AppSettings::DefaultAccessDriver = QStringLiteral("MDBTools");

// Takes just the settings path from paths and keeps no reference to it, so paths may go away
// afterwards.
AppSettings::AppSettings(const AppPaths &paths)
    : m_file(paths.settingsFile())
{
}

AppSettings::AppSettings(const QString &iniPath)
    : m_file(iniPath)
{
}

QString AppSettings::loginUser() const { return m_file.readString(Login, QStringLiteral("USER")); }
bool AppSettings::setLoginUser(const QString &user) { return m_file.writeString(Login, QStringLiteral("USER"), user); }
// Passed through exactly as stored; any enciphering or deciphering is up to the caller.
QString AppSettings::loginPassword() const { return m_file.readString(Login, QStringLiteral("PWD")); }
bool AppSettings::setLoginPassword(const QString &rotated) { return m_file.writeString(Login, QStringLiteral("PWD"), rotated); }

QString AppSettings::aiHint() const { return m_file.readString(Set, QStringLiteral("AIHint"), QStringLiteral("0")); }
bool AppSettings::setAiHint(const QString &value) { return m_file.writeString(Set, QStringLiteral("AIHint"), value); }

QString AppSettings::printPaper() const { return m_file.readString(Set, QStringLiteral("PrintPaper"), QStringLiteral("A5")); }
bool AppSettings::setPrintPaper(const QString &paper) { return m_file.writeString(Set, QStringLiteral("PrintPaper"), paper); }

// The caller supplies the key, so each grid has its own entry in the one section.
QString AppSettings::columnWidths(const QString &key) const { return m_file.readString(Colw, key); }
bool AppSettings::setColumnWidths(const QString &key, const QString &value) { return m_file.writeString(Colw, key, value); }

QString AppSettings::version() const { return m_file.readString(Version, QStringLiteral("version")); }
bool AppSettings::setVersion(const QString &version) { return m_file.writeString(Version, QStringLiteral("version"), version); }
QString AppSettings::versionDate() const
{
    // The fallback is worked out at each call: until a date is written, the answer moves on with
    // the calendar. On 5 March 2024 it would be "20240305".
    return m_file.readString(Version, QStringLiteral("date"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
}
bool AppSettings::setVersionDate(const QString &yyyymmdd) { return m_file.writeString(Version, QStringLiteral("date"), yyyymmdd); }
QString AppSettings::upted() const { return m_file.readString(Version, QStringLiteral("upted"), QStringLiteral("0")); }
bool AppSettings::setUpted(const QString &value) { return m_file.writeString(Version, QStringLiteral("upted"), value); }

// A missing tag reads as 0, which selects loc.mdb.
int AppSettings::sqlLiteTag() const { return m_file.readInteger(DbType, QStringLiteral("SqlLiteTag"), 0); }
QString AppSettings::accessDriver() const
{
    return m_file.readString(DbType, QStringLiteral("AccessDriver"), DefaultAccessDriver);
}

QString AppSettings::chk() const { return m_file.readString(Chk, QStringLiteral("CHK"), QStringLiteral("0")); }
bool AppSettings::setChk(const QString &value) { return m_file.writeString(Chk, QStringLiteral("CHK"), value); }

// Reads the keys of both drivers whichever is chosen, so the fields of the unused one are filled
// as well. The folder's fallback comes from the caller, as this class keeps no root path.
ServerConfig AppSettings::server(const QString &defaultSqliteDir) const
{
    ServerConfig config;
    // Upper-cased so that a hand-edited "sqlite" and "SQLITE" count as the same driver.
    config.driver = m_file.readString(Server, QStringLiteral("Driver"), ServerConfig::Sqlite).toUpper();
    config.sqliteDir = m_file.readString(Server, QStringLiteral("Dir"), defaultSqliteDir);
    // Host, port and database fall back to the values a new ServerConfig starts with, so those
    // defaults are kept in that type alone.
    config.host = m_file.readString(Server, QStringLiteral("Host"), config.host);
    config.port = m_file.readInteger(Server, QStringLiteral("Port"), config.port);
    config.database = m_file.readString(Server, QStringLiteral("Database"), config.database);
    config.user = m_file.readString(Server, QStringLiteral("User"));
    return config;
}

// Writes the driver and then only the keys that driver uses. Those of the other stay in the file,
// so switching back finds the earlier host or folder again. No password is among the keys.
bool AppSettings::setServer(const ServerConfig &config)
{
    bool ok = m_file.writeString(Server, QStringLiteral("Driver"), config.driver);
    if (config.isPostgres()) {
        // The && chain stops at the first failed write. Keys written before it remain, so false
        // can mean a partly updated section.
        ok = ok && m_file.writeString(Server, QStringLiteral("Host"), config.host)
            && m_file.writeString(Server, QStringLiteral("Port"), QString::number(config.port))
            && m_file.writeString(Server, QStringLiteral("Database"), config.database)
            && m_file.writeString(Server, QStringLiteral("User"), config.user);
    } else {
        ok = ok && m_file.writeString(Server, QStringLiteral("Dir"), config.sqliteDir);
    }
    return ok;
}

QString AppSettings::cipherKey() const { return m_file.readString(Cipher, QStringLiteral("Key"), DefaultCipherKey); }

// No fallback is passed for the address or the key below: both come from the file alone.
QString AppSettings::updateUrl() const { return m_file.readString(Update, QStringLiteral("Url")); }
QString AppSettings::updatePublicKey() const { return m_file.readString(Update, QStringLiteral("PublicKey")); }

QString AppSettings::knowledgeSiteUrl() const { return m_file.readString(Web, QStringLiteral("Url")); }
