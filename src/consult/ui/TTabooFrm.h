// 用药注意事项 — renders the warnings of `SyndromeCard` and `FormulaSlot`
#pragma once

#include "widgets/TBaseFrm.h"

class QTextEdit;

// "用药注意事项": the warnings of a formula, one per line, at the right edge of the screen.
class TTabooFrm : public TBaseFrm
{
    Q_OBJECT
public:
    explicit TTabooFrm(QWidget *parent = nullptr);

    // Shows the warning items (joined by "|").
    void showWarnings(const QString &taboo);

private:
    QTextEdit *edtTaboo;
};
