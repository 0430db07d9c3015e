// 收费项目价格维护 — renders `admin::HerbPriceList` and `admin::TherapyPriceList`
#pragma once

#include "admin/HerbPriceList.h"
#include "admin/TherapyPriceList.h"
#include "widgets/TBaseFrm.h"

class ClickLabel;
class ClinicSession;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class TAddGoodsFrm;

// The clinic's price lists: the herb prices with their search, states and the
// new-item dialog, and the common therapy price. Staff accounts have their
// own window.
class TSetParamFrm : public TBaseFrm
{
    Q_OBJECT
public:
    explicit TSetParamFrm(ClinicSession &session, QWidget *parent = nullptr);

    // Shows the herb prices and reads the herbs in use anew.
    void open();
    int FromFlag = 2;

    QTableView *herbGrid() const { return sgHerbLst; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHerbPage();
    QWidget *buildTherapyPage();
    void buildHerbMenu();
    void openNewItem();

    ClinicSession &m_session;
    admin::HerbPriceList m_herbs;
    admin::TherapyPriceList m_therapies;

    QTabWidget *pg;
    QWidget *tsHerbPriceSet;
    QWidget *tsOpePriceSet;
    QTableView *sgHerbLst;
    QLineEdit *edtHerName;
    QMenu *pmHerb;
    ClickLabel *pnlSaveherb;
    ClickLabel *pnlAdd;
    ClickLabel *pnlRefresh;
    QTableView *sgOpe;
    ClickLabel *pnlSaveOpe;
    ClickLabel *pnlRefreshOpe;
    TAddGoodsFrm *m_addGoods = nullptr;
};
