/*
 * Reads the shape of the tables in a list of catalogs, from SQLite or PostgreSQL, and compares two
 * such shapes. SchemaCatalog::read() learns which catalog is the connection's default, lets a
 * CatalogReader list the tables of each catalog and fill in their columns, indexes and
 * constraints, and sorts the joined result by name. Tables of the default catalog carry bare names
 * and the others a catalog prefix, so main in SQLite matches tcm when that is PostgreSQL's current
 * schema. differences() compares in both directions and in detail; lacking() only asks whether the
 * expected names are there, which also works between the two servers.
 */
#include "data/SchemaCatalog.h"

#include "data/DbConnection.h"

#include <QMap>

#include <algorithm>

namespace {

// The pointer leads into items, so it is valid only while that list lives unchanged. The first
// match wins, and null means there is none.
template <typename Item>
const Item *findByName(const QList<Item> &items, const QString &name, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const Item &item) { return item.name.compare(name, cs) == 0; });
    return found == items.end() ? nullptr : &*found;
}

template <typename Item>
QStringList namesOf(const QList<Item> &items)
{
    QStringList names;
    for (const Item &item : items)
        names.append(item.name);
    return names;
}

// Items of two lists matched by name: "<kind> x is missing", "<kind> x is not
// expected", and "<kind> x: <difference>" for each difference differ finds in a pair.
template <typename Item, typename Differ>
QStringList compareByName(const QString &kind, const QList<Item> &actual, const QList<Item> &expected, Differ differ)
{
    QStringList out;
    for (const Item &e : expected) {
        // Case counts here, unlike in lacking(): a name that changed only its case comes out once
        // as missing and once as not expected.
        const Item *mine = findByName(actual, e.name);
        if (!mine) {
            out.append(QStringLiteral("%1 %2 is missing").arg(kind, e.name));
            continue;
        }
        for (const QString &difference : differ(*mine, e))
            out.append(QStringLiteral("%1 %2: %3").arg(kind, e.name, difference));
    }
    for (const Item &a : actual) {
        if (!findByName(expected, a.name))
            out.append(QStringLiteral("%1 %2 is not expected").arg(kind, a.name));
    }
    return out;
}

// For items that compare as a whole.
template <typename Item>
QStringList wholeDifference(const Item &actual, const Item &expected)
{
    if (actual == expected)
        return {};
    return {QStringLiteral("%1, expected %2").arg(actual.describe(), expected.describe())};
}

// Entries are compared by their whole text, so a changed constraint appears twice: the expected
// text as missing and the actual one as not expected. Order and repeats do not count.
QStringList compareLists(const QString &kind, const QStringList &actual, const QStringList &expected)
{
    QStringList out;
    for (const QString &e : expected) {
        if (!actual.contains(e))
            out.append(QStringLiteral("%1 %2 is missing").arg(kind, e));
    }
    for (const QString &a : actual) {
        if (!expected.contains(a))
            out.append(QStringLiteral("%1 %2 is not expected").arg(kind, a));
    }
    return out;
}

// Runs one catalog query and hands each row to use; the connection is open.
template <typename Use>
Result<void> forEachRow(DbConnection &connection, const Sql &sql, Use use)
{
    Result<ResultSet> rows = connection.read(sql);
    if (!rows)
        return Failure{rows.error()};
    for (ResultSet &row = *rows; !row.eof(); row.next())
        use(row);
    return {};
}

// Reads the tables of one catalog, each server its own way.
class CatalogReader
{
public:
    CatalogReader(DbConnection &connection, QString catalog, bool isDefault)
        : m_connection(connection)
        , m_catalog(std::move(catalog))
        , m_prefix(isDefault ? QString() : m_catalog + QLatin1Char('.'))
    {
    }

    Result<QList<SchemaTable>> readSqlite();
    Result<QList<SchemaTable>> readPostgres();

private:
    Result<void> readSqliteColumns(SchemaTable &table, const QString &bareName);
    Result<void> readSqliteIndexes(SchemaTable &table, const QString &bareName);
    Result<QString> sqliteIndexColumns(const QString &index, bool partial);
    Result<void> readSqliteForeignKeys(SchemaTable &table, const QString &bareName);
    Result<void> readPostgresColumns(SchemaTable &table, const QString &bareName);
    Result<void> readPostgresConstraints(SchemaTable &table, const QString &bareName);
    Result<void> readPostgresIndexes(SchemaTable &table, const QString &bareName);

