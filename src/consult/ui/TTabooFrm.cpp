/*
 * Lists warning items in a read-only window that each call refills, moves to the right edge of the
 * primary screen and brings forward.
 */
#include "consult/ui/TTabooFrm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

TTabooFrm::TTabooFrm(QWidget *parent)
    : TBaseFrm(parent)
{
    setObjectName(QStringLiteral("TTabooFrm"));
    setTitle(QStringLiteral("用药注意事项"));
    setFixedSize(500, 300);
    edtTaboo = new QTextEdit(pnlBaseCenter);
    edtTaboo->setObjectName(QStringLiteral("edtTaboo"));
    edtTaboo->setReadOnly(true);
    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(edtTaboo);
}

void TTabooFrm::showWarnings(const QString &taboo)
{
    edtTaboo->clear();
    // Empty parts are dropped, so "a||b" gives two lines.
    for (const QString &item : taboo.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        edtTaboo->append(item);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().right() - width() - 5, y());
    show();
    raise();
}
