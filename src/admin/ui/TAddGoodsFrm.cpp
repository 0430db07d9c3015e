/*
 * Collects the fields of a new item and hands them to NewItemEntry, which does the saving. The
 * dialog itself checks nothing: messages come back through the entry's notice signal, and the
 * entry can also put a name into the name box. The order in which the constructor adds the rows is
 * the order on the screen.
 */
#include "admin/ui/TAddGoodsFrm.h"

#include "widgets/ClickLabel.h"
#include "widgets/FormRows.h"
#include "widgets/MessageService.h"

#include <QComboBox>
#include <QLineEdit>

TAddGoodsFrm::TAddGoodsFrm(ClinicSession &session, QWidget *parent)
    : TBaseFrm(parent)
    , m_entry(session)
{
    setObjectName(QStringLiteral("TAddGoodsFrm"));
    setTitle(QStringLiteral("添加新物品"));
    setFixedSize(654, 444);

    FormRows rows(pnlBaseCenter);
    edtName = rows.addEdit(QStringLiteral("edtName"), QStringLiteral("物品名称"));
    edtPrice = rows.addEdit(QStringLiteral("edtPrice"), QStringLiteral("售价"));
    edtSpec = rows.addEdit(QStringLiteral("edtSpec"), QStringLiteral("规格"));
    cbbUseUnit = combo(QStringLiteral("cbbUseUnit"), {"g", "片", "粒", "袋", "瓶", "支"});
    rows.addRow(QStringLiteral("使用单位"), cbbUseUnit);
    cbbSaleUint = combo(QStringLiteral("cbbSaleUint"), {"盒", "瓶", "支", "袋", "g"});
    // A sale unit missing from the list can be typed in; the use unit can only be picked.
    cbbSaleUint->setEditable(true);
    rows.addRow(QStringLiteral("销售单位"), cbbSaleUint);
    // The order matters: the position in this list plus one is the class number that gets saved.
    cbbClass = combo(QStringLiteral("cbbClass"), {"中药", "成药", "耗材"});
    rows.addRow(QStringLiteral("分类"), cbbClass);
    edtStock = rows.addEdit(QStringLiteral("edtStock"), QStringLiteral("库存"));
    edtStock->setText(QStringLiteral("0"));
    edtDosage = rows.addEdit(QStringLiteral("edtDosage"), QStringLiteral("常规剂量"));
    pnl14 = rows.addButton(QStringLiteral("pnl14"), QStringLiteral("保存"));
    connect(pnl14, &ClickLabel::clicked, this, &TAddGoodsFrm::pnl14Click);
    connect(&m_entry, &admin::NewItemEntry::nameShown, edtName, &QLineEdit::setText);
    connect(&m_entry, &admin::NewItemEntry::notice, this, &ShowMessage);
}

QComboBox *TAddGoodsFrm::combo(const QString &name, const QStringList &items)
{
    auto *box = new QComboBox(pnlBaseCenter);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

void TAddGoodsFrm::pnl14Click()
{
    // The values are matched by position, so their order must stay that of the structure save()
    // takes. The class goes over as a number from 1: 中药 is 1, 成药 is 2 and 耗材 is 3.
    m_entry.save({edtName->text(), edtPrice->text(), edtSpec->text(), cbbUseUnit->currentText(), cbbSaleUint->currentText(),
                  cbbClass->currentIndex() + 1, edtStock->text(), edtDosage->text()});
}
