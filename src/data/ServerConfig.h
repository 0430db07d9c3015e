#pragma once

#include <QString>

// How to reach the central server: the embedded SQLite folder or a PostgreSQL database.
// No password is ever part of it: libpq reads it from its password or service file.
struct ServerConfig
{
    static inline const QString Sqlite = QStringLiteral("QSQLITE");
    static inline const QString Postgres = QStringLiteral("QPSQL");

    QString driver = Sqlite;
    QString sqliteDir;   // the embedded server's folder (tcm.db, ai_tcm.db, img.db, tcm_YYYY.db)
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString database = QStringLiteral("cy");
    QString user;

    bool isPostgres() const { return driver == Postgres; }

    // Reads a libpq-style "host=... port=... dbname=... user=..." text.
    static ServerConfig fromConnInfo(const QString &connInfo);
    static ServerConfig embedded(const QString &dir);
    QString describe() const;
};
