// 就诊记录 — renders `records::VisitList`
#pragma once

#include "widgets/TBaseFrm.h"

class ClickLabel;
class QDateEdit;
class QLineEdit;
class QTableView;

namespace records {
class VisitList;
}

// The visit list "就诊记录": the clinic's visits of a day, or across days by
// the phone's last four digits or the name's beginning, with the fee total of
// every matching visit. A row's button takes the visit over, its ordinal and
// records link open the patient's records; the opener does both through the
// list's signals. Listing never touches the consultation.
class TRegListFrm : public TBaseFrm
{
    Q_OBJECT
public:
    TRegListFrm(records::VisitList &list, QWidget *parent = nullptr);

Q_SIGNALS:
    // "+  登 记": the opener shows the registration dialog.
    void registrationRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildBar();
    void buildGrid();
    void sbClick(const QModelIndex &index);
    void pnlSearchClick();
    void pnlDJClick();

    records::VisitList &m_list;
    QDateEdit *dp1;
    ClickLabel *pnlSearch;
    ClickLabel *pnlDJ;
    QLineEdit *edtTel;
    QLabel *lblFee;
    QTableView *sb;
};
