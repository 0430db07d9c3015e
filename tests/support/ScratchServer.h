#pragma once

#include "data/AppPaths.h"
#include "data/ErrorSink.h"
#include "data/ServerConfig.h"
#include "data/TDMServer.h"

#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class DbConnection;

// Runs one test body on both central servers: the embedded SQLite folder and a
// real PostgreSQL server (the one the test command starts, named by CY_TEST_PG).
namespace testsupport {

// Call from initTestCase_data(): global rows "sqlite" and "postgres" with column "server".
void addServerRows();
bool postgresAvailable();

// Records what the gateway reports instead of showing it.
class RecordingErrorSink : public ErrorSink
{
public:
    void report(const QString &message, Style style) override { reports.append({message, style}); }
    QStringList messages() const;
    QList<QPair<QString, Style>> reports;
};

// A fresh central server of one kind in a temporary program folder: the embedded
// server in root/db/server, or a new PostgreSQL database dropped at the end.
// The local knowledge file root/db/cy.db exists with its tables. With migrate,
// the central schema is created too.
class ScratchServer
{
public:
    explicit ScratchServer(const QString &kind, bool migrate = true);
    ~ScratchServer();

    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    bool isPostgres() const { return m_config.isPostgres(); }

    const ServerConfig &config() const { return m_config; }
    AppPaths paths() const { return AppPaths(m_root.path()); }
    GatewayConfig gatewayConfig() const;
    // A second, independent connection to the same central server (for setup and checks).
    std::unique_ptr<DbConnection> connect() const;

    TDMServer &gateway(); // created on first use, reporting into errors()
    RecordingErrorSink &errors() { return m_errors; }

private:
    QTemporaryDir m_root;
    ServerConfig m_config;
    QString m_error;
    RecordingErrorSink m_errors;
    std::unique_ptr<TDMServer> m_gateway;
};

} // namespace testsupport

// Declares a ScratchServer for the current global row, skipping PostgreSQL when no server is named.
#define CY_SCRATCH_SERVER(var, ...)                                                         \
    QFETCH_GLOBAL(QString, server);                                                         \
    if (server == QLatin1String("postgres") && !testsupport::postgresAvailable())           \
        QSKIP("no PostgreSQL server for tests (CY_TEST_PG is not set)");                    \
    testsupport::ScratchServer var(server __VA_OPT__(, ) __VA_ARGS__);                      \
    QVERIFY2(var.isValid(), qPrintable(var.error()))