    DbConnection &m_connection;
    QString m_catalog;
    // Built from m_catalog, which has to be declared before it: the constructor moves its argument
    // into m_catalog, and members are initialised in the order of their declaration. Empty for the
    // default catalog.
    QString m_prefix;
};

Result<QList<SchemaTable>> CatalogReader::readSqlite()
{
    // The catalog name comes from the program (main, ai_tcm, img, tcm_YYYY), never from input.
    QList<SchemaTable> tables;
    // The escape makes the underscore literal, so only names beginning with sqlite_, which SQLite
    // reserves for itself, are left out; a table called sqlitedata would stay.
    Result<void> listed = forEachRow(
        m_connection,
        Sql(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' "
                           "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name").arg(m_catalog)),
        [&](const ResultSet &row) {
            // simplified() folds line breaks and runs of blanks into one blank, so CREATE texts
            // that differ only in the amount of white space between words compare equal.
            tables.append({m_prefix + row.text("name"), {}, {}, {}, row.text("sql").simplified()});
        });
    if (!listed)
        return Failure{listed.error()};
    for (SchemaTable &table : tables) {
        const QString bareName = table.name.mid(m_prefix.size());
        for (auto part : {&CatalogReader::readSqliteColumns, &CatalogReader::readSqliteIndexes,
                          &CatalogReader::readSqliteForeignKeys}) {
            if (Result<void> done = (this->*part)(table, bareName); !done)
                return Failure{done.error()};
        }
        // The texts for primary, unique and foreign keys come from three readers; sorting puts
        // them in one order that does not depend on index names or key ids.
        table.constraints.sort();
    }
    return tables;
}

Result<void> CatalogReader::readSqliteColumns(SchemaTable &table, const QString &bareName)
{
    QMap<int, QString> primaryKey; // position in the key -> column
    Result<void> read = forEachRow(
        m_connection,
        Sql(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?, ?) ORDER BY cid"),
            {bareName, m_catalog}),
        [&](const ResultSet &row) {
            // A default comes as SQL text. No default is NULL and becomes empty here, while a
            // default of the empty string arrives as two quotes, so describe() can tell them
            // apart.
            table.columns.append({row.text("name"), row.text("type"), row.integer("notnull") != 0,
                                  row.value("dflt_value").toString()});
            // pk is 0 for a column outside the key and otherwise its place in it, counted from 1.
            // The map sorts by that place, so a key on (b, a) keeps its order even when a is
            // declared first.
            if (row.integer("pk") > 0)
                primaryKey.insert(row.integer("pk"), row.text("name"));
        });
    if (read && !primaryKey.isEmpty())
        table.constraints.append(QStringLiteral("PRIMARY KEY (%1)").arg(primaryKey.values().join(QStringLiteral(", "))));
    return read;
}

Result<void> CatalogReader::readSqliteIndexes(SchemaTable &table, const QString &bareName)
{
    struct Listed
    {
        QString name, origin;
        bool unique, partial;
    };
    QList<Listed> listed;
    Result<void> read = forEachRow(
        m_connection,
        Sql(QStringLiteral("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?, ?) ORDER BY name"),
            {bareName, m_catalog}),
        [&](const ResultSet &row) {
            listed.append({row.text("name"), row.text("origin"), row.integer("unique") != 0, row.integer("partial") != 0});
        });
    if (!read)
        return read;
    for (const Listed &index : std::as_const(listed)) {
        Result<QString> columns = sqliteIndexColumns(index.name, index.partial);
        if (!columns)
            return Failure{columns.error()};
        // origin: c for CREATE INDEX, u for a UNIQUE constraint, pk for the primary key.
        table.indexes.append({index.name, *columns, index.unique, index.origin != QLatin1String("c")});
        // The index behind a UNIQUE constraint has a name SQLite made up, so the constraint is
        // also noted by its columns. The primary key is not repeated here, since
        // readSqliteColumns() has added it.
        if (index.origin == QLatin1String("u"))
            table.constraints.append(QStringLiteral("UNIQUE ") + *columns);
    }
    return {};
}

