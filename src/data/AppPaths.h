#pragma once

#include <QString>

// Where the programs find their files: everything lives beside the executables,
// the databases and the settings file in the db folder.
class AppPaths
{
public:
    // The folder of the running executable.
    static AppPaths ofApplication();
    explicit AppPaths(QString rootDir);

    const QString &rootDir() const { return m_root; }
    QString dbDir() const;           // root/db
    QString settingsFile() const;    // root/db/set.ini
    QString localSqliteFile() const; // root/db/cy.db
    QString localAccessFile() const; // root/db/loc.mdb
    QString serverDir() const;       // root/db/server, the embedded central server
    QString knowledgePagesDir() const; // root/web, the local explanation pages
    QString tonguePicturesDir() const; // root/image/tongue
    QString file(const QString &relative) const;

private:
    QString m_root;
};
