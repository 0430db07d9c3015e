/*
 * Lists a clinic's visits for a day, a phone tail or the beginning of a name. Text becomes a
 * VisitFilter, selectionOf turns that into SQL, and VisitListStore runs two statements: one for
 * the count and fee total of every match, one for the newest rows up to a limit. VisitList passes
 * the result to its model and keeps the total, then signals that the list is ready. Typed text
 * goes through a debounced search, whose generation number decides whether an answer may still be
 * shown.
 */
#include "records/VisitList.h"

#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "session/ClinicSession.h"


namespace records {

namespace {

// SUM over no rows is NULL in SQL; COALESCE makes the total of an empty selection 0.
const QString Totals = QStringLiteral("SELECT count(*) AS n, COALESCE(SUM(v.fee), 0) AS total");

// The visits a filter asks for, each with its patient as p: the text before
// SELECT, the text after the selected columns and the values of both, and the
// statement of the count and fee total of every matching visit.
// A search by the patient finds the clinic's patients first, through their
// index, and then their visits; the servers would otherwise walk the clinic's
// visits in date order to spare the sort, past every visit of other patients.
// A day's total needs no patient: the clinic's visits are its patients'.
struct Selection
{
    // The order of values has to follow the placeholders through both texts, first those in with
    // and then those in from, because they are bound by position.
    QString with;
    QString from;
    QVariantList values;
    Sql total;
};

Selection selectionOf(const VisitFilter &filter, qint64 shopId)
{
    if (filter.kind == VisitFilter::Kind::Day) {
        // The day is a half-open range from its midnight to the next: a visit at 23:59:59.9
        // counts, one at the following 00:00 belongs to the next day. Adding a calendar day
        // instead of 24 hours keeps this right when the clocks change.
        const QVariantList day{filter.day.startOfDay(), filter.day.addDays(1).startOfDay()};
        return {{},
                QStringLiteral(" FROM his_reg_a v JOIN pat p ON p.PatId = v.patId "
                               "WHERE v.shopId = ? AND p.shopId = ? AND v.wrDate >= ? AND v.wrDate < ?"),
                QVariantList{shopId, shopId} + day,
                Sql(Totals + QStringLiteral(" FROM his_reg_a v WHERE v.shopId = ? AND v.wrDate >= ? AND v.wrDate < ?"),
                    QVariantList{shopId} + day)};
    }
    const bool byTail = filter.kind == VisitFilter::Kind::PhoneTail;
    // MATERIALIZED keeps PostgreSQL from folding the subquery into the outer one, which would give
    // the planner back the choice described above. The wrDate selected here is the patient's
    // registration, not the visit's date.
    const QString with = QStringLiteral("WITH p AS MATERIALIZED (SELECT PatId, name, gender, age, tel, address, wrDate FROM pat "
                                        "WHERE shopId = ? AND %1) ")
                             .arg(byTail ? QStringLiteral("tel1 = ?") : QStringLiteral("name LIKE ? ESCAPE '\\'"));
    const QString from = QStringLiteral(" FROM his_reg_a v JOIN p ON p.PatId = v.patId WHERE v.shopId = ?");
    // Three placeholders: the clinic and the search value inside the WITH part, then the clinic
    // again for the visits. The total is built from the same two texts, so the same list serves
    // both statements.
    const QVariantList values{shopId, byTail ? QVariant(filter.phoneTail) : QVariant(likePrefix(filter.namePrefix)), shopId};
    return {with, from, values, Sql(with + Totals + from, values)};
}

} // namespace

VisitFilter VisitFilter::fromText(const QString &text, const QDate &day)
{
    const QString typed = text.trimmed();
    VisitFilter filter;
    if (typed.isEmpty()) {
        filter.kind = Kind::Day;
        filter.day = day;
    } else if (typed.front().isDigit()) {
        // The qualifier is needed, since inside this member function the plain name means the
        // field phoneTail. Without a tail, as for "138", the kind keeps its default Nothing. An
        // int holds no leading zeros, so a tail of "0042" is kept as 42.
        const std::optional<int> tail = typed.size() == 4 ? records::phoneTail(typed) : std::nullopt;
        if (tail) {
            filter.kind = Kind::PhoneTail;
            filter.phoneTail = *tail;
        }
    } else {
        filter.kind = Kind::NamePrefix;
        filter.namePrefix = typed;
    }
    return filter;
}

VisitListStore::VisitListStore(TDMServer &db, const TextCipher &cipher, qint64 shopId, RecordsService::Clock clock)
    : m_db(db)
    , m_cipher(cipher)
    , m_shopId(shopId)
    , m_clock(std::move(clock))
{
}

// Both statements must succeed, or the failure is returned and no partial listing. They run one
// after the other, so matching and total describe all matches even when visits is cut at the
// limit: with 250 matches and a limit of 100, matching is 250 and visits holds 100.
Result<VisitListing> VisitListStore::list(const VisitFilter &filter, int limit) const
{
    // Answered without asking the server: an empty listing that counts as a success, so the user
    // gets no error for a half-typed number.
    if (filter.kind == VisitFilter::Kind::Nothing)
        return VisitListing();
    const Selection selection = selectionOf(filter, m_shopId);
    Result<ResultSet> sum = m_db.query(selection.total);
    if (!sum)
        return sum.failure();
    VisitListing listing;
    listing.matching = sum->integer(QStringLiteral("n"));
    listing.total = sum->value(QStringLiteral("total")).toLongLong();

    // The visit's date is renamed to opened because patientOf reads the patient's registration
    // from the column wrDate. The id breaks ties between visits of the same moment, which keeps
    // the order and the cut at the limit stable. The limit's value is bound last, after those of
    // the filter.
    Result<ResultSet> rows = m_db.query(Sql(
        m_db.centralDialect().limitedByParameter(
            selection.with
            + QStringLiteral("SELECT v.id, v.outpatNum, v.drId, v.clinicTimes, v.tcmDisease, v.fee, v.wrDate AS opened, "
                             "p.PatId, p.name, p.gender, p.age, p.tel, p.address, p.wrDate")
            + selection.from + QStringLiteral(" ORDER BY v.wrDate DESC, v.id DESC")),
        selection.values + QVariantList{limit}));
    if (!rows)
        return rows.failure();
    // Read once, so that the ages of all rows are worked out for the same day even if midnight
    // passes during the loop.
    const QDate today = m_clock().date();
    for (ResultSet &row = *rows; !row.eof(); row.next()) {
        // The values follow the order of the fields of ListedVisit. An ordinal stored as 0 is
        // raised to 1.
        listing.visits.append({row.value(QStringLiteral("id")).toLongLong(), row.text(QStringLiteral("outpatNum")),
                               row.value(QStringLiteral("drId")).toLongLong(),
                               std::max(1, row.integer(QStringLiteral("clinicTimes"))),
                               row.text(QStringLiteral("tcmDisease")), row.value(QStringLiteral("fee")).toLongLong(),
                               row.dateTime(QStringLiteral("opened")), patientOf(row, m_cipher, today)});
    }
    return listing;
}

VisitListModel::VisitListModel(RecordsService::Clock clock, QObject *parent)
    : QAbstractTableModel(parent)
    , m_clock(std::move(clock))
{
}

void VisitListModel::setVisits(QList<ListedVisit> visits)
{
    beginResetModel();
    m_visits = std::move(visits);
    endResetModel();
}

// The row is not checked here, so the caller must pass one that is in the list; data() does so
// before calling.
QString VisitListModel::actionText(int row) const
{
    const ListedVisit &v = m_visits.at(row);
    const bool open = v.opened.date() == m_clock().date() && v.tcmDisease.isEmpty();
    return open ? QStringLiteral("诊疗") : QStringLiteral("查看");
}

int VisitListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visits.size());
}

int VisitListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VisitListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_visits.size())
        return {};
    const ListedVisit &v = m_visits.at(index.row());
    if (role == Qt::ToolTipRole) {
        if (index.column() == Ordinal)
            return QStringLiteral("点击查看病历");
        if (index.column() == Records)
            return QStringLiteral("查看以往病历");
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == Diagnosis ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // There is no default case, so a compiler that checks enum switches can report a new column
    // without a text; ColumnCount is listed for the same reason.
    switch (Column(index.column())) {
    case Name:
        return v.patient.name;
    case Gender:
        return v.patient.gender;
    case Age:
        return v.patient.age + QStringLiteral("岁");
    case Tel:
        return v.patient.tel;
    case Diagnosis:
        return v.tcmDisease;
    case Fee:
        return QString::number(v.fee);
    case Ordinal:
        return QString::number(v.clinicTimes);
    case Records:
        return QStringLiteral("病历");
    case Date:
        return v.opened.toString(QStringLiteral("yyyy-MM-dd"));
    case Action:
        return actionText(index.row());
    case ColumnCount:
        break;
    }
    return {};
}

QVariant VisitListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The captions stand in the order of Column, with the Records and Action columns left blank. A
    // section outside the list gets an empty string from value().
    static const QStringList captions{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("年龄"),
                                      QStringLiteral("电话"), QStringLiteral("诊断/辩证"), QStringLiteral("费用"),
                                      QStringLiteral("就诊次数"), QString(), QStringLiteral("就诊日期"), QString()};
    return captions.value(section);
}

