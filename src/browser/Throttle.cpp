/*
 * Runs the action at once on request and starts a single-shot interval; requests during the
 * interval only set a flag, and the interval's end runs one waiting request and starts again.
 */
#include "browser/Throttle.h"

Throttle::Throttle(int intervalMs, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
{
    m_interval.setSingleShot(true);
    m_interval.setInterval(intervalMs);
    connect(&m_interval, &QTimer::timeout, this, &Throttle::endInterval);
}

void Throttle::request()
{
    if (m_interval.isActive()) {
        // However many requests arrive in one interval, they make a single later run.
        m_waiting = true;
        return;
    }
    m_action();
    m_interval.start();
}

void Throttle::endInterval()
{
    m_interval.stop();
    if (!m_waiting)
        return;
    m_waiting = false;
    // What ran now opens the next interval.
    m_action();
    m_interval.start();
}
