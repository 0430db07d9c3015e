#include "rx/ui/OrderSearchPanel.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

OrderSearchPanel::OrderSearchPanel(const QString &listName, QSize size, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSearch"));
    look::setRole(this, look::Role::Panel);
    setFixedSize(size);

    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    look::setRole(edtSearch, look::Role::Field);
    edtSearch->setFixedHeight(28);
    pnlCloseSearch = new ClickLabel(QStringLiteral("pnlCloseSearch"), QStringLiteral("关闭"), this);
    look::setRole(pnlCloseSearch, look::Role::Button);
    pnlCloseSearch->setAlignment(Qt::AlignCenter);
    pnlCloseSearch->setFixedSize(50, 28);
    m_list = new QListWidget(this);
    m_list->setObjectName(listName);
    look::setRole(m_list, look::Role::WorkArea);

    auto *top = new QHBoxLayout;
    top->addWidget(edtSearch, 1);
    top->addWidget(pnlCloseSearch);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    hide();

    connect(edtSearch, &QLineEdit::textChanged, this, &OrderSearchPanel::searched);
    connect(pnlCloseSearch, &ClickLabel::clicked, this, &OrderSearchPanel::close);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { Q_EMIT picked(m_list->row(item)); });
    edtSearch->installEventFilter(this);
    m_list->installEventFilter(this);
}

void OrderSearchPanel::open(QPoint pos, const QString &text)
{
    move(pos);
    show();
    raise();
    edtSearch->setText(text);
    edtSearch->setFocus();
    edtSearch->end(false);
}

void OrderSearchPanel::close()
{
    hide();
    m_list->clear();
    QSignalBlocker blocker(edtSearch);
    edtSearch->clear();
    Q_EMIT closed();
}

void OrderSearchPanel::setEntries(const QStringList &captions, const QList<bool> &selectable)
{
    m_list->clear();
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto *item = new QListWidgetItem(captions[i], m_list);
        if (!selectable.value(i, true))
            item->setFlags(Qt::NoItemFlags);
    }
}

void OrderSearchPanel::focusList()
{
    m_list->setFocus();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QString OrderSearchPanel::text() const { return edtSearch->text(); }

int OrderSearchPanel::currentRow() const { return m_list->currentRow(); }

bool OrderSearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == edtSearch && (enter || key == Qt::Key_Down)) {
        focusList();
        return true;
    }
    if (watched == m_list && enter) {
        Q_EMIT picked(m_list->currentRow());
        return true;
    }
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
