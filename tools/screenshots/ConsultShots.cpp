/*
 * Plays a consultation through the presenter and the main window and saves a picture at each
 * stage. The stages build on one another: the findings bring the cards, and the last picture
 * unfolds one of them. After a failure ok stays false and no more pictures are saved, though the
 * steps between them still run.
 */
#include "Shots.h"

#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "consult/ConsultationPresenter.h"
#include "session/ClinicSession.h"
#include "widgets/ClickLabel.h"

#include <QLineEdit>

// The consultation screen after the demo login with a patient and a textbook
// presentation of wind-cold entered: chips, formula groups and syndrome cards;
// the search popup while typing; a card's explanation unfolded.
bool shootConsultation(ShotSheet &sheet)
{
    DemoWorkstation demo;
    if (!demo.ready())
        return false;
    Workstation &workstation = demo.workstation();
    TMainWinFrm &main = workstation.mainWindow();
    ConsultationPresenter &presenter = workstation.consultation();
    workstation.session().setPatient({0, QStringLiteral("王五"), QStringLiteral("男"), QStringLiteral("34")});

    bool ok = enterFindings(presenter, {QStringLiteral("发热")});
    // 发热 is the only finding entered so far, so the first symptom is the right one to click.
    // Entering the others earlier would make this index uncertain.
    const QString fever = presenter.findings().area(analysis::Area::Symptom).value(0).id;
    presenter.clickFinding(analysis::Area::Symptom, fever, QStringLiteral("1"));
    ok = ok && enterFindings(presenter, {QStringLiteral("恶寒重发热轻"), QStringLiteral("无汗"), QStringLiteral("头痛"), QStringLiteral("身痛"),
                                 QStringLiteral("苔薄白"), QStringLiteral("脉浮紧")});
    ok = ok && !presenter.result().cards.isEmpty();
    ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("consult-main-1366x768"));
    ok = ok && sheet.saveAt(&main, QSize(1920, 1080), QStringLiteral("consult-main-1920x1080"));

    auto *search = main.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    search->setText(QStringLiteral("kk"));
    // setText does not emit textEdited, which Qt keeps for typing by the user, so it is sent by
    // hand.
    Q_EMIT search->textEdited(search->text());
    ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("consult-search-1366x768"));
    // Closes the search before the next picture, which is to show the cards.
    presenter.closeSearch();

    // If the label is missing or hidden, nothing is clicked and the picture is still taken.
    if (auto *why = main.findChild<QWidget *>(QStringLiteral("Syn1"))->findChild<ClickLabel *>(QStringLiteral("lblWhy"));
        why && why->isVisible())
        Q_EMIT why->clicked();
    ok = ok && sheet.saveAt(&main, QSize(1920, 1080), QStringLiteral("consult-explained-1920x1080"));
    return ok;
}
