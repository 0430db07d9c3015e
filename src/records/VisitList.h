#pragma once

#include "data/DebouncedSearch.h"
#include "records/RecordsService.h"

#include <QAbstractTableModel>
#include <QDate>

class ClinicSession;

namespace records {

// What the visit list's search text asks for: the visits of a day (no text),
// of the patients whose phone ends in four digits, or whose name begins with
// the text. A text that begins with a digit but is not four digits asks for nothing.
struct VisitFilter
{
    enum class Kind { Day, PhoneTail, NamePrefix, Nothing };

    static VisitFilter fromText(const QString &text, const QDate &day);

    Kind kind = Kind::Nothing;
    QDate day;
    int phoneTail = 0; // the last four digits as a number
    QString namePrefix;
};

// A visit with its patient as the visit list shows it.
struct ListedVisit
{
    qint64 visitId = 0;
    QString outpatNum;
    qint64 doctorId = 0;
    int clinicTimes = 1; // the visit's ordinal, at least 1
    QString tcmDisease;
    qint64 fee = 0; // whole yuan
    QDateTime opened;
    Patient patient;
};

// The first visits of a filter, newest first, and the fee total and number
// of every visit the filter matches.
struct VisitListing
{
    QList<ListedVisit> visits;
    qint64 total = 0;
    int matching = 0;
};

// The clinic's visits on the central server.
class VisitListStore
{
public:
    static constexpr int ShownVisits = 100;

    VisitListStore(TDMServer &db, const TextCipher &cipher, qint64 shopId,
                   RecordsService::Clock clock = &QDateTime::currentDateTime);

    Result<VisitListing> list(const VisitFilter &filter, int limit = ShownVisits) const;

private:
    TDMServer &m_db;
    const TextCipher &m_cipher;
    qint64 m_shopId;
    RecordsService::Clock m_clock;
};

// The listed visits as the visit list's grid shows them.
class VisitListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Gender, Age, Tel, Diagnosis, Fee, Ordinal, Records, Date, Action, ColumnCount };

    explicit VisitListModel(RecordsService::Clock clock, QObject *parent = nullptr);

    void setVisits(QList<ListedVisit> visits);
    const QList<ListedVisit> &visits() const { return m_visits; }
    // "诊疗" for a visit of today without a diagnosis; "查看" otherwise.
    QString actionText(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    RecordsService::Clock m_clock;
    QList<ListedVisit> m_visits;
};

// The visit list without its widgets: the day, the search text, the visits
// found and their fee total. Listing never touches the consultation; taking a
// visit over and opening its records are asked of the opener by signal.
class VisitList : public QObject
{
    Q_OBJECT
public:
    explicit VisitList(ClinicSession &session, RecordsService::Clock clock = &QDateTime::currentDateTime,
                       QObject *parent = nullptr);

    VisitListModel &model() { return m_model; }
    QDate today() const { return m_clock().date(); }
    QDate day() const { return m_day; }
    // "费用(合计:" + the fee total of every matching visit + ")".
    QString totalText() const;

    // Today's visits (the window's opening and "查 询" after the day was set).
    void listDay(const QDate &day);
    // The search text as typed: it is looked for once the typing pauses; a
    // blank text drops a waiting search and keeps the list.
    void search(const QString &text);
    // The row's button and its records link.
    void takeOver(int row);
    void openRecords(int row);

Q_SIGNALS:
    void listed();
    void notice(const QString &message);
    void takeOverRequested(const QString &outpatNum);
    void recordsRequested(const QString &outpatNum);

private:
    Result<VisitListing> find(const VisitFilter &filter) const;
    void searchNow(const QString &text, quint64 generation);
    void show(const Result<VisitListing> &found);

    ClinicSession &m_session;
    RecordsService::Clock m_clock;
    VisitListModel m_model;
    QDate m_day;
    qint64 m_total = 0;
    DebouncedSearch m_search;
};

} // namespace records
