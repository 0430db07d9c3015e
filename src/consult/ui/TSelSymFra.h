// 症状标签 (an entered finding) — renders `analysis::Finding`
#pragma once

#include <QWidget>

class ClickLabel;

// A finding chip: the finding's name on a rounded shape, with optional images
// for its follow-up options and its tongue pictures, and a popup menu that
// removes it. The chip shows what it is given and reports what the user does;
// which findings are entered and which one is primary is decided by its owner.
class TSelSymFra : public QWidget
{
    Q_OBJECT
public:
    // A chip shows an entered finding and can be removed; a tile offers one
    // (an option or a hint) and shows whether it is entered.
    enum class Kind { Chip, Tile };

    explicit TSelSymFra(QWidget *parent = nullptr, Kind kind = Kind::Chip);

    void setName(const QString &name);
    QString name() const { return m_name; }
    // The primary finding stands out: a lighter shape and an orange name.
    void setPrimary(bool primary);
    bool isPrimary() const;
    // A tile whose finding is entered.
    void setTicked(bool ticked);
    bool isTicked() const;
    // The image imgAdd, for a finding with follow-up options.
    void setFollowUpShown(bool shown);
    // The image imgHelp, for a tongue finding with pictures.
    void setPicturesShown(bool shown);

Q_SIGNALS:
    void clicked();
    void removeRequested();
    void followUpRequested();
    void pictureRequested();

private:
    void setFollowUpHot(bool hot);

    QWidget *shp;
    ClickLabel *lblName;
    ClickLabel *imgAdd;
    ClickLabel *imgAdd1; // imgAdd while under the pointer
    ClickLabel *imgHelp;
    QWidget *pnlL;
    QString m_name;
};
