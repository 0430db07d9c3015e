// 证候卡片 (one syndrome of 方剂推荐) — renders `SyndromeCard`
#pragma once

#include <QList>
#include <QWidget>

struct SyndromeCard;
class ClickLabel;
class QLabel;

// One shown syndrome: its name with an explanation image, the score bar, the
// treatment method and up to three formula lines, each with a warning image
// and an arrow. "评分依据" unfolds why the syndrome scored so.
class TDiseaseItemFra : public QWidget
{
    Q_OBJECT
public:
    explicit TDiseaseItemFra(const QString &objectName, QWidget *parent = nullptr);

    void show(const SyndromeCard &card);
    // Empty and hidden.
    void clear();
    int syndromeId() const { return m_id; }

Q_SIGNALS:
    void formulaClicked(int line); // 1 to 3
    void tabooClicked(const QString &taboo);
    void helpClicked(int syndromeId);

private:
    struct Line
    {
        ClickLabel *panel;
        QLabel *name;
        ClickLabel *taboo;
        QLabel *arrow;
        QString warning;
    };

    int m_id = 0;
    QLabel *lblSyn;
    ClickLabel *imgHelp;
    QWidget *pnlPre1;
    QWidget *pnlPer;
    QLabel *lblTre;
    QList<Line> m_lines;
    QLabel *lblTypeTit;
    QLabel *lblType;
    ClickLabel *lblWhy;
    QLabel *pnlWhy;
};
