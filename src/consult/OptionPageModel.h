#pragma once

#include "consult/ConsultationPresenter.h"

#include <QAbstractListModel>
#include <QVariantList>

class ClinicSession;
class FindingsModel;

// One stored row of an option page or of a finding's follow-up options: a
// section title (symId 0), an option (symId above 0) or a row that is skipped
// (symId below 0).
struct OptionRow
{
    QString title;
    qint64 symId = 0;
    QString name;
    QString gender;
    QString mutex;
    QString childTag;
    QString tongTag;
    QString classId;
};

// The titles and options one option page shows, in order, and whether each
// option's finding is entered. The ticks follow the findings model, so an
// option shows ticked whichever way its finding was entered (search, another
// page, the hint strip, a stored visit) and unticked once it is removed.
class OptionPageModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Kind { Title, Option };
    Q_ENUM(Kind)
    struct Item
    {
        Kind kind = Kind::Title;
        QString text;        // the title, or the option's name
        OptionEntry option;  // options only
        bool pictures = false; // a tongue option with pictures (tongTag "1")
    };
    enum Role { KindRole = Qt::UserRole + 1, TickedRole, FollowUpRole, PicturesRole };

    static constexpr int MaxRows = 150;        // rows a page reads
    static constexpr int MaxFollowUpRows = 100; // rows a follow-up list reads
    static constexpr int MaxTitles = 20;
    static constexpr int MaxOptions = 150;

    OptionPageModel(ClinicSession &session, const FindingsModel &findings, QObject *parent = nullptr);

    // GetSymptom: the page of one category ("主诉", "望诊", ...). A failed read
    // (reported by the gateway) leaves the page empty and returns false.
    bool GetSymptom(const QString &className);
    // GetSymptomHint: the follow-up options of a finding, replacing what was shown.
    bool GetSymptomHint(const QString &fid);
    // Shows these rows in order: titles and options, skipped rows left out, at
    // most MaxTitles titles and MaxOptions options.
    void setRows(const QList<OptionRow> &rows);

    const QList<Item> &items() const { return m_items; }
    const Item &item(int row) const { return m_items.at(row); }
    bool isTicked(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // The first maxRows option rows of the local knowledge. fromWhere is one of
    // this class's own FROM/WHERE clauses with "?" placeholders; values are bound to them.
    bool read(const QString &fromWhere, int maxRows, const QVariantList &values);
    void tickedChanged();

    ClinicSession &m_session;
    const FindingsModel &m_findings;
    QList<Item> m_items;
};
