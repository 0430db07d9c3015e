#pragma once

#include "widgets/MessageService.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class AppPaths;
class ConsultationPresenter;
class QWidget;
class Workstation;

// Where a shot function puts its pictures, and the waiting it needs while a
// window gets to the state worth showing.
class ShotSheet
{
public:
    explicit ShotSheet(QDir outDir) : m_outDir(std::move(outDir)) {}

    // Lays the widget out, paints it and writes outDir/name.png. False when it cannot be written.
    bool save(QWidget *widget, const QString &name);
    // A picture made otherwise.
    bool saveImage(const QImage &image, const QString &name);
    // The same at a window size.
    bool saveAt(QWidget *widget, const QSize &size, const QString &name);
    // Runs the event loop until `done` holds; false after the timeout.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000);

    const QStringList &written() const { return m_written; }

private:
    QDir m_outDir;
    QStringList m_written;
};

// One function per window (or group of windows); each returns false when it failed.
using ShotFunction = bool (*)(ShotSheet &sheet);

// Prints what the windows would tell the user instead of opening boxes; installed while it lives.
class PrintedMessages : public MessageService
{
public:
    PrintedMessages() { messages::install(this); }
    ~PrintedMessages() override { messages::install(nullptr); }
    void showMessage(const QString &text) override;
    void showStandardMessage(const QString &text, const QString & = QString()) override { showMessage(text); }
    bool confirm(const QString &title, const QString &text) override;
};

// An installation prepared the way the run command does: embedded server,
// knowledge built from kb/ and the demo clinic, by the cytool beside this
// program. The demo account (phone, password) as cytool reports it.
std::optional<QJsonObject> prepareInstallation(const AppPaths &paths);
// Logs the started workstation in with the demo account and waits for its data.
bool logInDemo(Workstation &workstation, const QJsonObject &demo);

// A workstation on a prepared installation in a temporary folder, logged in with
// the demo account, its data loaded, in the program's look; messages printed.
// With demoVisits, that many demo visits of demo patients are stored first.
class DemoWorkstation
{
public:
    explicit DemoWorkstation(int demoVisits = 0);
    ~DemoWorkstation();
    // False when the installation or the login failed (already printed).
    bool ready() const { return m_ready; }
    Workstation &workstation() { return *m_workstation; }

private:
    PrintedMessages m_messages;
    QTemporaryDir m_root;
    std::unique_ptr<Workstation> m_workstation;
    bool m_ready = false;
};

// Enters findings by name the way the finding search does; false when one is not offered.
bool enterFindings(ConsultationPresenter &presenter, const QStringList &names);

// The windows, each in its own source file.
bool shootUpdater(ShotSheet &sheet);
bool shootShell(ShotSheet &sheet);
bool shootConsultation(ShotSheet &sheet);
bool shootOptions(ShotSheet &sheet);
bool shootPrescriptions(ShotSheet &sheet);
bool shootEditor(ShotSheet &sheet);
bool shootPatients(ShotSheet &sheet);
bool shootPrinting(ShotSheet &sheet);
bool shootAdmin(ShotSheet &sheet);
bool shootRecords(ShotSheet &sheet);
