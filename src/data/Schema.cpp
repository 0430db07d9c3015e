#include "data/Schema.h"

#include "data/DbConnection.h"
#include "data/Transaction.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace {

struct Table
{
    QString name;
    QStringList columns;     // "name TYPE ..." as in CREATE TABLE
    QStringList constraints; // table constraints
    QStringList indexes;     // "index_name(columns)"; prefix "UNIQUE " for unique indexes
};

struct Migration
{
    int version;
    QStringList statements; // with the type words of Dialect::schemaStatement
};

QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The visits; yearly archives hold the same table.
Table visitTable()
{
    return {QStringLiteral("his_reg_a"),
            split("id {ID},outpatNum text NOT NULL,shopId integer NOT NULL,patId integer,drId integer,clinicTimes integer,"
                  "tcmDisease text,symIds text,prContent text,fee integer,returnPhone text,"
                  "wrDate {TIMESTAMP} NOT NULL DEFAULT {NOW}"),
            {},
            {QStringLiteral("UNIQUE his_reg_a_outpatnum(outpatNum)"), QStringLiteral("his_reg_a_shop_day(shopId,wrDate)"),
             QStringLiteral("his_reg_a_patient(patId,wrDate)")}};
}

// The clinic records of every clinic, filtered by shopId in every query.
std::vector<Table> centralTables()
{
    return {
        {QStringLiteral("[user]"),
         split("id {ID},shopId integer NOT NULL,shopName text,name text,gender text,userid text NOT NULL,pwd text,"
               "address text,type integer NOT NULL DEFAULT 0,fee integer NOT NULL DEFAULT 0,power text,per text,role text"),
         {},
         {QStringLiteral("user_userid(userid)"), QStringLiteral("user_shop(shopId)")}},
        {QStringLiteral("shop"),
         split("id {ID},name text NOT NULL,contactName text,tel text,address text"),
         {},
         {QStringLiteral("shop_name_tel(name,tel)")}},
        {QStringLiteral("pat"),
         split("PatId {ID},shopId integer NOT NULL,name text NOT NULL,gender text,age integer,tel text,tel1 integer,"
               "address text,wrDate {DATE}"),
         {},
         {QStringLiteral("pat_shop_name(shopId,name)"), QStringLiteral("pat_shop_tel1(shopId,tel1)")}},
        visitTable(),
        {QStringLiteral("his_reg"),
         split("outpatNum text NOT NULL PRIMARY KEY,feeState integer NOT NULL DEFAULT 0"),
         {},
         {}},
        {QStringLiteral("his_item_lst"),
         split("id {ID},shopid integer NOT NULL,outpatNum text NOT NULL,prNo text,patid integer,"
               "feeState integer NOT NULL DEFAULT 0,prType integer,drId integer"),
         {},
         {QStringLiteral("his_item_lst_visit(outpatNum)")}},
        {QStringLiteral("his_item"),
         split("id {ID},shopid integer NOT NULL,outpatNum text NOT NULL,prno text,grpName text,itemId integer,"
               "itemName text,itemUnit text,itemBigUnit text,itemDosage text,itemNum integer,itemPrice {REAL},"
               "itemDisPrice {REAL},itemRecPrice {REAL},itemSum {REAL},useway text,fq text,remark text,prType integer,"
               "grpNo integer,drId integer,feeState integer NOT NULL DEFAULT 0"),
         {},
         {QStringLiteral("his_item_visit(outpatNum)"), QStringLiteral("his_item_order(prno,itemId)")}},
        {QStringLiteral("herb_shop"),
         split("aid {ID},shopId integer NOT NULL,Id integer NOT NULL,type text,name text NOT NULL,pinyin text,"
               "price {REAL} NOT NULL DEFAULT 0,Unit text,bigUnit text,dosage text,useway text,spec text,stock {REAL},"
               "classid integer NOT NULL DEFAULT 1,sbf text,toxicity text,taboo text,supplier text,"
               "flag integer NOT NULL DEFAULT 1,strLen integer"),
         {},
         {QStringLiteral("UNIQUE herb_shop_item(shopId,Id)"), QStringLiteral("herb_shop_list(shopId,classid,strLen)")}},
        {QStringLiteral("ope_shop"),
         split("aid {ID},shopId integer NOT NULL,OpeId integer NOT NULL,name text NOT NULL,Pinyin text,"
               "price {REAL} NOT NULL DEFAULT 0,disPrice {REAL},disDt1 {DATE},disDt2 {DATE},times integer,class text,"
               "useway text,ids text,strLen integer"),
         {},
         {QStringLiteral("UNIQUE ope_shop_item(shopId,OpeId)"), QStringLiteral("ope_shop_list(shopId,strLen)")}},
        {QStringLiteral("version"), split("version text NOT NULL,flag integer NOT NULL DEFAULT 0"), {}, {}},
        {QStringLiteral("img.img_bs"), split("shopid integer NOT NULL PRIMARY KEY,img {BLOB}"), {}, {}},
        // The knowledge catalog: syndrome rules and formula tables.
        {QStringLiteral("ai_tcm.syn"),
         split("ID integer NOT NULL PRIMARY KEY,Name text,[OR] text,Weight text,SymIdStr text,"
               "DifferentialDiagnosisIdStr text,CardinalSymptomIdStr text,SymModIdStr text,Dep1 text,Dep2 text,"
               "HintContent text,NegativeSymIdStr text,DecWeightSymIdStr text,MatchModFlag text,ModPreIdStr text,"
               "Tre text,Pre text,AcuId integer,reference text,IsOpen integer NOT NULL DEFAULT 1"),
         {},
         {}},
        {QStringLiteral("ai_tcm.pre"),
         split("preid integer NOT NULL PRIMARY KEY,prename text,herbIds text,[useway] text"), {}, {}},
        {QStringLiteral("ai_tcm.syn_pre"),
         split("synid integer NOT NULL,preid integer NOT NULL,prename text"),
         {},
         {QStringLiteral("syn_pre_syn(synid)")}},
        {QStringLiteral("ai_tcm.pre_adjust"),
         split("synId integer NOT NULL,Type integer NOT NULL,symid text,symName text,herIds text,preId integer,"
               "preName text,delHerb text"),
         {},
         {QStringLiteral("pre_adjust_syn(synId,Type)")}},
        {QStringLiteral("ai_tcm.pre_herb_grp"),
         split("id integer NOT NULL PRIMARY KEY,symId integer NOT NULL,type integer NOT NULL,syn text,pre text,"
               "preSub text,herIds text,herIdsSub text,ids text,idsNum text,PreGrpNum text,author text,acuIds text,"
               "acuUseway text,symLen integer"),
         {},
         {QStringLiteral("pre_herb_grp_sym(symId,type,symLen)")}},
    };
}

