// 处方 — renders `PrescriptionPad`
#pragma once

#include "rx/ui/OrderForm.h"

class OrderRowArea;
class OrderSearchPanel;
class PrescriptionOrders;
class PrescriptionPad;
class QComboBox;
class QLabel;
class QLineEdit;

// A herbal prescription pad (tag 1 "处方" or 2, the second formula group): the
// 32 herb rows in lines of four, the typed search over herbs and formulas, the
// bar with the amount and the usage boxes, and the safety warnings of the
// prescription. It renders its pad and forwards what the user does.
class TPre_mfrm : public OrderForm
{
    Q_OBJECT
public:
    TPre_mfrm(PrescriptionOrders &orders, int tag, QWidget *parent = nullptr);

    PrescriptionPad &pad() const;
    // The caption of the pad's tab: its name with the number of herbs and their weight.
    QString tabCaption() const override;

private:
    QWidget *buildBar();
    void render();
    void renderWarnings();
    void editUsage();

    PrescriptionOrders &m_orders;
    int m_tag;

    OrderSearchPanel *pnlSearch;
    OrderRowArea *sbHerb;
    QLabel *lblWarn;
    QLineEdit *edtFee;
    QComboBox *cbbDay;
    QComboBox *cbbUseway;
    QComboBox *cbbFQ;
    QComboBox *cbbRemark;
    QComboBox *cbbDecoctionRoom;
};
