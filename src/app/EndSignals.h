#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// The system's requests to end (SIGTERM when the desktop logs out, SIGHUP, SIGINT from a
// terminal) end the program the way Exit does, so that its options and history are
// written: the handler only notes the signal, and end runs from the event loop.
class EndSignals : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(std::function<void()> end, QObject *parent = nullptr);
    // Hands the signals to the one made before, or back to the system with the last.
    ~EndSignals() override;

private:
    std::function<void()> m_end;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
