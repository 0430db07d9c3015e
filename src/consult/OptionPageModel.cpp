/*
 * Reads option rows from the local database, turns them into a flat list of titles and options,
 * and answers whether each option is ticked. Both queries go through read(), which hands its rows
 * to setRows(), where the display limits are applied and the model is reset. Ticks are not stored:
 * isTicked() asks the findings model at each call, and a change there only tells the views to
 * fetch the tick role again.
 */
#include "consult/OptionPageModel.h"

#include "consult/FindingsModel.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "session/ClinicSession.h"

namespace {

// The columns of both option tables, in the order the pages read them.
const QString Columns = QStringLiteral("title, symId, gender, name2, mutex, childTag, tongTag, classId");

} // namespace

OptionPageModel::OptionPageModel(ClinicSession &session, const FindingsModel &findings, QObject *parent)
    : QAbstractListModel(parent)
    , m_session(session)
    , m_findings(findings)
{
    connect(&m_findings, &FindingsModel::changed, this, &OptionPageModel::tickedChanged);
}

bool OptionPageModel::GetSymptom(const QString &className)
{
    return read(QStringLiteral(" FROM symptom_option WHERE class = ? ORDER BY aid ASC"), MaxRows, {className});
}

bool OptionPageModel::GetSymptomHint(const QString &fid)
{
    // A fid that is not a number is bound as 0.
    return read(QStringLiteral(" FROM symptom_option_sub WHERE fid = ?"), MaxFollowUpRows, {fid.toLongLong()});
}

bool OptionPageModel::read(const QString &fromWhere, int maxRows, const QVariantList &values)
{
    // The same tag goes to the dialect and to the query, so the row limit is written in the syntax
    // of the database that runs it.
    const int tag = m_session.sqlLiteTag();
    const QString select = m_session.db().localDialect(tag).limited(QStringLiteral("SELECT ") + Columns + fromWhere, maxRows);
    Result<ResultSet> rows = m_session.db().queryLocal(Sql(select, values), tag);
    QList<OptionRow> stored;
    // After a failed read the loop is skipped, so setRows() gets an empty list and the previous
    // page disappears.
    for (; rows && !rows->eof(); rows->next()) {
        OptionRow row;
        row.title = rows->text(QStringLiteral("title"));
        row.symId = rows->value(QStringLiteral("symId")).toLongLong();
        row.gender = rows->text(QStringLiteral("gender"));
        row.mutex = rows->text(QStringLiteral("mutex"));
        row.childTag = rows->text(QStringLiteral("childTag"));
        row.tongTag = rows->text(QStringLiteral("tongTag"));
        row.classId = rows->text(QStringLiteral("classId"));
        // Only options carry a name to decipher; titles and rows with a negative symId pass on
        // without one.
        if (row.symId > 0) {
            const std::optional<QString> name = m_session.cipher().DeCrypt(rows->text(QStringLiteral("name2")));
            if (!name)
                continue; // a name that cannot be read offers nothing to click
            row.name = *name;
        }
        stored << row;
    }
    setRows(stored);
    return rows.ok();
}

void OptionPageModel::setRows(const QList<OptionRow> &rows)
{
    beginResetModel();
    m_items.clear();
    int titles = 0;
    int options = 0;
    for (const OptionRow &row : rows) {
        // Titles and options are counted apart: a 21st title is dropped, while the options after
        // it still appear, below the title before. A negative symId meets neither condition.
        if (row.symId == 0 && titles < MaxTitles) {
            ++titles;
            m_items.append({Kind::Title, row.title, {}, false});
        } else if (row.symId > 0 && options < MaxOptions) {
            ++options;
            const OptionEntry option{QString::number(row.symId), row.classId, row.name, row.gender, row.mutex, row.childTag};
            m_items.append({Kind::Option, row.name, option, row.classId == u"5" && row.tongTag == u"1"});
        }
    }
    endResetModel();
}

bool OptionPageModel::isTicked(int row) const
{
    const Item &it = m_items.at(row);
    if (it.kind != Kind::Option)
        return false;
    const std::optional<analysis::Area> area = analysis::areaOfClass(it.option.classId);
    // A class that belongs to no area cannot have been entered, so its option shows unticked.
    return area && m_findings.contains(*area, it.option.id, it.option.classId);
}

void OptionPageModel::tickedChanged()
{
    // An empty list has no first or last index to report.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {TickedRole});
}

int OptionPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant OptionPageModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Item &it = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return it.text;
    case KindRole:
        return QVariant::fromValue(it.kind);
    case TickedRole:
        return isTicked(index.row());
    case FollowUpRole:
        return it.kind == Kind::Option && it.option.childTag == u"1";
    case PicturesRole:
        return it.pictures;
    default:
        return {};
    }
}
