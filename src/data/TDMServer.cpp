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

void StderrErrorSink::report(const QString &message, Style)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

TDMServer::TDMServer(GatewayConfig config, ErrorSink &errors)
    : m_config(std::move(config))
    , m_errors(errors)
    , m_local(DbConnection::localSqlite(m_config.localSqliteFile))
{
    // The local knowledge file stays open for the whole run.
    QString error;
    if (!m_local->open(&error))
        reportLocalFailure(*m_local, error);
}

TDMServer::~TDMServer() = default;

DbConnection &TDMServer::central()
{
    if (!m_central)
        m_central = DbConnection::central(m_config.central);
    return *m_central;
}

DbConnection &TDMServer::access()
{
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
    if (missing.isEmpty()) {
        m_errors.report(error, ErrorSink::Style::StandardDialog);
        return;
    }
    logFailure("local file missing:", missing);
    if (m_reportedMissingFiles.contains(missing))
        return;
    m_reportedMissingFiles.insert(missing);
    m_errors.report(QStringLiteral("缺少数据文件 %1，请重新安装程序或与服务商联系").arg(QFileInfo(missing).fileName()),
                    ErrorSink::Style::StandardDialog);
}

void TDMServer::logFailure(const char *what, const QString &error)
{
    qCWarning(lcGateway) << what << error;
}

bool TDMServer::read(DbConnection &connection, const Sql &sql, ResultSet &slot)
{
    slot.close();
    Result<ResultSet> rows = withReconnect<ResultSet>(connection, [&sql](DbConnection &c) { return c.read(sql); });
    if (!rows) {
        logFailure("read failed:", rows.error());
        return false;
    }
    slot = std::move(*rows);
    return true;
}

ResultSet *TDMServer::GetDB(const Sql &sql, bool webSql)
{
    m_slots[MsSql].close();
    m_slots[MsSql1].close();
    ResultSet &slot = m_slots[webSql ? MsSql : Loc1];
    if (read(webSql ? central() : access(), sql, slot))
        return &slot;
    reportNetworkError(ErrorSink::Style::MessageBox);
    return nullptr;
}

ResultSet *TDMServer::GetDB1(const Sql &sql)
{
    if (read(central(), sql, m_slots[MsSql1]))
        return &m_slots[MsSql1];
    reportNetworkError(ErrorSink::Style::StandardDialog);
    return nullptr;
}

ResultSet *TDMServer::GetDBAPI(const Sql &sql)
{
    if (read(central(), sql, m_slots[Api]))
        return &m_slots[Api];
    reportNetworkError(ErrorSink::Style::StandardDialog);
    return nullptr;
}

ResultSet *TDMServer::getDBAPIPreHerbGrp(const Sql &sql, int primaryId)
{
    ResultSet &slot = m_slots[PreHerbGrp];
    if (read(central(), sql, slot)) {
        slot.setTag(primaryId);
        return &slot;
    }
    slot.setTag(0);
    reportNetworkError(ErrorSink::Style::StandardDialog);
    return nullptr;
}

ResultSet *TDMServer::GetDB_Loc(const Sql &sql, int sqlLiteTag)
{
    const bool sqlite = sqlLiteTag == 1;
    ResultSet &slot = m_slots[sqlite ? Local : Loc1];
    DbConnection &connection = sqlite ? *m_local : access();
    if (read(connection, sql, slot))
        return &slot;
    reportLocalFailure(connection, m_lastError);
    return nullptr;
}

ResultSet *TDMServer::GetDBImg(const Sql &sql, QString *error)
{
    if (read(central(), sql, m_slots[Img]))
        return &m_slots[Img];
    *error = m_lastError;
    return nullptr;
}

bool TDMServer::ExecSql(const Sql &sql, bool webSql)
{
    Result<int> written = withReconnect<int>(webSql ? central() : access(), [&sql](DbConnection &c) { return c.write(sql); });
    if (!written)
        logFailure("write failed:", written.error());
    return written.ok();
}

bool TDMServer::ExecLstSql(const QList<Sql> &statements, bool webSql)
{
    if (webSql) {
        m_slots[MsSql].close();
        m_slots[MsSql1].close();
    }
    return transactionOn<void>(webSql ? central() : access(),
                               [&statements](Transaction &transaction) { return transaction.writeAll(statements); })
        .ok();
}

Result<ResultSet> TDMServer::query(const Sql &sql)
{
    Result<ResultSet> rows = withReconnect<ResultSet>(central(), [&sql](DbConnection &c) { return c.read(sql); });
    if (!rows)
        logFailure("read failed:", rows.error());
    return rows;
}

Result<int> TDMServer::write(const Sql &sql)
{
    Result<int> written = withReconnect<int>(central(), [&sql](DbConnection &c) { return c.write(sql); });
    if (!written)
        logFailure("write failed:", written.error());
    return written;
}

Result<qint64> TDMServer::insert(const Sql &sql, const QString &idColumn)
{
    Result<qint64> id = withReconnect<qint64>(central(), [&](DbConnection &c) { return c.insert(sql, idColumn); });
    if (!id)
        logFailure("insert failed:", id.error());
    return id;
}
