// 理疗/针灸 — renders `TherapyOrder`
#pragma once

#include "rx/ui/OrderForm.h"

class ClinicSession;
class OrderRowArea;
class OrderSearchPanel;
class PrescriptionOrders;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class TherapyOrder;

// The acupuncture and therapy order: 24 rows of acupoints and treatments with
// their counts, the search over the clinic's treatments, the operation method,
// the amount and the box "针灸时各穴位数量相同" (setting CHK).
class TOpe_MFrm : public OrderForm
{
    Q_OBJECT
public:
    TOpe_MFrm(ClinicSession &session, PrescriptionOrders &orders, QWidget *parent = nullptr);

    TherapyOrder &order() const;
    // The caption of the tab "针灸": its hint and the number of items.
    QString tabCaption() const override;

private:
    QWidget *buildBar();
    void render();
    void editMethod();

    ClinicSession &m_session;
    PrescriptionOrders &m_orders;

    OrderSearchPanel *pnlSearch;
    OrderRowArea *sbOpe;
    QWidget *pnlUseway;
    QPlainTextEdit *mmoUseway;
    QLabel *lblPrice;
    QCheckBox *chk1;
};
