// 方剂推荐 — renders `ConsultationPresenter` (its `AnalysisView`)
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class ConsultationPresenter;
class QLabel;
class TDiseaseItemFra;
class TPreNameFrame;
class TTabooFrm;

// "方剂推荐": the result of the last analysis beside the consultation screen.
// "组方/名医方" holds the recommended formula groups Pre1..Pre5, "经方/时方"
// the syndrome cards Syn1..Syn5. Clicks go to the presenter.
class TSynFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TSynFrm(ConsultationPresenter &presenter, QWidget *parent = nullptr);

    // ClearResult.
    void ClearResult();

Q_SIGNALS:
    // A card's help image: the explanation page of its syndrome ("/syn/ID.html").
    void explanationRequested(const QString &page);

private:
    void showResult();
    void showWarnings(const QString &taboo);

    ConsultationPresenter &m_presenter;
    QLabel *pnlSynAITit;
    QWidget *pnlSynAll;
    QLabel *lblEmpty;
    QWidget *gbPreGrp;
    QLabel *lblSynTit;
    QList<TPreNameFrame *> ArrPre;
    QList<TDiseaseItemFra *> arrSyn;
    QPointer<TTabooFrm> m_taboo;
};
