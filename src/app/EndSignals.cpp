#include "app/EndSignals.h"

#include <QList>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

// Where the handler writes: the pipe of the newest EndSignals still alive.
std::atomic<int> g_writer{-1};
// Set by a signal until the event loop takes it up.
std::atomic<bool> g_pending{false};
std::atomic<unsigned> g_graceSeconds{EndSignals::DefaultGraceSeconds};
// Those alive, oldest first; only touched from the user-interface thread.
QList<const EndSignals *> g_alive;

// Only async-signal-safe calls here.
extern "C" void noteSignal(int number)
{
    if (g_pending.exchange(true)) {
        // The event loop has not come round since the first one: it is stuck, and the
        // user or the desktop asks again.
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    const int saved = errno;
    // Should the event loop not come round at all, the default action of SIGALRM ends
    // the program.
    ::alarm(g_graceSeconds.load());
    const char byte = 1;
    const ssize_t written = ::write(g_writer.load(), &byte, 1);
    (void)written;
    errno = saved;
}

} // namespace

EndSignals::EndSignals(std::function<void()> end, unsigned graceSeconds, QObject *parent)
    : QObject(parent)
    , m_end(std::move(end))
{
    g_graceSeconds.store(graceSeconds);
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the program still runs; these signals then end it at once
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
        }
        ::alarm(0);
        g_pending.store(false);
        if (m_end)
            m_end();
    });
    g_alive << this;
    g_writer.store(m_pipe[1]);
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : Signals)
        ::sigaction(signal, &action, nullptr);
}

EndSignals::~EndSignals()
{
    if (m_pipe[1] < 0)
        return;
    g_alive.removeOne(this);
    g_writer.store(g_alive.isEmpty() ? -1 : g_alive.constLast()->m_pipe[1]);
    if (g_alive.isEmpty()) {
        for (int signal : Signals)
            std::signal(signal, SIG_DFL);
    }
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}
