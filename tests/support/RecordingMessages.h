#pragma once

#include "widgets/MessageService.h"

#include <QStringList>

// Records every message instead of showing it, and answers questions from a
// prepared list (Cancel when the list is empty). Installs itself for its lifetime.
class RecordingMessages : public MessageService
{
public:
    RecordingMessages() { messages::install(this); }
    ~RecordingMessages() override { messages::install(nullptr); }

    void showMessage(const QString &text) override { shown << text; }
    void showStandardMessage(const QString &text, const QString & = QString()) override { standard << text; }
    bool confirm(const QString &title, const QString &text) override
    {
        questions << title + QLatin1Char('|') + text;
        return !answers.isEmpty() && answers.takeFirst();
    }

    QStringList shown;     // the program's message box
    QStringList standard;  // the platform's dialog
    QStringList questions; // "title|text"
    QList<bool> answers;
};
