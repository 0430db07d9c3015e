/*
 * Derives the program's file locations from one root folder by joining fixed relative paths to it.
 * Paths are only composed; nothing is created or checked for existence.
 */
#include "data/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

AppPaths AppPaths::ofApplication()
{
    // Needs the application object to exist already.
    return AppPaths(QCoreApplication::applicationDirPath());
}

AppPaths::AppPaths(QString rootDir)
    : m_root(QDir::cleanPath(QDir(rootDir).absolutePath()))
{
}

QString AppPaths::file(const QString &relative) const
{
    return QDir(m_root).filePath(relative);
}

QString AppPaths::dbDir() const { return file(QStringLiteral("db")); }
QString AppPaths::settingsFile() const { return file(QStringLiteral("db/set.ini")); }
QString AppPaths::localSqliteFile() const { return file(QStringLiteral("db/cy.db")); }
QString AppPaths::localAccessFile() const { return file(QStringLiteral("db/loc.mdb")); }
QString AppPaths::serverDir() const { return file(QStringLiteral("db/server")); }
QString AppPaths::knowledgePagesDir() const { return file(QStringLiteral("web")); }
QString AppPaths::tonguePicturesDir() const { return file(QStringLiteral("image/tongue")); }