Result<QString> CatalogReader::sqliteIndexColumns(const QString &index, bool partial)
{
    QStringList keys;
    // key = 1 drops the columns SQLite stores behind the key to find the row, such as the rowid.
    // Defaults are left out of the text, which gives for example (name COLLATE NOCASE, day DESC).
    Result<void> read = forEachRow(
        m_connection,
        Sql(QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(?, ?) WHERE key = 1 ORDER BY seqno"),
            {index, m_catalog}),
        [&](const ResultSet &row) {
            QString key = row.value("name").isNull() ? QStringLiteral("<expression>") : row.text("name");
            if (row.text("coll").compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
                key += QStringLiteral(" COLLATE ") + row.text("coll");
            if (row.integer("desc") != 0)
                key += QStringLiteral(" DESC");
            keys.append(key);
        });
    if (!read)
        return Failure{read.error()};
    const QString columns = QStringLiteral("(%1)").arg(keys.join(QStringLiteral(", ")));
    if (!partial)
        return columns;
    // A partial index keeps its WHERE clause only in its CREATE text.
    Result<ResultSet> created = m_connection.read(
        Sql(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'index' AND name = ?").arg(m_catalog), {index}));
    if (!created)
        return Failure{created.error()};
    const QString sql = created->text("sql").simplified();
    // The search lands on the blank before WHERE, so the clause can be joined on directly: (day)
    // WHERE state = 1.
    return columns + sql.mid(sql.lastIndexOf(QLatin1String(" WHERE ")));
}

Result<void> CatalogReader::readSqliteForeignKeys(SchemaTable &table, const QString &bareName)
{
    struct Key
    {
        QString target, onUpdate, onDelete;
        QStringList from, to;
    };
    QMap<int, Key> keys;
    Result<void> read = forEachRow(
        m_connection,
        Sql(QStringLiteral("SELECT id, \"table\", \"from\", \"to\", on_update, on_delete "
                           "FROM pragma_foreign_key_list(?, ?) ORDER BY id, seq"),
            {bareName, m_catalog}),
        [&](const ResultSet &row) {
            Key &key = keys[row.integer("id")];
            key.target = row.text("table");
            key.onUpdate = row.text("on_update");
            key.onDelete = row.text("on_delete");
            key.from.append(row.text("from"));
            key.to.append(row.text("to"));
        });
    for (const Key &key : std::as_const(keys)) {
        table.constraints.append(QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3) ON UPDATE %4 ON DELETE %5")
                                     .arg(key.from.join(QStringLiteral(", ")), key.target,
                                          key.to.join(QStringLiteral(", ")), key.onUpdate, key.onDelete));
    }
    return read;
}

Result<QList<SchemaTable>> CatalogReader::readPostgres()
{
    QList<SchemaTable> tables;
    // PostgreSQL keeps no CREATE text, so the last field stays empty. Between two PostgreSQL
    // catalogs that field is equal, and the comparison rests on the parts read below.
    Result<void> listed = forEachRow(
        m_connection,
        Sql(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ? "
                           "AND table_type = 'BASE TABLE' ORDER BY table_name"),
            {m_catalog}),
        [&](const ResultSet &row) { tables.append({m_prefix + row.text("table_name"), {}, {}, {}, {}}); });
    if (!listed)
        return Failure{listed.error()};
    for (SchemaTable &table : tables) {
        const QString bareName = table.name.mid(m_prefix.size());
        // Constraints first: they tell which indexes they made.
        for (auto part : {&CatalogReader::readPostgresColumns, &CatalogReader::readPostgresConstraints,
                          &CatalogReader::readPostgresIndexes}) {
            if (Result<void> done = (this->*part)(table, bareName); !done)
                return Failure{done.error()};
        }
    }
    return tables;
}

Result<void> CatalogReader::readPostgresColumns(SchemaTable &table, const QString &bareName)
{
    return forEachRow(
        m_connection,
        Sql(QStringLiteral("SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale, "
                           "datetime_precision, is_nullable, column_default, is_identity, identity_generation "
                           "FROM information_schema.columns WHERE table_schema = ? AND table_name = ? "
                           "ORDER BY ordinal_position"),
            {m_catalog, bareName}),
        [&](const ResultSet &row) {
            const QString dataType = row.text("data_type");
            QString type = dataType;
            // At most one of the three applies. Integers report a precision too, but only numeric
            // has it written out, and date is excluded because its precision of 0 would give
            // date(0). Examples are character varying(50), numeric(10,2) and timestamp without
            // time zone(6).
            if (!row.value("character_maximum_length").isNull())
                type += QStringLiteral("(%1)").arg(row.text("character_maximum_length"));
            else if (dataType == QLatin1String("numeric") && !row.value("numeric_precision").isNull())
                type += QStringLiteral("(%1,%2)").arg(row.text("numeric_precision"), row.text("numeric_scale"));
            else if (!row.value("datetime_precision").isNull() && dataType != QLatin1String("date"))
                type += QStringLiteral("(%1)").arg(row.text("datetime_precision"));
            if (row.text("is_identity") == QLatin1String("YES"))
                type += QStringLiteral(" GENERATED %1 AS IDENTITY").arg(row.text("identity_generation"));
            table.columns.append({row.text("column_name"), type, row.text("is_nullable") == QLatin1String("NO"),
                                  row.value("column_default").toString()});
        });
}

Result<void> CatalogReader::readPostgresConstraints(SchemaTable &table, const QString &bareName)
{
    // pg_constraint rather than information_schema.table_constraints: the latter lists
    // NOT NULL as check constraints named after object ids, which differ between databases.
    return forEachRow(
        m_connection,
        Sql(QStringLiteral("SELECT k.conname, pg_get_constraintdef(k.oid) AS definition FROM pg_constraint k "
                           "JOIN pg_class t ON t.oid = k.conrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
                           "WHERE n.nspname = ? AND t.relname = ? ORDER BY k.conname"),
            {m_catalog, bareName}),
        [&](const ResultSet &row) {
            // The name has to stand in front of the definition: readPostgresIndexes() looks for it
            // there to recognise the indexes that constraints made.
            table.constraints.append(QStringLiteral("%1 %2").arg(row.text("conname"), row.text("definition")));
        });
}

Result<void> CatalogReader::readPostgresIndexes(SchemaTable &table, const QString &bareName)
{
    return forEachRow(
        m_connection,
        Sql(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = ? AND tablename = ? "
                           "ORDER BY indexname"),
            {m_catalog, bareName}),
        [&](const ResultSet &row) {
            const QString name = row.text("indexname");
            const QString definition = row.text("indexdef");
            // "CREATE UNIQUE INDEX name ON schema.table USING btree (columns)": the part
            // after USING does not name the catalog, so archives compare with tcm.
            const bool ofConstraint = std::any_of(table.constraints.begin(), table.constraints.end(), [&](const QString &c) {
                // The blank ends the name, so the index ix_day does not match a constraint called
                // ix_day2.
                return c.startsWith(name + QLatin1Char(' '));
            });
            // 7 is the length of " USING " with both blanks. CREATE UNIQUE INDEX ux ON tcm.t USING
            // btree (id) leaves btree (id), and the uniqueness goes into its own field.
            table.indexes.append({name, definition.mid(definition.indexOf(QLatin1String(" USING ")) + 7),
                                  definition.startsWith(QLatin1String("CREATE UNIQUE ")), ofConstraint});
        });
}

} // namespace

