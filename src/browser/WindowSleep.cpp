/*
 * Decides which MDI browser windows nobody can see and lets them rest: area events schedule a
 * check, the check finds unseen windows, wakes the seen ones and times the unseen ones. Once a
 * window has been unseen long enough, its page is asked, asynchronously, whether it may freeze.
 * Later a frozen window may be discarded. A one-second tick keeps checking while an unseen window
 * is not yet discarded. The settings are read on each check.
 */
#include "browser/WindowSleep.h"

#include "browser/BrowserControl.h"
#include "browser/TChildWin1.h"
#include "settings/store/Settings.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegion>

namespace {

constexpr int TickMs = 1000;

TChildWin1 *windowOf(const QMdiSubWindow *sub)
{
    return qobject_cast<TChildWin1 *>(sub->widget());
}

} // namespace

WindowSleep::WindowSleep(QMdiArea *area, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_area(area)
    , m_settings(settings)
{
    m_clock.start();
    m_tick.setInterval(TickMs);
    connect(&m_tick, &QTimer::timeout, this, &WindowSleep::check);
    // Whatever may uncover a window is looked at before the next paint.
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &WindowSleep::check);
    // Activating a window can raise it above others, so a check follows.
    connect(m_area, &QMdiArea::subWindowActivated, &m_soon, qOverload<>(&QTimer::start));
    // Sub-windows are children of the viewport, so adding, closing, moving and stacking them all
    // show up here.
    m_area->viewport()->installEventFilter(this);
}

bool WindowSleep::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::ZOrderChange:
        m_soon.start();
        break;
    default:
        break;
    }
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}

QList<TChildWin1 *> WindowSleep::unseenWindows() const
{
    // What of the area is still open to the eye, going from the front window back.
    QRegion open;
    // A hidden area or minimised frame leaves the open region empty, so every window counts as
    // unseen.
    if (m_area->isVisible() && !m_area->window()->isMinimized())
        open = QRegion(m_area->viewport()->rect());
    QList<TChildWin1 *> unseen;
    const auto subs = m_area->subWindowList(QMdiArea::StackingOrder);
    // Stacking order lists the back window first; walking it in reverse subtracts each window's
    // rectangle from what lies behind it.
    for (auto sub = subs.crbegin(); sub != subs.crend(); ++sub) {
        const bool shown = (*sub)->isVisible() && !(*sub)->isMinimized();
        const QRect place = (*sub)->geometry();
        TChildWin1 *window = windowOf(*sub);
        // A window partly visible still intersects the open region and stays seen; only one wholly
        // covered, hidden or minimised is unseen.
        if (window && (!shown || !open.intersects(place)))
            unseen.append(window);
        if (shown)
            open -= place;
    }
    return unseen;
}

bool WindowSleep::isUnseen(const TChildWin1 *window) const
{
    return unseenWindows().contains(window);
}

void WindowSleep::check()
{
    const bool enabled = m_settings.boolOption(QLatin1String(EnabledOption), true);
    const QList<TChildWin1 *> unseen = enabled ? unseenWindows() : QList<TChildWin1 *>();
    const auto subs = m_area->subWindowList();
    const qint64 now = m_clock.elapsed();
    m_area->window()->installEventFilter(this); // the frame minimised hides them all
    // Windows seen again or closed are forgotten.
    QHash<const TChildWin1 *, qint64> since;
    for (QMdiSubWindow *sub : subs) {
        sub->installEventFilter(this); // once however often
        TChildWin1 *window = windowOf(sub);
        if (window && unseen.contains(window))
            since.insert(window, m_unseenSince.value(window, now));
        else if (window)
            window->control()->setRest(BrowserControl::Rest::Awake);
    }
    m_unseenSince = since;
    bool waiting = false;
    for (TChildWin1 *window : unseen) {
        rest(window, now - m_unseenSince.value(window), subs.size());
        // Discarded windows need no more ticks; a frozen or awake one still waits for its next
        // step.
        waiting = waiting || window->control()->rest() != BrowserControl::Rest::Discarded;
    }
    if (waiting)
        m_tick.start();
    else
        m_tick.stop();
}

void WindowSleep::rest(TChildWin1 *window, qint64 unseenFor, int windows)
{
    // A window whose page is already being asked is not asked twice.
    if (window->Tag == TChildWin1::ListRunTag || m_asking.contains(window))
        return;
    BrowserControl *control = window->control();
    if (control->rest() == BrowserControl::Rest::Awake) {
        if (unseenFor < m_freezeAfterMs)
            return;
        m_asking.insert(window);
        QPointer<WindowSleep> self(this);
        QPointer<TChildWin1> asked(window);
        // The guards make an answer that arrives after the window or this object is gone do
        // nothing.
        control->checkMayRest([self, asked](bool may) {
            if (self && asked)
                self->frozen(asked, may);
        });
    } else if (control->rest() == BrowserControl::Rest::Frozen) {
        const int after = discardAfterMs();
        // With the default of 10 minutes, a window frozen for 600000 ms is discarded when five or
        // more windows are open. Zero never discards.
        if (after > 0 && windows > DiscardAbove && unseenFor >= after)
            control->setRest(BrowserControl::Rest::Discarded);
    }
}

void WindowSleep::frozen(TChildWin1 *window, bool may)
{
    m_asking.remove(window);
    // The window may have come into sight while its page answered. A page that may not
    // rest yet is asked again after another wait; one that rests counts its time to be
    // discarded from now.
    if (may && isUnseen(window))
        window->control()->setRest(BrowserControl::Rest::Frozen);
    // Refused or not, the wait restarts, so a refused page is asked again only after another
    // freeze period.
    m_unseenSince.insert(window, m_clock.elapsed());
}

int WindowSleep::discardAfterMs() const
{
    // A negative set value means the settings option decides.
    if (m_discardAfterMs >= 0)
        return m_discardAfterMs;
    // Minutes become milliseconds: 10 gives 600000.
    return m_settings.intOption(QLatin1String(DiscardMinutesOption), DefaultDiscardMinutes) * 60 * 1000;
}
