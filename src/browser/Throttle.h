#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Runs an action at once when asked, then at most once an interval: what is asked for
// meanwhile runs once, when the interval ends. A page that changes its title a thousand
// times a second so costs its window a few updates a second, and the last one still shows.
class Throttle : public QObject
{
    Q_OBJECT

public:
    Throttle(int intervalMs, std::function<void()> action, QObject *parent = nullptr);

    // Runs the action now, or at the end of the running interval.
    void request();
    // True while a request waits for the end of the interval.
    bool isWaiting() const { return m_waiting; }
    // Ends the running interval: a waiting request runs now.
    void endInterval();

private:
    QTimer m_interval;
    std::function<void()> m_action;
    bool m_waiting = false;
};