// The clock is copied, not moved, because the model needs it too. m_day is set by calling m_clock,
// so m_clock has to stay declared before it in the class.
VisitList::VisitList(ClinicSession &session, RecordsService::Clock clock, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_clock(clock)
    , m_model(clock)
    , m_day(m_clock().date())
{
    connect(&m_search, &DebouncedSearch::searchRequested, this, &VisitList::searchNow);
}

QString VisitList::totalText() const
{
    return QStringLiteral("费用(合计:%1)").arg(m_total);
}

void VisitList::listDay(const QDate &day)
{
    // Cancelled first, so that a search still waiting for a pause in the typing cannot replace the
    // day's list afterwards.
    m_search.cancel();
    m_day = day;
    show(find(VisitFilter::fromText({}, day)));
}

void VisitList::search(const QString &text)
{
    if (text.trimmed().isEmpty())
        m_search.cancel();
    else
        m_search.type(text);
}

// The filter is built when the search runs. A result that is out of date is dropped whole, so its
// failure raises no notice either.
void VisitList::searchNow(const QString &text, quint64 generation)
{
    const Result<VisitListing> found = find(VisitFilter::fromText(text, m_day));
    // A keystroke handled while the server answered asked for another text.
    if (m_search.isCurrent(generation))
        show(found);
}

Result<VisitListing> VisitList::find(const VisitFilter &filter) const
{
    const VisitListStore store(m_session.db(), m_session.cipher(), m_session.login().ShopId.toLongLong(), m_clock);
    return store.list(filter);
}

// A failure empties the list and sets the total to 0 instead of leaving older visits on screen,
// and listed() is emitted all the same. The total and the model are set before that signal, so a
// listener that reads totalText() gets the new sum.
void VisitList::show(const Result<VisitListing> &found)
{
    if (!found)
        Q_EMIT notice(TDMServer::NetworkErrorText);
    const VisitListing listing = found.valueOr({});
    m_total = listing.total;
    m_model.setVisits(listing.visits);
    Q_EMIT listed();
}

// Passes on the outpatient number, not the row, since row numbers lose their meaning once the list
// is filled again. A row outside the list is ignored.
void VisitList::takeOver(int row)
{
    if (row >= 0 && row < m_model.visits().size())
        Q_EMIT takeOverRequested(m_model.visits().at(row).outpatNum);
}

void VisitList::openRecords(int row)
{
    if (row >= 0 && row < m_model.visits().size())
        Q_EMIT recordsRequested(m_model.visits().at(row).outpatNum);
}

} // namespace records
