/*
 * Creates a throwaway central server and local knowledge file for a test, and removes them
 * afterwards. The constructor prepares the folders, picks the embedded or PostgreSQL
 * configuration, then creates the local schema and, if asked, the central one. A failure stops it
 * with the reason in m_error, so callers check isValid() first. connect() opens separate
 * connections, while gateway() keeps one shared gateway that reports into m_errors.
 */
#include "support/ScratchServer.h"

#include "data/DbConnection.h"
#include "data/Schema.h"

#include <QDir>
#include <QSqlQuery>
#include <QUuid>

namespace testsupport {

namespace {

QString postgresConnInfo()
{
    return qEnvironmentVariable("CY_TEST_PG");
}

// Runs one administrative statement on the server's maintenance database.
bool runOnMaintenanceDb(const QString &statement, QString *error)
{
    ServerConfig admin = ServerConfig::fromConnInfo(postgresConnInfo());
    // PostgreSQL cannot drop the database a connection is using, so creating and dropping go
    // through this other one.
    admin.database = QStringLiteral("postgres");
    auto connection = DbConnection::central(admin);
    if (!connection->open(error))
        return false;
    QSqlQuery query(connection->database());
    return connection->exec(query, Sql(statement), error);
}

} // namespace

void addServerRows()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

bool postgresAvailable()
{
    return !postgresConnInfo().isEmpty();
}

QStringList RecordingErrorSink::messages() const
{
    QStringList out;
    for (const auto &r : reports)
        out.append(r.first);
    return out;
}

ScratchServer::ScratchServer(const QString &kind, bool migrate)
{
    const AppPaths p = paths();
    // SQLite creates a missing file but not a missing folder, so the path must exist before any
    // database is opened.
    QDir().mkpath(p.serverDir());
    if (kind == QLatin1String("postgres")) {
        m_config = ServerConfig::fromConnInfo(postgresConnInfo());
        // A new random name of 24 characters keeps simultaneous test runs apart, and its prefix is
        // what the destructor looks for. It is set before the creation, so the destructor also
        // handles a constructor that stopped early.
        m_config.database = QStringLiteral("cy_test_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        // The name is made here from hexadecimal digits only.
        if (!runOnMaintenanceDb(QStringLiteral("CREATE DATABASE ") + m_config.database, &m_error))
            return;
    } else {
        m_config = ServerConfig::embedded(p.serverDir());
    }

    QString error;
    {
        // The local schema is needed for both kinds of server. The inner block ends this
        // connection before the central schema is created.
        auto local = DbConnection::localSqlite(p.localSqliteFile(), false);
        if (!Schema(*local, Schema::Target::Local).init(&error)) {
            m_error = QStringLiteral("local schema: ") + error;
            return;
        }
    }
    if (migrate) {
        auto central = DbConnection::central(m_config, true);
        if (!Schema(*central, Schema::Target::Central).init(&error))
            m_error = QStringLiteral("central schema: ") + error;
    }
}

ScratchServer::~ScratchServer()
{
    // The gateway goes first, so that it is not still in use when the database is dropped.
    m_gateway.reset();
    // Only a database with the test prefix is dropped, never one named by the connection settings
    // under another name. FORCE ends connections a test left open, which would otherwise block the
    // drop. The result is ignored, as a destructor has no one to report it to.
    if (m_config.isPostgres() && m_config.database.startsWith(QLatin1String("cy_test_"))) {
        QString ignored;
        runOnMaintenanceDb(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_config.database), &ignored);
    }
}

GatewayConfig ScratchServer::gatewayConfig() const
{
    GatewayConfig config;
    config.localSqliteFile = paths().localSqliteFile();
    config.localAccessFile = paths().localAccessFile();
    config.accessDriver = QStringLiteral("MDBTools");
    config.central = m_config;
    return config;
}

std::unique_ptr<DbConnection> ScratchServer::connect() const
{
    return DbConnection::central(m_config, true);
}

TDMServer &ScratchServer::gateway()
{
    // Built on the first call, and later calls return the same object, so tests and sessions share
    // its state.
    if (!m_gateway)
        m_gateway = std::make_unique<TDMServer>(gatewayConfig(), m_errors);
    return *m_gateway;
}

} // namespace testsupport
