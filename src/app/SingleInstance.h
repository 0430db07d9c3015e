#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running workstation per installation folder. The first start listens on
// a local socket named after the folder; a later start knocks on it, which asks
// the first to come to the front, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &installationDir, QObject *parent = nullptr);

    // True when a copy for this folder is running and was asked to come forward.
    bool handedToRunningCopy() const;
    // Takes the socket for this run (one left by a copy that crashed included).
    // False when it cannot be taken.
    bool listen();

    // The socket's name for a folder (the same for every spelling of its path).
    static QString socketName(const QString &installationDir);

Q_SIGNALS:
    // A later start asked this copy to come to the front.
    void activationRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
