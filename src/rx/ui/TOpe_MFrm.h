#pragma once

#include <QWidget>

class ClinicSession;
class OrderRowArea;
class OrderSearchPanel;
class PrescriptionOrders;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class THerbModFra;
class TherapyOrder;
struct CatalogueItem;

// The acupuncture and therapy order: 24 rows of acupoints and treatments with
// their counts, the search over the clinic's treatments, the operation method,
// the amount and the box "针灸时各穴位数量相同" (setting CHK).
class TOpe_MFrm : public QWidget
{
    Q_OBJECT
public:
    TOpe_MFrm(ClinicSession &session, PrescriptionOrders &orders, QWidget *parent = nullptr);

    TherapyOrder &order() const;
    // The caption of the tab "针灸": its hint and the number of items.
    QString tabCaption() const;

Q_SIGNALS:
    void tabCaptionChanged(const QString &caption);

private:
    void buildRows();
    QWidget *buildBar();
    void render();
    void openSearch(int row, const QString &text);
    void search(const QString &text);
    void pick(int index);
    void editMethod();

    ClinicSession &m_session;
    PrescriptionOrders &m_orders;

    OrderRowArea *sbOpe;
    QList<THerbModFra *> arrAcu;
    QWidget *pnlUseway;
    QPlainTextEdit *mmoUseway;
    QLabel *lblPrice;
    QCheckBox *chk1;
    OrderSearchPanel *pnlSearch;

    QList<const CatalogueItem *> m_entries;
    int m_remembered = -1; // AcuModFra: the row whose item the next pick replaces
};
