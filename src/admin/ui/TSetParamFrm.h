#pragma once

#include "admin/PriceLists.h"
#include "admin/StaffStore.h"
#include "widgets/TBaseFrm.h"

#include <QList>

class ClickLabel;
class ClinicSession;
class HerbPriceModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QTableWidget;
class TAddGoodsFrm;


// The clinic's price lists and staff accounts in one window: in the price
// mode the herb and the therapy price lists, in the staff mode the staff
// accounts with their rights and commission rows.
class TSetParamFrm : public TBaseFrm
{
    Q_OBJECT
public:
    enum class Mode { Prices = 2, Staff = 1 };

    explicit TSetParamFrm(ClinicSession &session, QWidget *parent = nullptr);

    // Shows the pages of the mode and reads their lists anew.
    void open(Mode mode);
    int FromFlag = 2;

    QTableView *herbGrid() const { return sgHerbLst; }

    void GetHerb();
    void edtHerNameChange(const QString &text);
    void pnlSaveherbClick();
    void setItemState(int row, int state);
    void GetOpe();
    void pnlSaveOpeClick();
    void GetUser();
    void sgUserClick(int row);
    void pnl1Click();
    void pnl21Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHerbPage();
    QWidget *buildTherapyPage();
    QWidget *buildStaffPage();
    QWidget *buildStaffEditor(QWidget *page);
    void buildHerbMenu();
    void applyColumnWidths();
    void showHerbs(const Result<QList<admin::HerbItem>> &herbs);
    void copyTherapyPrice(int row, int column);
    void openNewItem();
    void pricesSaved();

    ClinicSession &m_session;
    QList<admin::StaffMember> m_staff;
    qint64 m_staffId = 0; // the account being edited; 0 for a new one
    bool m_fillingTherapy = false;

    QTabWidget *pg;
    QWidget *tsHerbPriceSet;
    QWidget *tsOpePriceSet;
    QWidget *tsPower;
    HerbPriceModel *m_herbs;
    QTableView *sgHerbLst;
    QLineEdit *edtHerName;
    QMenu *pmHerb;
    ClickLabel *pnlSaveherb;
    ClickLabel *pnlAdd;
    ClickLabel *pnlRefresh;
    QTableWidget *sgOpe;
    ClickLabel *pnlSaveOpe;
    ClickLabel *pnlRefreshOpe;
    QTableWidget *sgUser;
    QLineEdit *edtName1;
    QComboBox *cbbGender1;
    QList<QCheckBox *> m_rights;
    QLineEdit *edtTel1;
    QLineEdit *edtPwd1;
    QLineEdit *edtFee;
    QTableWidget *sgPer;
    QComboBox *cbbRole;
    ClickLabel *pnl1;
    ClickLabel *pnl21;
    TAddGoodsFrm *m_addGoods = nullptr;
};
