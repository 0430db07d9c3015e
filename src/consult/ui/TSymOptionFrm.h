// 选项页 (the option pages) — renders `OptionPageModel`
#pragma once

#include "consult/OptionPageModel.h"

#include <QList>
#include <QWidget>

class ClinicSession;
class ConsultationPresenter;
class FlowLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TSelSymFra;

// An option panel: the section titles (lblSelSymTitle1..) and option tiles
// (SelSymFra_1..) of one page or of a finding's follow-up options, in the
// scroll box cbSelSym, each block of tiles wrapping at the right edge. A tile
// is ticked while its finding is entered; a click toggles the finding
// (AddSelSym_1). The follow-up and picture images of a tile are reported.
class TSymOptionFrm : public QWidget
{
    Q_OBJECT
public:
    // A page of the main window, or the follow-up options (wider gaps).
    enum class Layout { Page, FollowUp };

    TSymOptionFrm(ClinicSession &session, ConsultationPresenter &presenter, Layout layout = Layout::Page,
                  QWidget *parent = nullptr);

    // The category of a page ("主诉", ...); empty for follow-up options.
    const QString &className() const { return m_className; }

    // Fills the panel with the options of a category, or of a finding's follow-ups.
    void GetSymptom(const QString &className);
    void GetSymptomHint(const QString &fid);

    const OptionPageModel &model() const { return m_model; }

Q_SIGNALS:
    // imgAdd1 of a tile: the follow-up options of its finding.
    void followUpRequested(const QString &name, const QString &id);
    // imgHelp of a tongue tile: its pictures.
    void pictureRequested(const QString &name);

private:
    void rebuild();
    void showTicks();
    QWidget *newBlock(const QString &title);

    ConsultationPresenter &m_presenter;
    OptionPageModel m_model;
    int m_gap;
    QString m_className;
    QScrollArea *cbSelSym;
    QWidget *m_content;
    QVBoxLayout *m_blocks;
    FlowLayout *m_flow = nullptr;     // the block being filled
    QList<QWidget *> m_blockWidgets;
    QList<QLabel *> arrLblSelSym;     // lblSelSymTitle1..
    QList<TSelSymFra *> ArrSelSym;    // SelSymFra_1.., one per option row
    QList<int> m_tileRows;            // the model row of each tile
};
