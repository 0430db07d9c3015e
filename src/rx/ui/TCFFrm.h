// 成方 (the patent-medicine order) — renders `PatentMedicineOrder`
#pragma once

#include "rx/ui/OrderForm.h"

class ClinicSession;
class OrderSearchPanel;
class PatentMedicineOrder;
class PrescriptionOrders;
class QLabel;
class QTableView;

// The patent-medicine order (成方): the grid of up to five medicines with their
// dose, usage, frequency, meal timing and packages, the typed search over the
// clinic's patent medicines, the popup "删除" and the amount.
class TCFFrm : public OrderForm
{
    Q_OBJECT
public:
    TCFFrm(ClinicSession &session, PrescriptionOrders &orders, QWidget *parent = nullptr);

    PatentMedicineOrder &order() const;
    QTableView *grid() const { return sgFmu; }
    // The caption of the tab: its hint and the number of medicines charged.
    QString tabCaption() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBar();
    void render();
    void removeCurrent();

    PrescriptionOrders &m_orders;
    QTableView *sgFmu;
    QLabel *lblPrice;
    OrderSearchPanel *pnlLst;
};