// The local knowledge file: searchable names, option pages, treatments.
std::vector<Table> localTables()
{
    return {
        {QStringLiteral("aliases"),
         split("type integer NOT NULL,id integer NOT NULL,name2 text NOT NULL,pinyin text,ids text,"
               "classid integer NOT NULL DEFAULT 0,mutex text,gender text,childTag text,PrimaryTag text,stdTag text,"
               "exTag text,strLen integer"),
         {},
         {QStringLiteral("aliases_load(type,strLen)")}},
        {QStringLiteral("symptom_option"),
         split("class text NOT NULL,aid integer NOT NULL,title text,symId integer,name2 text,gender text,mutex text,"
               "classId integer,childTag text,tongTag text"),
         {},
         {QStringLiteral("symptom_option_page(class,aid)")}},
        {QStringLiteral("symptom_option_sub"),
         split("fid integer NOT NULL,aid integer,title text,symId integer,name2 text,gender text,mutex text,"
               "childTag text,tongTag text,classId integer,tag text"),
         {},
         {QStringLiteral("symptom_option_sub_fid(fid)")}},
        {QStringLiteral("ope"),
         split("Id integer NOT NULL PRIMARY KEY,name2 text NOT NULL,pinyin text,class text,ids text,[useway] text,"
               "strlen integer"),
         {},
         {QStringLiteral("ope_name(name2)")}},
        {QStringLiteral("symptom_acu"),
         split("synId integer NOT NULL,symid integer NOT NULL,acuId integer NOT NULL,acuName text"),
         {},
         {QStringLiteral("symptom_acu_syn(synId,symid)")}},
        {QStringLiteral("pre"), split("preid integer NOT NULL PRIMARY KEY,herbIds text,[useway] text"), {}, {}},
        {QStringLiteral("tbltree"), split("tblname text NOT NULL PRIMARY KEY,tree text"), {}, {}},
    };
}

QStringList createStatements(const std::vector<Table> &tables, bool postgres)
{
    QStringList out;
    for (const Table &t : tables) {
        out.append(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, (t.columns + t.constraints).join(QStringLiteral(", "))));
        const qsizetype dot = t.name.indexOf(QLatin1Char('.'));
        const QString schemaPrefix = dot < 0 ? QString() : t.name.left(dot + 1);
        const QString bareTable = t.name.mid(dot + 1);
        for (QString index : t.indexes) {
            const bool unique = index.startsWith(QLatin1String("UNIQUE "));
            if (unique)
                index.remove(0, 7);
            const qsizetype paren = index.indexOf(QLatin1Char('('));
            const QString indexName = index.left(paren);
            const QString columns = index.mid(paren);
            // PostgreSQL puts an index beside its table; SQLite names the schema on the index.
            out.append(QStringLiteral("CREATE %1INDEX %2 ON %3%4")
                           .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                                postgres ? indexName : schemaPrefix + indexName,
                                postgres ? t.name : bareTable, columns));
        }
    }
    return out;
}

const QString VersionTable = QStringLiteral("CREATE TABLE schema_version (version integer NOT NULL)");

