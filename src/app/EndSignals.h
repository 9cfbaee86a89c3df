#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// The system's requests to end (SIGTERM when the desktop logs out, SIGHUP, SIGINT from a
// terminal) end the program the way Exit does, so that its options and history are
// written: the handler only notes the signal, and end runs from the event loop.
// A program whose event loop does not come round still ends: graceSeconds after the
// signal, or at once on a second one. Made once start-up is over; until then the
// signals end the program at once, as the system does by default.
class EndSignals : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned DefaultGraceSeconds = 10;

    explicit EndSignals(std::function<void()> end, unsigned graceSeconds = DefaultGraceSeconds,
                        QObject *parent = nullptr);
    // Hands the signals to the one made before, or back to the system with the last.
    ~EndSignals() override;

private:
    std::function<void()> m_end;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
