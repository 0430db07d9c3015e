/*
 * Loads the alias rows into memory and answers lookups by id with linear scans over them. The
 * order of the rows matters, since findFirst returns the earliest match, so among several fitting
 * names the one loaded first wins. Ids and types are kept and compared as text, which is why the
 * integer lookups convert their argument first.
 */
#include "engine/AliasList.h"

#include "data/ResultSet.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAliases, "cy.engine.aliases", QtWarningMsg)

Sql AliasList::loadStatement()
{
    return Sql(QStringLiteral("SELECT type,id,name2,pinyin,ids,classid,mutex,gender,childTag,PrimaryTag,stdTag,exTag "
                              "FROM aliases WHERE type IN (?,?,?,?,?,?) AND classid > ? ORDER BY strLen ASC"),
               {1, 2, 4, 5, 6, 8, -1});
}

// The enum must keep the order of the SELECT list in loadStatement, because values are fetched by
// position. Rows are added after those already held, so a second call extends the list.
void AliasList::appendRows(ResultSet &rows, const Decipher &decipher)
{
    // Columns by their position in the load statement.
    enum { Type, Id, Name2, Pinyin, Ids, ClassId, Mutex, Gender, ChildTag, PrimaryTag, StdTag, ExTag };
    const auto text = [&rows](int column) {
        const QVariant v = rows.value(column);
        return v.isNull() ? QString() : v.toString();
    };
    m_items.reserve(m_items.size() + rows.recordCount());
    for (rows.first(); !rows.eof(); rows.next()) {
        TAliease a;
        a.id = text(Id);
        a.ids = text(Ids);
        // An unreadable name becomes empty and the entry stays: lookups by id still find it, while
        // searchAliases passes over it.
        const std::optional<QString> name = decipher(text(Name2));
        if (!name)
            qCWarning(lcAliases) << "alias" << a.id << "has a name that does not decipher";
        a.name = name.value_or(QString());
        a.pinyin = text(Pinyin).toUpper();
        a.classId = text(ClassId);
        a.mutex = text(Mutex);
        a.stdTag = text(StdTag);
        a.gender = text(Gender);
        a.childTag = text(ChildTag);
        a.types = text(Type);
        a.extag = text(ExTag);
        a.PrimaryTag = text(PrimaryTag);
        m_items.append(std::move(a));
    }
}

// The pointer refers into m_items, so appending entries may invalidate it.
const TAliease *AliasList::findFirst(const std::function<bool(const TAliease &)> &fits) const
{
    for (const TAliease &a : m_items) {
        if (fits(a))
            return &a;
    }
    return nullptr;
}

// Entries with an empty name are passed over here, so a later standard entry of the same id can
// still answer; GetSymName takes the first standard entry even when its name is empty.
QString AliasList::GetSymNameById(const QString &id) const
{
    const TAliease *a = findFirst([&](const TAliease &a) {
        return a.types == u"1" && a.id == id && !a.name.isEmpty() && a.stdTag == u"1";
    });
    return a ? a->name : QString();
}

// Needs no standard entry: the first finding entry with the id decides.
QString AliasList::GetPrimaryTagById(const QString &id) const
{
    const TAliease *a = findFirst([&](const TAliease &a) { return a.types == u"1" && a.id == id; });
    return a ? a->PrimaryTag : QStringLiteral("0");
}

namespace {

// The alias type of a finding class: TCM diagnoses (9) and syndromes (10) have their own.
QString aliasType(const QString &typeId)
{
    return typeId == u"9" ? QStringLiteral("8") : typeId == u"10" ? QStringLiteral("2") : QStringLiteral("1");
}

} // namespace

QString AliasList::GetSymName(int id, const QString &typeId) const
{
    const QString type = aliasType(typeId);
    const QString idText = QString::number(id);
    const TAliease *a = findFirst([&](const TAliease &a) {
        return a.types == type && a.id == idText && a.stdTag == u"1";
    });
    return a ? a->name : QString();
}

const TAliease *AliasList::entryById(const QString &id, const QString &typeId) const
{
    const QString type = aliasType(typeId);
    const auto fits = [&](const TAliease &a) { return a.types == type && a.id == id; };
    // The standard entry is looked for through the whole list first, so it wins even over a
    // shorter name that stands earlier; only then does any entry of the id do.
    const TAliease *standard = findFirst([&](const TAliease &a) { return fits(a) && a.stdTag == u"1"; });
    return standard ? standard : findFirst(fits);
}

QString AliasList::GetAcuName(int id) const
{
    const QString idText = QString::number(id);
    const TAliease *a = findFirst([&](const TAliease &a) { return a.types == u"4" && a.id == idText; });
    return a ? a->name : QString();
}
