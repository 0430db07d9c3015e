#pragma once

#include "widgets/TBaseFrm.h"

class ClickLabel;
class ClinicSession;
class QComboBox;
class QLineEdit;

// The dialog "添加新物品": a new herb, patent medicine or consumable for the
// clinic's price list, in use at once. It stays open after a save.
class TAddGoodsFrm : public TBaseFrm
{
    Q_OBJECT
public:
    explicit TAddGoodsFrm(ClinicSession &session, QWidget *parent = nullptr);

    void pnl14Click();

Q_SIGNALS:
    // A new item is stored.
    void itemAdded();

private:
    QComboBox *combo(const QString &name, const QStringList &items);

    ClinicSession &m_session;
    QLineEdit *edtName;
    QLineEdit *edtPrice;
    QLineEdit *edtSpec;
    QComboBox *cbbUseUnit;
    QComboBox *cbbSaleUint;
    QComboBox *cbbClass;
    QLineEdit *edtStock;
    QLineEdit *edtDosage;
    ClickLabel *pnl14;
};