std::vector<Migration> migrations(Schema::Target target, bool postgres)
{
    if (target == Schema::Target::Local)
        return {{1, QStringList{VersionTable} + createStatements(localTables(), postgres)}};
    QStringList first;
    if (postgres) {
        for (const char *schema : {"tcm", "ai_tcm", "img"})
            first.append(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + QLatin1String(schema));
    }
    first.append(VersionTable);
    return {{1, first + createStatements(centralTables(), postgres)}};
}

std::vector<Table> tables(Schema::Target target)
{
    return target == Schema::Target::Local ? localTables() : centralTables();
}

bool run(DbConnection &connection, const QString &statement, QString *error)
{
    QSqlQuery query(connection.database());
    return connection.exec(query, Sql(connection.dialect().schemaStatement(statement)), error);
}

// The column names a table answers with, or an empty list when it cannot be read.
QStringList columnsOf(DbConnection &connection, const QString &table)
{
    QSqlQuery query(connection.database());
    QString ignored;
    if (!connection.exec(query, Sql(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)), &ignored))
        return {};
    QStringList names;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i).toLower());
    return names;
}

} // namespace

Schema::Schema(DbConnection &connection, Target target)
    : m_connection(connection)
    , m_target(target)
{
}

int Schema::latestVersion() const
{
    return migrations(m_target, false).back().version;
}

int Schema::currentVersion(QString *error) const
{
    if (!m_connection.open(error))
        return -1;
    if (columnsOf(m_connection, QStringLiteral("schema_version")).isEmpty())
        return 0;
    QSqlQuery query(m_connection.database());
    if (!m_connection.exec(query, Sql(QStringLiteral("SELECT max(version) FROM schema_version")), error))
        return -1;
    return query.next() ? query.value(0).toInt() : 0;
}

bool Schema::init(QString *error)
{
    const int current = currentVersion(error);
    if (current != 0) {
        if (current > 0)
            *error = QStringLiteral("the database already holds schema version %1; use upgrade").arg(current);
        return false;
    }
    return upgrade(error);
}

bool Schema::upgrade(QString *error)
{
    const int current = currentVersion(error);
    if (current < 0)
        return false;
    if (current > latestVersion()) {
        *error = QStringLiteral("the database has schema version %1, newer than this program's %2")
                     .arg(current).arg(latestVersion());
        return false;
    }
    const bool postgres = m_connection.dialect().kind() == Dialect::Kind::Postgres;
    for (const Migration &m : migrations(m_target, postgres)) {
        if (m.version <= current)
            continue;
        Result<Transaction> work = Transaction::begin(m_connection);
        if (!work) {
            *error = work.error();
            return false;
        }
        for (const QString &statement : m.statements) {
            if (!run(m_connection, statement, error)) {
                *error = QStringLiteral("migration %1 failed: %2").arg(m.version).arg(*error);
                return false;
            }
        }
        if (!run(m_connection, QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(m.version), error))
            return false;
        if (Result<void> committed = work->commit(); !committed) {
            *error = committed.error();
            return false;
        }
    }
    return true;
}

QStringList Schema::check() const
{
    QStringList problems;
    QString error;
    const int current = currentVersion(&error);
    if (current < 0)
        return {error};
    if (current != latestVersion())
        problems.append(QStringLiteral("schema version %1, expected %2").arg(current).arg(latestVersion()));
    for (const Table &t : tables(m_target)) {
        const QStringList present = columnsOf(m_connection, t.name);
        if (present.isEmpty()) {
            problems.append(QStringLiteral("table %1 is missing").arg(t.name));
            continue;
        }
        for (const QString &column : t.columns) {
            QString name = column.section(QLatin1Char(' '), 0, 0).toLower();
            name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            if (!present.contains(name))
                problems.append(QStringLiteral("table %1 has no column %2").arg(t.name, name));
        }
    }
    return problems;
}

bool Schema::createArchive(DbConnection &central, const QString &sqliteDir, int year, QString *error)
{
    if (year < 1900 || year > 9999) {
        *error = QStringLiteral("not a year: %1").arg(year);
        return false;
    }
    if (!central.open(error))
        return false;
    const QString catalog = QStringLiteral("tcm_%1").arg(year);
    const bool postgres = central.dialect().kind() == Dialect::Kind::Postgres;
    if (postgres) {
        if (!run(central, QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + catalog, error))
            return false;
    } else {
        QSqlQuery attach(central.database());
        if (!central.exec(attach, Sql(QStringLiteral("ATTACH DATABASE ? AS ") + catalog,
                                      {QDir(sqliteDir).filePath(catalog + QStringLiteral(".db"))}), error))
            return false;
    }
    Table archived = visitTable();
    archived.name = catalog + QStringLiteral(".his_reg_a");
    for (const QString &statement : createStatements({archived}, postgres)) {
        if (!run(central, statement, error))
            return false;
    }
    return true;
}
