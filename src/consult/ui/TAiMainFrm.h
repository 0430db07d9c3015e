// 问诊 (the consultation screen) — renders `ConsultationPresenter`
#pragma once

#include "consult/FindingAreas.h"
#include "consult/FindingsModel.h"

#include <QHash>
#include <QList>
#include <QWidget>

class ClickLabel;
class ClinicSession;
class ConsultationPresenter;
class FlowLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class TSelSymFra;

// The consultation screen: the findings of the five areas as chips, the finding
// search (edtSearch) after the symptoms and the diagnosis search (edtSyn) after
// the diagnoses, the search results (pnlSearch), the first-use hint line and the
// hint strip. It renders the presenter and forwards what the user does.
class TAiMainFrm : public QWidget
{
    Q_OBJECT
public:
    TAiMainFrm(ClinicSession &session, ConsultationPresenter &presenter, QWidget *parent = nullptr);
    ~TAiMainFrm() override;

    // ClearSym.
    void ClearSym();
    // Gives the finding search box the focus (a category tab was opened).
    void focusSearch();

Q_SIGNALS:
    // The follow-up image of an entered finding: its follow-up options.
    void followUpRequested(const QString &name, const QString &id);
    // The picture image of an entered tongue finding.
    void pictureRequested(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct AreaView
    {
        QWidget *box = nullptr;     // gbDisease, gbSym, ...
        QWidget *panel = nullptr;   // pnlDisease, pnlSym, ...
        FlowLayout *flow = nullptr;
        QLineEdit *search = nullptr; // the search box that follows the chips, if any
        QList<TSelSymFra *> chips;
    };

    QWidget *buildArea(analysis::Area area, const QString &boxName, const QString &panelName, const QString &title);
    void buildSearchPopup();
    void buildHints();
    void showArea(analysis::Area area);
    void showAllAreas();
    void onFindingsChanged(FindingsModel::Change change, analysis::Area area);
    void showHints();
    void showSearch(bool open);
    void placeSearch();
    bool handleSearchKey(QLineEdit *box, QKeyEvent *key);
    void chooseCurrent();

    ClinicSession &m_session;
    ConsultationPresenter &m_presenter;
    QHash<analysis::Area, AreaView> m_areas;
    QLabel *pnlBLTit;
    QLineEdit *edtSearch;
    QLineEdit *edtSyn;
    QLineEdit *m_activeSearch = nullptr;
    QWidget *pnlSearch;
    QListView *LstSym;
    ClickLabel *lblCloseSrc;
    QWidget *pnlHint1;
    QCheckBox *chkHint;
    QWidget *pnlHint;
    QList<TSelSymFra *> arrlblSym; // SelSymFra_0 .. SelSymFra_7
};
