/*
 * Lists a patient's visits of one year page by page and holds the record of the visit chosen.
 * open(), close() and chooseYear() all go through list(), which drops the old state, fetches the
 * first page and chooses the newest visit. m_visits is the working copy; announce() hands it to
 * the model and then signals the change, so it has to follow each change of the list. m_chosen is
 * an index into m_visits, which stays valid because later pages are only appended.
 */
#include "records/PatientRecords.h"

#include "data/TDMServer.h"
#include "session/ClinicSession.h"

namespace records {

const QStringList PatientRecords::ReturnResults{QStringLiteral("痊愈"), QStringLiteral("好转"),
                                                QStringLiteral("症状未改变"), QStringLiteral("症状加重")};

void RecordListModel::setVisits(const QList<RecordVisit> &visits)
{
    // The reset tells attached views to drop their old rows before the new list is read.
    beginResetModel();
    m_visits = visits;
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_visits.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_visits.size())
        return {};
    const RecordVisit &v = m_visits.at(index.row());
    if (role != Qt::DisplayRole)
        return {};
    return QStringList{QStringLiteral("日期：") + v.opened.toString(QStringLiteral("yyyy-MM-dd")),
                           QStringLiteral("诊次：%1").arg(v.clinicTimes), QStringLiteral("辩证：") + v.tcmDisease,
                           QStringLiteral("回访：") + v.returnPhone}
        .join(u'\n');
}

PatientRecords::PatientRecords(ClinicSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

MedicalRecordStore PatientRecords::store() const
{
    return MedicalRecordStore(m_session.db(), m_session.cipher(), m_session.login().ShopId.toLongLong());
}

void PatientRecords::open(qint64 patId)
{
    m_patId = patId;
    const Result<QList<RecordYear>> years = store().years();
    if (!years)
        Q_EMIT notice(TDMServer::NetworkErrorText);
    // Without the list of years the window still works: the current table is offered alone and
    // listed below.
    m_years = years.valueOr({RecordYear::current()});
    list(RecordYear::current());
}

void PatientRecords::close()
{
    m_patId = 0;
    // With patient id 0, list() only empties the window and asks the server nothing.
    list(RecordYear::current());
}

void PatientRecords::chooseYear(const RecordYear &year)
{
    list(year);
}

void PatientRecords::list(const RecordYear &year)
{
    m_year = year;
    m_visits.clear();
    // Reset before fetching, because a failed fetch leaves this flag alone and the previous year's
    // value would remain.
    m_hasMore = false;
    m_chosen = -1;
    m_text.clear();
    m_record = {};
    if (m_patId != 0)
        fetchPage();
    // choose() announces once the record is loaded, so announcing here too would reset the model
    // twice.
    if (!m_visits.isEmpty())
        choose(0);
    else
        announce();
}

void PatientRecords::more()
{
    if (!m_hasMore)
        return;
    fetchPage();
    announce();
}

// One row past the page tells whether there are more.
void PatientRecords::fetchPage()
{
    // The visits already listed give the offset. With 20 visits, the first call asks for 15 from
    // 0, gets 15 and keeps 14; the second starts at 14, gets 6 and ends the list. Exactly 14
    // visits give no further page.
    const Result<QList<RecordVisit>> page = store().visits(m_patId, m_year, int(m_visits.size()), PageSize + 1);
    if (!page) {
        Q_EMIT notice(TDMServer::NetworkErrorText);
        return;
    }
    m_hasMore = page->size() > PageSize;
    m_visits += page->mid(0, PageSize);
}

void PatientRecords::choose(int row)
{
    if (row < 0 || row >= m_visits.size())
        return;
    const Result<StoredRecord> record = store().record(m_year, m_visits.at(row).outpatNum);
    if (!record) {
        Q_EMIT notice(TDMServer::NetworkErrorText);
        return;
    }
    // Row, record and text change only after a successful read, so a failure leaves the previous
    // visit shown whole.
    m_chosen = row;
    m_record = *record;
    const KnowledgeBase &knowledge = m_session.knowledge();
    const HerbPriceCatalogue &prices = m_session.prices();
    m_text = RecordText(knowledge.aliases(), [&prices](const QString &id) { return prices.GetHerbNameById(id); })
                 .text(m_record);
    announce();
}

void PatientRecords::announce()
{
    m_model.setVisits(m_visits);
    Q_EMIT changed();
}

QString PatientRecords::returnResult() const
{
    // Read from the list entry, not from m_record, so saveReturnVisit() has one place to update.
    return m_chosen < 0 ? QString() : m_visits.at(m_chosen).returnPhone;
}

void PatientRecords::saveReturnVisit(const QString &result)
{
    if (m_chosen < 0)
        return;
    RecordVisit &visit = m_visits[m_chosen];
    const Result<void> saved = store().saveReturnVisit(m_year, visit.outpatNum, result, m_session.login().UserId.toLongLong());
    if (!saved) {
        Q_EMIT notice(QStringLiteral("保存失败，重新保存"));
        return;
    }
    // The listed copy is changed only once the server has stored the result; this spares a new
    // fetch and keeps the chosen row.
    visit.returnPhone = result;
    announce();
    Q_EMIT notice(QStringLiteral("保存成功"));
}

void PatientRecords::importVisit()
{
    if (m_chosen < 0)
        return;
    // The window keeps the patient it was opened for while the session may have moved on to
    // another, whose consultation must not receive these findings and prescription.
    if (m_session.patient().PatId != m_patId) {
        Q_EMIT notice(QStringLiteral("病历不属于当前客户，不能导入"));
        return;
    }
    Q_EMIT importRequested(m_record.symIds, m_record.prContent);
}

} // namespace records
