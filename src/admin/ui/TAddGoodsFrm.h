// 添加新物品 — renders `admin::NewItemEntry`
#pragma once

#include "admin/NewItemEntry.h"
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

private:
    QComboBox *combo(const QString &name, const QStringList &items);

    admin::NewItemEntry m_entry;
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
