#pragma once

#include "consult/AnalysisView.h"
#include "consult/FindingsModel.h"
#include "consult/SearchResults.h"
#include "data/Result.h"
#include "engine/FormulaGroups.h"
#include "session/OrderForms.h"

#include <QObject>

class ClinicSession;
class FormulaOpener;

// A finding offered by an option page or the hint strip, ticked or unticked by a click.
struct OptionEntry
{
    QString id;
    QString classId;
    QString name;
    QString gender;
    QString mutex;
    QString childTag;
};

// The consultation screen without its widgets: the findings entered, the two
// searches, the hint strip, the analysis after every change and its result,
// the loading of a stored visit. The screen's windows render it and forward
// the user's actions; what the user must be told arrives through notice().
class ConsultationPresenter : public QObject
{
    Q_OBJECT
public:
    explicit ConsultationPresenter(ClinicSession &session, QObject *parent = nullptr);
    ~ConsultationPresenter() override;

    // Where chosen formulas go (by default the user is told that the function
    // is not available yet) and the order forms a stored visit is loaded into.
    void setFormulaOpener(FormulaOpener *opener);
    void setOrderForms(OrderForms *forms);

    FindingsModel &findings() { return m_findings; }
    const FindingsModel &findings() const { return m_findings; }
    SearchResults &searchResults() { return m_results; }
    bool isSearchOpen() const { return m_searchOpen; }
    const QList<OptionEntry> &hints() const { return m_hints; }
    const AnalysisView &result() const { return m_view; }
    // GetPrimaryId.
    QString PrimaryId() const { return m_findings.PrimaryId(); }

    // The two search boxes; an empty text closes the search.
    void searchFindings(const QString &text);
    void searchDiagnoses(const QString &text);
    void closeSearch();
    // A search entry chosen (double click or Enter); -1 for none.
    void chooseResult(int row);

    // AddSelSym_1: an option or hint ticked or unticked.
    void toggleOption(const OptionEntry &option);
    void toggleHint(int index);
    void hideHints();
    // The label of an entered finding clicked: the primary finding for symptoms
    // and diseases, the reference formulas for a syndrome.
    void clickFinding(analysis::Area area, const QString &id, const QString &classId);
    void removeFinding(analysis::Area area, const QString &id, const QString &classId);

    // A TCM diagnosis (class "9") or syndrome ("10") filed under the diagnoses;
    // false when that area is full (the user is told).
    bool addDiagnosis(const QString &classId, const QString &id, const QString &name);

    // The formula slots and card lines of the result.
    void openSlot(int index);
    void openCardFormula(int card, int line);

    // Ai.
    void runAnalysis();
    // ClearSym: every finding, the result, the hints and the orders.
    void clear();
    // GetItems: the findings and orders of a stored visit of the clinic; on
    // failure nothing on the screen has changed.
    Result<void> loadVisit(const QString &outpatNum);
    // The findings and orders of a stored findings string and content, in
    // place of what the screen holds.
    void loadStored(const QString &symIds, const QString &prContent);

    // The first-use hint line: shown until the user ticks "不再提示".
    bool showsFirstUseHint() const;
    void dismissFirstUseHint();

Q_SIGNALS:
    void notice(const QString &message);
    void searchOpenChanged(bool open);
    void hintsChanged();
    void resultChanged();

private:
    QString patientGenderCodeForSearch() const;
    QString patientGenderCodeForOptions() const;
    analysis::Finding findingOf(const TAliease &alias) const;
    void chooseDiagnosis(const TAliease &alias);
    void chooseFinding(const TAliease &alias);
    void loadHints(const QString &id);
    void clearResult();
    QList<analysis::Finding> storedFindings(const QString &symIds) const;

    ClinicSession &m_session;
    FindingsModel m_findings;
    SearchResults m_results;
    bool m_searchOpen = false;
    QList<OptionEntry> m_hints;
    AnalysisView m_view;
    CatalogHerbGroups m_herbGroups; // kept, so that the groups of an unchanged primary finding are not read again
    std::unique_ptr<class UnavailableLinks> m_unavailable;
    NoOrderForms m_noOrders;
    FormulaOpener *m_opener;
    OrderForms *m_orders;
};
