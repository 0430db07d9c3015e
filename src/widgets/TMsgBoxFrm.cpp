/*
 * Fills the base dialog's centre with a wrapped message over one button, and reuses the same
 * widgets for each message. showModal() sets the text and owner, then blocks in exec() until the
 * button, a key or the close image ends it.
 */
#include "widgets/TMsgBoxFrm.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TMsgBoxFrm::TMsgBoxFrm(QWidget *parent)
    : TBaseFrm(parent)
{
    setObjectName(QStringLiteral("TMsgBoxFrm"));
    setTitle(QStringLiteral("提示"));
    setFixedSize(435, 234);

    lblMsg = new QLabel(pnlBaseCenter);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setFont(look::screenFont(16));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);

    pnlViewMore = new ClickLabel(QStringLiteral("pnlViewMore"), QStringLiteral("确定"), pnlBaseCenter);
    look::setRole(pnlViewMore, look::Role::Button);
    pnlViewMore->setFixedSize(110, 38);
    connect(pnlViewMore, &ClickLabel::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(20, 10, 20, 20);
    // The message takes all spare height, which keeps the button at the bottom.
    layout->addWidget(lblMsg, 1);
    layout->addWidget(pnlViewMore, 0, Qt::AlignHCenter);
}

void TMsgBoxFrm::showModal(const QString &text, QWidget *owner)
{
    lblMsg->setText(text);
    setOwner(owner);
    // Centring moves the box and so sets this flag itself; left set, it would make the next
    // showEvent() skip the centring.
    setAttribute(Qt::WA_Moved, false); // centred on its owner each time
    exec();
}

QString TMsgBoxFrm::message() const { return lblMsg->text(); }

// The box has no push button for the dialog to find, so its one answer takes
// the keys a default button would.
void TMsgBoxFrm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        accept();
        return;
    default:
        // Other keys keep the dialog's usual handling, such as Escape rejecting it.
        TBaseFrm::keyPressEvent(event);
    }
}

void TMsgBoxFrm::showEvent(QShowEvent *event)
{
    TBaseFrm::showEvent(event);
    look::roundCorners(pnlViewMore, 5);
}
