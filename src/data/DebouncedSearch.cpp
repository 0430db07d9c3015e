/*
 * Restarts a single-shot timer on each text and emits the latest one with its generation.
 */
#include "data/DebouncedSearch.h"

DebouncedSearch::DebouncedSearch(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(Pause);
    connect(&m_timer, &QTimer::timeout, this, &DebouncedSearch::run);
}

void DebouncedSearch::type(const QString &text)
{
    m_text = text;
    ++m_generation;
    m_timer.start();
}

void DebouncedSearch::flush()
{
    if (m_timer.isActive())
        run();
}

void DebouncedSearch::cancel()
{
    m_timer.stop();
    ++m_generation;
}

void DebouncedSearch::run()
{
    // When flush gets here the timer is still running; stopping it prevents a second emission.
    m_timer.stop();
    Q_EMIT searchRequested(m_text, m_generation);
}
