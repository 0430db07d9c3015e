// 组方 (one formula group of 方剂推荐) — renders `FormulaSlot`
#pragma once

#include "widgets/ClickLabel.h"

struct FormulaSlot;
class QLabel;

// One recommended formula group of the result panel: its name, a note such
// as "推荐", its score, a warning image and an arrow. A click anywhere but on
// the warning opens the group.
class TPreNameFrame : public ClickLabel
{
    Q_OBJECT
public:
    explicit TPreNameFrame(const QString &objectName, QWidget *parent = nullptr);

    void show(const FormulaSlot &slot);
    // Empty and hidden.
    void clear();
    const QString &taboo() const { return m_taboo; }

Q_SIGNALS:
    void tabooClicked(const QString &taboo);

private:
    QLabel *lblName;
    QLabel *lblHint;
    QLabel *lblScore;
    ClickLabel *imgTaboo;
    QLabel *imgCurr;
    QString m_taboo;
};
