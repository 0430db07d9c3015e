#pragma once

#include <QDir>
#include <QString>

#include <functional>

class QWidget;

// Where a shot function puts its pictures, and the waiting it needs while a
// window gets to the state worth showing.
class ShotSheet
{
public:
    explicit ShotSheet(QDir outDir) : m_outDir(std::move(outDir)) {}

    // Lays the widget out, paints it and writes outDir/name.png. False when it cannot be written.
    bool save(QWidget *widget, const QString &name);
    // Runs the event loop until `done` holds; false after the timeout.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000);

    const QStringList &written() const { return m_written; }

private:
    QDir m_outDir;
    QStringList m_written;
};

// One function per window (or group of windows); each returns false when it failed.
using ShotFunction = bool (*)(ShotSheet &sheet);

// The windows, each in its own source file.
bool shootUpdater(ShotSheet &sheet);
bool shootShell(ShotSheet &sheet);