QString SchemaColumn::describe() const
{
    QString text = type;
    if (notNull)
        text += QStringLiteral(" NOT NULL");
    if (!defaultValue.isEmpty())
        text += QStringLiteral(" DEFAULT ") + defaultValue;
    return text;
}

QString SchemaIndex::describe() const
{
    return unique ? QStringLiteral("UNIQUE ") + columns : columns;
}

QStringList SchemaTable::differences(const SchemaTable &expected) const
{
    QStringList out = compareByName(QStringLiteral("column"), columns, expected.columns, wholeDifference<SchemaColumn>);
    // The order is looked at only when no column is missing, unexpected or changed; otherwise a
    // different list of names would mostly repeat what is already reported.
    if (out.isEmpty() && namesOf(columns) != namesOf(expected.columns)) {
        out.append(QStringLiteral("columns are in the order %1, expected %2")
                       .arg(namesOf(columns).join(QStringLiteral(", ")), namesOf(expected.columns).join(QStringLiteral(", "))));
    }
    out += compareByName(QStringLiteral("index"), indexes, expected.indexes, wholeDifference<SchemaIndex>);
    out += compareLists(QStringLiteral("constraint"), constraints, expected.constraints);
    // On SQLite this catches what the parts above do not list, such as CHECK clauses.
    if (definition != expected.definition)
        out.append(QStringLiteral("CREATE text is \"%1\", expected \"%2\"").arg(definition, expected.definition));
    return out;
}

