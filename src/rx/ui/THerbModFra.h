// 处方的一行 (one herb or item of an order) — renders a row of `OrderModel`
#pragma once

#include "catalogue/Money.h"

#include <QWidget>

class ClickLabel;
class QLabel;
class QLineEdit;

// One herb row of a prescription pad: the herb's name, its dose and unit, and a
// delete image on the unit while the pointer is over a named row. The row shows
// what its pad gives it and reports edits and the delete click; the pad decides
// what they mean.
class THerbModFra : public QWidget
{
    Q_OBJECT
public:
    explicit THerbModFra(QWidget *parent = nullptr);

    // Catalogue id of the herb; empty on an empty row.
    void setHerbId(const QString &id) { m_herbId = id; }
    QString herbId() const { return m_herbId; }
    // The tag of the order the row belongs to (1 and 2 for the two pads).
    void setOrderTag(int tag) { m_orderTag = tag; }
    int orderTag() const { return m_orderTag; }
    void setPrice(Money price) { m_price = price; }
    Money price() const { return m_price; }

    void setName(const QString &name);
    QString name() const;
    void setDose(const QString &dose);
    QString dose() const;
    void setUnit(const QString &unit);
    QString unit() const;
    // The name and dose hints ("输入中药名", "剂量" on a pad's first row).
    void setHints(const QString &name, const QString &dose);

    // In an order the name box does not take typing: a typed character opens
    // the order's search (typedForSearch), Down and Enter go to its list,
    // Escape closes it, and Backspace or Delete empties the row (deleteClicked).
    void setTypingOpensSearch(bool opens) { m_typingOpensSearch = opens; }
    // The dose box takes only a number with at most this many decimals (0: a whole number).
    void setDoseDecimals(int decimals);
    // A short mark beside the name, with its explanation as tool tip; empty hides it.
    void setMark(const QString &mark, const QString &explanation = {});
    QString mark() const;
    // A safety warning concerns the row: its boxes are outlined.
    void setAlert(bool alert);
    bool isAlert() const;
    // Focus on the name box, caret at the end.
    void focusName();

    // Empties name, dose and herb id; the unit and the price stay.
    void Clear();

Q_SIGNALS:
    // Typed by the user (not by setName or setDose).
    void nameEdited(const QString &name);
    void doseEdited(const QString &dose);
    void deleteClicked();
    void typedForSearch(const QString &text);
    void listRequested();
    void searchClosed();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateDeleteImage();

    QWidget *pnlHerbName;
    QLineEdit *edtName;
    QWidget *pnlDosage;
    QLineEdit *edtDosage;
    QLabel *lblUnit;
    ClickLabel *imgDel;
    QLabel *lblMark;

    QString m_herbId;
    int m_orderTag = 0;
    Money m_price;
    bool m_pointerOver = false;
    bool m_typingOpensSearch = false;
};
