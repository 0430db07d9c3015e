/*
 * Fills a central database with a demo clinic: its shop row, price lists, version entry and
 * sign-in account. The schema upgrade comes first, before the transaction begins; the later writes
 * share one transaction, committed only if all of them succeed. A running ok flag makes the first
 * failure skip the remaining steps. Seeding again replaces the price lists and the version entry,
 * keeps an existing shop row and resets the account's password.
 */
#include "kb/DemoSeeder.h"

#include "kb/KbBuilder.h"

#include "data/DbConnection.h"
#include "data/Schema.h"
#include "data/TextCipher.h"
#include "data/Transaction.h"

#include <QSqlQuery>

namespace kb {

namespace {

const int TemplateShop = 1;
const QString AllRights = QStringLiteral("诊疗/理疗:1,药房管理:1,收费:1,理疗:1,价格维护:1,日报表:1,员工管理:1,年报表:1");

// A price list with the clinic id in front of every row.
TableData forShop(const TableData &list, int shopId)
{
    // The id leads both the column names and each row, which keeps them aligned: for shop 1, a row
    // (5, 20) becomes (1, 5, 20).
    TableData t{list.name, QStringList{QStringLiteral("shopId")} + list.columns, {}};
    for (const QVariantList &row : list.rows)
        t.add(QVariantList{shopId} + row);
    return t;
}

// Runs statements one after another on a single query object, so value() must take its result out
// before the next statement reuses the query. The error text stays here until seed copies it to
// its caller.
class Seeding
{
public:
    explicit Seeding(DbConnection &db)
        : m_db(db)
        , m_query(db.database())
    {
    }

    bool run(const Sql &sql) { return m_db.exec(m_query, sql, &m_error); }
    // The first column of the first row, or an invalid value.
    QVariant value(const Sql &sql)
    {
        if (!run(sql) || !m_query.next())
            return {};
        return m_query.value(0);
    }
    QString &error() { return m_error; }

private:
    DbConnection &m_db;
    QSqlQuery m_query;
    QString m_error;
};

} // namespace

DemoSeeder::DemoSeeder(const CompiledKb &compiled, const TextCipher &cipher)
    : m_compiled(compiled)
    , m_cipher(cipher)
{
}

bool DemoSeeder::seed(DbConnection &central, const QString &version, QString *error) const
{
    if (!Schema(central, Schema::Target::Central).upgrade(error))
        return false;
    Result<Transaction> work = Transaction::begin(central);
    if (!work) {
        *error = work.error();
        return false;
    }
    Seeding s(central);
    const QVariant others = s.value(Sql(QStringLiteral("SELECT count(*) FROM shop WHERE id <> ?"), {TemplateShop}));
    // A count returns a row even when no clinic matches, so an invalid value here means that the
    // statement failed.
    bool ok = others.isValid();
    // With the template clinic and two others the count is 2, and seeding stops before it writes
    // any demo row.
    if (ok && others.toInt() > 0) {
        s.error() = QStringLiteral("the server already holds %1 clinics besides the template clinic; demo data goes only into a demo server").arg(others.toInt());
        ok = false;
    }
    if (ok && !s.value(Sql(QStringLiteral("SELECT id FROM shop WHERE id = ?"), {TemplateShop})).isValid()) {
        ok = s.run(Sql(QStringLiteral("INSERT INTO shop (id, name, contactName, tel, address) VALUES (?, ?, ?, ?, ?)"),
                       {TemplateShop, DemoClinic::ClinicName, DemoClinic::DoctorName, DemoClinic::Phone, QStringLiteral("示范地址")}));
        // An explicit id leaves PostgreSQL's identity sequence behind; move it on
        // so that the next sign-up gets a new id.
        if (ok && central.dialect().kind() == Dialect::Kind::Postgres)
            ok = s.value(Sql(QStringLiteral("SELECT setval(pg_get_serial_sequence('shop', 'id'), (SELECT max(id) FROM shop))"))).isValid();
    }
    // Deleting the template clinic's rows before inserting keeps a repeated seeding from doubling
    // the lists. The && chain stops at the first failure, and only the version row with flag 2 is
    // replaced.
    ok = ok && s.run(Sql(QStringLiteral("DELETE FROM herb_shop WHERE shopId = ?"), {TemplateShop}))
        && s.run(Sql(QStringLiteral("DELETE FROM ope_shop WHERE shopId = ?"), {TemplateShop}))
        && insertRows(central, forShop(m_compiled.herbShop, TemplateShop), &s.error())
        && insertRows(central, forShop(m_compiled.opeShop, TemplateShop), &s.error())
        && s.run(Sql(QStringLiteral("DELETE FROM version WHERE flag = 2")))
        && s.run(Sql(QStringLiteral("INSERT INTO version (version, flag) VALUES (?, 2)"), {version}));
    if (ok) {
        const QString pwd = m_cipher.EnCrypt(DemoClinic::Password);
        const QVariant account = s.value(Sql(QStringLiteral("SELECT id FROM [user] WHERE shopId = ? AND userid = ?"), {TemplateShop, DemoClinic::Phone}));
        // An existing account changes only its password and keeps its rights and other details; a
        // new one starts with AllRights.
        ok = account.isValid()
            ? s.run(Sql(QStringLiteral("UPDATE [user] SET pwd = ? WHERE id = ?"), {pwd, account}))
            : s.run(Sql(QStringLiteral("INSERT INTO [user] (shopId, shopName, name, gender, userid, pwd, address, type, fee, power, per, role) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, ?, '', ?)"),
                        {TemplateShop, DemoClinic::ClinicName, DemoClinic::DoctorName, QStringLiteral("男"), DemoClinic::Phone, pwd,
                         QStringLiteral("示范地址"), AllRights, QStringLiteral("管理")}));
    }
    if (!ok) {
        *error = s.error();
        return false;
    }
    // The commit itself can fail, so success is reported only after it.
    if (Result<void> committed = work->commit(); !committed) {
        *error = committed.error();
        return false;
    }
    return true;
}

} // namespace kb
