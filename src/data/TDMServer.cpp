/*
 * Carries reads and writes to the central server and reads to the local knowledge files. Every
 * query goes through read(), which runs it under withReconnect and logs a failure; the callers
 * differ in whether and how the user is told. Writes go to the central connection inside a
 * transaction. The local SQLite connection is made at construction, the other two on first use,
 * and then kept.
 */
#include "data/TDMServer.h"

#include "data/AppPaths.h"
#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/ErrorSink.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <cstdio>

Q_LOGGING_CATEGORY(lcGateway, "cy.data.gateway", QtWarningMsg)

const QString TDMServer::NetworkErrorText = QStringLiteral("网络异常，获取数据失败");

GatewayConfig GatewayConfig::fromSettings(const AppPaths &paths, const AppSettings &settings)
{
    GatewayConfig config;
    config.localSqliteFile = paths.localSqliteFile();
    config.localAccessFile = paths.localAccessFile();
    config.accessDriver = settings.accessDriver();
    config.central = settings.server(paths.serverDir());
    return config;
}

// The style has no meaning on a console and is ignored. The fixed "%s" keeps a percent sign in the
// message from being read as a format.
void StderrErrorSink::report(const QString &message, Style)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

TDMServer::TDMServer(GatewayConfig config, ErrorSink &errors)
    : m_config(std::move(config))
    , m_errors(errors)
    , m_local(DbConnection::localSqlite(m_config.localSqliteFile))
{
    // The local knowledge file stays open for the whole run; tools that only
    // reach the central server name none.
    QString error;
    // A failed open is reported but does not stop construction. If the file is missing, this
    // counts as its one report, so later reads through queryLocal() only log it.
    if (!m_config.localSqliteFile.isEmpty() && !m_local->open(&error))
        reportLocalFailure(*m_local, error);
}

TDMServer::~TDMServer() = default;

DbConnection &TDMServer::central()
{
    if (!m_central)
        m_central = DbConnection::central(m_config.central);
    return *m_central;
}

DbConnection &TDMServer::localKnowledge(int sqlLiteTag)
{
    // Tag 1 picks the SQLite file; any other value picks the Access file.
    if (sqlLiteTag == 1)
        return *m_local;
    if (!m_access)
        m_access = DbConnection::access(m_config.localAccessFile, m_config.accessDriver);
    return *m_access;
}

void TDMServer::reportNetworkError(ErrorSink::Style style)
{
    m_errors.report(NetworkErrorText, style);
}

// A missing knowledge file is told once, in words the user can act on; every
// later read of it only goes to the log.
void TDMServer::reportLocalFailure(const DbConnection &connection, const QString &error)
{
    const QString missing = connection.missingFile();
    // With no missing file the failure has another cause, and it is shown each time it occurs.
    if (missing.isEmpty()) {
        m_errors.report(error, ErrorSink::Style::StandardDialog);
        return;
    }
    logFailure("local file missing:", missing);
    if (m_reportedMissingFiles.contains(missing))
        return;
    m_reportedMissingFiles.insert(missing);
    // The user sees only the file name, "x.db" for "/data/x.db"; the log line above has the name
    // as the connection gave it.
    m_errors.report(QStringLiteral("缺少数据文件 %1，请重新安装程序或与服务商联系").arg(QFileInfo(missing).fileName()),
                    ErrorSink::Style::StandardDialog);
}

void TDMServer::logFailure(const char *what, const QString &error)
{
    qCWarning(lcGateway) << what << error;
}

void TDMServer::logRefusal(const QString &error)
{
    // Info lies below the category's default warning level, so this shows only when logging rules
    // turn it on.
    qCInfo(lcGateway) << "refused by a unique key:" << error;
}

Result<ResultSet> TDMServer::read(DbConnection &connection, const Sql &sql)
{
    Result<ResultSet> rows = withReconnect<ResultSet>(connection, [&sql](DbConnection &c) { return c.read(sql); });
    // Only logs, so that query() can fail without a message to the user.
    if (!rows)
        logFailure("read failed:", rows.error());
    return rows;
}

Result<ResultSet> TDMServer::query(const Sql &sql)
{
    return read(central(), sql);
}

Result<ResultSet> TDMServer::queryReported(const Sql &sql)
{
    Result<ResultSet> rows = read(central(), sql);
    // The failed result is still returned after the report, so callers must check it before using
    // rows.
    if (!rows)
        reportNetworkError(ErrorSink::Style::MessageBox);
    return rows;
}

Result<ResultSet> TDMServer::queryKnowledge(const Sql &sql)
{
    Result<ResultSet> rows = read(central(), sql);
    if (!rows)
        reportNetworkError(ErrorSink::Style::StandardDialog);
    return rows;
}

Result<ResultSet> TDMServer::queryLocal(const Sql &sql, int sqlLiteTag)
{
    DbConnection &connection = localKnowledge(sqlLiteTag);
    Result<ResultSet> rows = read(connection, sql);
    if (!rows)
        reportLocalFailure(connection, rows.error());
    return rows;
}

Result<int> TDMServer::write(const Sql &sql)
{
    return transactionOn<int>(central(), [&sql](Transaction &work) { return work.write(sql); });
}

Result<void> TDMServer::writeAll(const QList<Sql> &statements)
{
    // The whole list shares one transaction, rather than one for each statement.
    return transactionOn<void>(central(), [&statements](Transaction &work) { return work.writeAll(statements); });
}

Result<qint64> TDMServer::insert(const Sql &sql, const QString &idColumn)
{
    return transactionOn<qint64>(central(), [&](Transaction &work) { return work.insert(sql, idColumn); });
}