QStringList SchemaTable::lacking(const SchemaTable &expected) const
{
    // Only names count: a changed type, an extra column or another order is not reported.
    // Schema::check() needs this, as it compares a database that may be PostgreSQL with a scratch
    // one on SQLite, where the type texts differ.
    QStringList out;
    for (const SchemaColumn &column : expected.columns) {
        if (!findByName(columns, column.name, Qt::CaseInsensitive))
            out.append(QStringLiteral("table %1 has no column %2").arg(name, column.name));
    }
    for (const SchemaIndex &index : expected.indexes) {
        // The server may name a constraint's index itself, and SQLite and PostgreSQL do so
        // differently, so such indexes are passed over.
        if (!index.ofConstraint && !findByName(indexes, index.name, Qt::CaseInsensitive))
            out.append(QStringLiteral("table %1 has no index %2").arg(name, index.name));
    }
    return out;
}

Result<SchemaCatalog> SchemaCatalog::read(DbConnection &connection, const QStringList &catalogs)
{
    QString error;
    if (!connection.open(&error))
        return Failure{error};
    const bool postgres = connection.dialect().kind() == Dialect::Kind::Postgres;
    QString defaultCatalog = QStringLiteral("main");
    if (postgres) {
        // current_schema() is the first existing schema on the search path, and its tables get
        // bare names. It is NULL when there is none; each catalog then keeps its prefix.
        Result<ResultSet> current = connection.read(Sql(QStringLiteral("SELECT current_schema() AS name")));
        if (!current)
            return Failure{current.error()};
        defaultCatalog = current->text("name");
    }
    SchemaCatalog shape;
    for (const QString &catalog : catalogs) {
        CatalogReader reader(connection, catalog, catalog == defaultCatalog);
        Result<QList<SchemaTable>> tables = postgres ? reader.readPostgres() : reader.readSqlite();
        // One unreadable catalog fails the whole read, so a partial shape is not taken for a
        // complete one.
        if (!tables)
            return Failure{QStringLiteral("cannot read the tables of %1: %2").arg(catalog, tables.error())};
        shape.m_tables += *tables;
    }
    std::sort(shape.m_tables.begin(), shape.m_tables.end(),
              [](const SchemaTable &a, const SchemaTable &b) { return a.name < b.name; });
    return shape;
}

// Null when there is no such table; otherwise the pointer is good as long as this SchemaCatalog
// lives unchanged. A table outside the default catalog has to be asked for with its prefix.
const SchemaTable *SchemaCatalog::table(const QString &name) const
{
    return findByName(m_tables, name, Qt::CaseInsensitive);
}

QStringList SchemaCatalog::differences(const SchemaCatalog &expected) const
{
    return compareByName(QStringLiteral("table"), m_tables, expected.m_tables,
                         [](const SchemaTable &actual, const SchemaTable &e) { return actual.differences(e); });
}

QStringList SchemaCatalog::lacking(const SchemaCatalog &expected) const
{
    QStringList out;
    // Only the expected tables are walked, so a table that exists here alone is not reported. A
    // missing table gives a single line, without its columns and indexes.
    for (const SchemaTable &e : expected.m_tables) {
        if (const SchemaTable *mine = table(e.name))
            out += mine->lacking(e);
        else
            out.append(QStringLiteral("table %1 is missing").arg(e.name));
    }
    return out;
}
