#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class ClinicSession;
class ConsultationPresenter;
class THintOptionFrm;
class TSymOptionFrm;
class TTonguePicFrm;

// The option pages of the main window (one per category, made when first asked
// for), the follow-up window and the tongue picture window (each made on first
// use and kept). The pages' follow-up and picture images lead to those windows.
class OptionPanels : public QObject
{
    Q_OBJECT
public:
    // The floating windows are centred on owner.
    OptionPanels(ClinicSession &session, ConsultationPresenter &presenter, QWidget *owner);

    // The page of a category ("主诉", ...): filled when it is made; nullptr from page() before.
    TSymOptionFrm *page(const QString &className) const;
    TSymOptionFrm *createPage(const QString &className);

    // SelectOption: the follow-up options of a finding, reloaded at each opening.
    void openFollowUps(const QString &name, const QString &id);
    // The picture of a tongue finding.
    void openTonguePicture(const QString &name);

    THintOptionFrm *followUpWindow() const;
    TTonguePicFrm *pictureWindow() const;

private:
    ClinicSession &m_session;
    ConsultationPresenter &m_presenter;
    QWidget *m_owner;
    QHash<QString, QPointer<TSymOptionFrm>> m_pages;
    QPointer<THintOptionFrm> m_followUps;
    QPointer<TTonguePicFrm> m_picture;
};
