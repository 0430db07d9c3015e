#pragma once

#include "data/IniFile.h"
#include "data/ServerConfig.h"

class AppPaths;

// The keys of the shared settings file db/set.ini with their defaults.
// Nothing is cached: each getter reads the file, each setter rewrites it and
// returns false when the file cannot be written.
class AppSettings
{
public:
    explicit AppSettings(const AppPaths &paths);
    explicit AppSettings(const QString &iniPath);

    IniFile &file() { return m_file; }
    const IniFile &file() const { return m_file; }

    // LOGIN: the remembered login.
    QString loginUser() const;
    bool setLoginUser(const QString &user);
    QString loginPassword() const; // the rotated enciphered form, as stored
    bool setLoginPassword(const QString &rotatedCipherText);

    // SET/AIHint: "1" once the consultation hint panel was dismissed for good.
    QString aiHint() const;
    bool setAiHint(const QString &value);

    // SET/PrintPaper: the paper prescriptions are laid out for, "A5" or "A4".
    QString printPaper() const;
    bool setPrintPaper(const QString &paper);

    // COLW: column-width lists of grids (keys SetParamHerbLst, SetParamUser, SetParamPer, fmuCol).
    QString columnWidths(const QString &key) const;
    bool setColumnWidths(const QString &key, const QString &value);

    // Version: installed release and update state.
    QString version() const;
    bool setVersion(const QString &version);
    QString versionDate() const; // "yyyymmdd", today when absent
    bool setVersionDate(const QString &yyyymmdd);
    QString upted() const;       // "1" last update completed, "0" accepted and pending
    bool setUpted(const QString &value);

    // DBTYPE/SqlLiteTag: 1 reads knowledge from cy.db, anything else from loc.mdb.
    int sqlLiteTag() const;
    // DBTYPE/AccessDriver: the ODBC driver that reads loc.mdb.
    QString accessDriver() const;

    // CHK/CHK: "1" when the treatment order's equal-count box is ticked.
    QString chk() const;
    bool setChk(const QString &value);

    // SERVER: the central server. The embedded default lives in db/server.
    ServerConfig server(const QString &defaultSqliteDir) const;
    bool setServer(const ServerConfig &config);

    // CIPHER/Key: the key text of the text cipher.
    QString cipherKey() const;

    // UPDATE: where releases come from and the key that signs them.
    QString updateUrl() const;
    QString updatePublicKey() const;

    // WEB/Url: the knowledge web site (help and explanation pages); empty when there is none.
    QString knowledgeSiteUrl() const;

    static const QString DefaultCipherKey;
    static const QString DefaultAccessDriver;

private:
    IniFile m_file;
};
