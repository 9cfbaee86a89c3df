#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

class QMdiArea;
class QMdiSubWindow;
class Settings;
class TChildWin1;

// Lets the browser windows nobody can see rest: a window minimised, covered by others
// or outside the visible part of the area for a few seconds is frozen, and after longer,
// while many windows are open, discarded. It wakes the moment any part of it could be
// seen again. A list run's window never rests, nor does a page that sounds, plays or is
// being typed into.
class WindowSleep : public QObject
{
    Q_OBJECT

public:
    // The option of the program's settings file: minutes a frozen window waits before it
    // is discarded (0: never).
    static constexpr const char *DiscardMinutesOption = "SleepDiscardMinutes";
    static constexpr int DefaultDiscardMinutes = 10;
    // The option that turns resting off (0) or on (1, the default).
    static constexpr const char *EnabledOption = "SleepingWindows";
    // Windows are discarded only while more than this many are open.
    static constexpr int DiscardAbove = 4;
    static constexpr int DefaultFreezeAfterMs = 5000;

    WindowSleep(QMdiArea *area, Settings &settings, QObject *parent = nullptr);

    // How long a window is unseen before it is frozen, and frozen before it is discarded
    // (a shorter wait for tests and benchmarks; the option otherwise).
    void setFreezeAfter(int ms) { m_freezeAfterMs = ms; }
    void setDiscardAfter(int ms) { m_discardAfterMs = ms; }

    // True when no part of window could be seen now.
    bool isUnseen(const TChildWin1 *window) const;
    // Looks at every window: wakes those that could be seen, lets rest those unseen long
    // enough. Runs by itself; tests may call it.
    void check();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<TChildWin1 *> unseenWindows() const;
    // Freezes window, or discards it, when it has been unseen (frozen) long enough.
    void rest(TChildWin1 *window, qint64 unseenFor, int windows);
    void frozen(TChildWin1 *window, bool may);
    int discardAfterMs() const;

    QMdiArea *m_area;
    Settings &m_settings;
    QTimer m_tick;
    QTimer m_soon;
    QElapsedTimer m_clock;
    // Since when each unseen window has been unseen, by the clock above.
    QHash<const TChildWin1 *, qint64> m_unseenSince;
    // The windows whose pages are being asked whether they may rest.
    QSet<const TChildWin1 *> m_asking;
    int m_freezeAfterMs = DefaultFreezeAfterMs;
    int m_discardAfterMs = -1;
};
