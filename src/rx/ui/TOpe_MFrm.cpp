/*
 * Lays out the therapy order as a row area, a method field and a bar with the amount, and keeps
 * them in step with the order. The row area and the search panel work on the order themselves;
 * this form adds the alerts of the rows, the method, the price and the tab caption. Changes come
 * in through render(), connected to the order's changed signal, and the user's edits go out
 * through editMethod() and the check box.
 */
#include "rx/ui/TOpe_MFrm.h"

#include "data/AppSettings.h"
#include "rx/PrescriptionOrders.h"
#include "rx/TherapyOrder.h"
#include "rx/ui/OrderBar.h"
#include "rx/ui/OrderRowArea.h"
#include "rx/ui/OrderSearchPanel.h"
#include "rx/ui/THerbModFra.h"
#include "session/ClinicSession.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString TabHint = QStringLiteral("理疗/针灸");

} // namespace

TOpe_MFrm::TOpe_MFrm(ClinicSession &session, PrescriptionOrders &orders, QWidget *parent)
    : OrderForm(parent)
    , m_session(session)
    , m_orders(orders)
{
    setObjectName(QStringLiteral("Ope_MFrm"));
    look::setRole(this, look::Role::WorkArea);

    // The search panel is made before the row area, which takes it as an argument.
    pnlSearch = new OrderSearchPanel(order(), QStringLiteral("lstOpe"), QSize(400, 200), this);
    sbOpe = new OrderRowArea(QStringLiteral("sbOpe"), order(), pnlSearch,
                             {QStringLiteral("AcuMod"), 4, 0, QStringLiteral("穴位名"), QStringLiteral("次数")}, this);

    pnlUseway = new QWidget(this);
    pnlUseway->setObjectName(QStringLiteral("pnlUseway"));
    look::setRole(pnlUseway, look::Role::WorkArea);
    auto *title = new QLabel(QStringLiteral("针灸操作方法"), pnlUseway);
    title->setFont(look::screenFont(14, true));
    mmoUseway = new QPlainTextEdit(pnlUseway);
    mmoUseway->setObjectName(QStringLiteral("mmoUseway"));
    look::setRole(mmoUseway, look::Role::Field);
    mmoUseway->setFixedHeight(48);
    auto *uwLayout = new QHBoxLayout(pnlUseway);
    uwLayout->setContentsMargins(10, 0, 10, 0);
    uwLayout->addWidget(title);
    uwLayout->addWidget(mmoUseway, 1);
    // The method field stays hidden until render() finds a method in the order.
    pnlUseway->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(sbOpe, 1);
    layout->addWidget(pnlUseway);
    layout->addWidget(buildBar());

    // The stored setting goes into the order first and the box is then ticked from the order.
    // buildBar() has to run before this, since it creates chk1. Ticking the box fires its toggled
    // handler, which writes the same choice back to order and settings.
    order().setSameCounts(m_session.settings().chk() == u"1");
    chk1->setChecked(order().sameCounts());

    connect(mmoUseway, &QPlainTextEdit::textChanged, this, &TOpe_MFrm::editMethod);
    connect(&order(), &TherapyOrder::changed, this, &TOpe_MFrm::render);
    render();
}

TherapyOrder &TOpe_MFrm::order() const { return m_orders.therapy(); }

QWidget *TOpe_MFrm::buildBar()
{
    chk1 = new QCheckBox(QStringLiteral("针灸时各穴位数量相同"));
    chk1->setObjectName(QStringLiteral("chk1"));
    auto *bar = new OrderBar(chk1, QMargins(10, 0, 10, 4), this);
    lblPrice = bar->price();
    connect(chk1, &QCheckBox::toggled, this, [this](bool checked) {
        // The choice takes effect in the order at once and is kept in the settings as "1" or "0",
        // the form in which the constructor reads it.
        order().setSameCounts(checked);
        m_session.settings().setChk(checked ? QStringLiteral("1") : QStringLiteral("0"));
    });
    return bar;
}

QString TOpe_MFrm::tabCaption() const
{
    // With three items the caption reads 理疗/针灸(3项).
    return QStringLiteral("%1(%2项)").arg(TabHint).arg(order().itemCount());
}

void TOpe_MFrm::render()
{
    const TherapyOrder &o = order();
    // The alert is set for refused rows and taken back for the others, so a corrected count loses
    // its outline at the next render.
    for (int i = 0; i < TherapyOrder::RowCount; ++i)
        sbOpe->row(i)->setAlert(o.countRefused(i));
    // The text is replaced only when it differs, because setPlainText() would throw the caret to
    // the start and drop the undo history while the user is typing. The blocker keeps the
    // replacement from coming back as a user's edit through editMethod().
    if (mmoUseway->toPlainText() != o.method()) {
        QSignalBlocker blocker(mmoUseway);
        mmoUseway->setPlainText(o.method());
    }
    pnlUseway->setVisible(!o.method().isEmpty());
    lblPrice->setText(QString::number(o.amountYuan()));
    Q_EMIT tabCaptionChanged(tabCaption());
}

void TOpe_MFrm::editMethod()
{
    // The order receives the cleaned text, and the field is rewritten only if cleaning changed
    // something, so ordinary typing leaves the caret alone.
    const QString text = mmoUseway->toPlainText();
    const QString clean = content::cleaned(text);
    if (clean != text) {
        {
            // The blocker prevents a nested call of this method, and its scope ends before the
            // message is shown, so that the field signals again by then. The caret is moved to the
            // end because setPlainText() puts it at the start.
            QSignalBlocker blocker(mmoUseway);
            mmoUseway->setPlainText(clean);
            mmoUseway->moveCursor(QTextCursor::End);
        }
        ShowMessage(content::cleanedMessage());
    }
    order().setMethod(clean);
}
