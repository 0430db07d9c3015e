#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// A search typed key by key: it runs once the typing pauses, for the last text
// only, so that a word typed quickly asks the server once. Every text typed
// starts a new generation; an answer to an older generation came for a text
// the user has since replaced, and is dropped (isCurrent).
class DebouncedSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds Pause{200};

    explicit DebouncedSearch(QObject *parent = nullptr);

    // A keystroke: the search waits for a further pause, now for `text`.
    void type(const QString &text);
    // Runs the waiting search at once (Enter, or an action that needs its
    // answer); nothing when none waits.
    void flush();
    // Drops the waiting search; answers still on their way are stale from now on.
    void cancel();

    bool isWaiting() const { return m_timer.isActive(); }
    // Whether the answer to the search of `generation` is still wanted.
    bool isCurrent(quint64 generation) const { return generation == m_generation; }

Q_SIGNALS:
    void searchRequested(const QString &text, quint64 generation);

private:
    void run();

    QTimer m_timer;
    QString m_text;
    quint64 m_generation = 0;
};
