/*
 * Shows a list run's pages in one window by loading each into a spare control beneath the shown
 * one and swapping the two once the page has loaded and been painted. load() gives up any load on
 * its way, opens the window and its spare control when there are none, then navigates the spare.
 * finished() takes only the spare's reports and waits for its paint, after which raise() swaps the
 * controls, blanks the old one and emits shown(). A timeout, a refused address or a failed load
 * goes through fail(), which emits failed(). The m_loads counter lets late callbacks of loads
 * given up be told apart and dropped.
 */
#include "lists/OneWindowRun.h"

#include "browser/BrowserControl.h"
#include "browser/KavimoFrame.h"
#include "browser/SchemePolicy.h"
#include "browser/TChildWin1.h"

#include <QTimer>
#include <QUrl>

OneWindowRun::OneWindowRun(KavimoFrame &frame, ControlMaker addControl, QObject *parent)
    : QObject(parent)
    , m_frame(frame)
    , m_addControl(std::move(addControl))
    , m_timeout(new QTimer(this))
{
    m_timeout->setSingleShot(true);
    // The timer is single-shot and restarted per load; fail() ignores it when nothing is pending.
    // The seconds are whole: 30000 ms reads as 30, 1500 ms as 1.
    connect(m_timeout, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("no answer within %1 seconds").arg(m_timeoutMs / 1000));
    });
}

void OneWindowRun::setKeepsHistory(bool keeps)
{
    // Kept here too, so a window that openWindow() makes later gets the same setting.
    m_keepsHistory = keeps;
    if (m_window)
        m_window->setKeepsHistory(keeps);
}

void OneWindowRun::end()
{
    // The pending load is given up while the spare can still be reached to stop it; the QPointers
    // are then only cleared, so the window itself stays open.
    cancel();
    m_window = nullptr;
    m_spare = nullptr;
    m_shown = -1;
}

QString OneWindowRun::waitingPage(const QString &listName, const QString &address, const QString &reason)
{
    // An empty reason picks the plain notice. The address and the reason are escaped because both
    // go into the page's markup.
    const QString line = reason.isEmpty()
        ? QStringLiteral("Waiting for %1").arg(address.toHtmlEscaped())
        : QStringLiteral("Waiting for a page that loads: %1 could not be shown (%2)")
              .arg(address.toHtmlEscaped(), reason.toHtmlEscaped());
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
        "<body style=\"margin:0;height:100vh;display:flex;flex-direction:column;align-items:center;"
        "justify-content:center;background:#202124;color:#9aa0a6;font:16px sans-serif\">"
        "<div style=\"font-size:24px;color:#e8eaed\">%1</div><p>%2</p></body></html>")
                             .arg(listName.toHtmlEscaped(), line);
    // The whole page travels percent-encoded in a data: address, so the window needs no file or
    // server to show it.
    return QStringLiteral("data:text/html;charset=utf-8,") + QString::fromLatin1(QUrl::toPercentEncoding(html));
}

void OneWindowRun::openWindow(const QString &listName, const QString &address)
{
    // The window opens on the notice for the first address. When OpenWebPage gives null, nothing
    // else is set up and load() returns without starting.
    m_window = m_frame.OpenWebPage(waitingPage(listName, address, QString()), OpenHow::ListRun);
    if (!m_window)
        return;
    m_window->setKeepsHistory(m_keepsHistory);
    m_spare = m_addControl(m_window);
    // A new window has shown no page of the run yet, so the notice may still be replaced by
    // fail().
    m_shown = -1;
    // Both controls are wired to the same slots because they swap roles at every raise();
    // finished() then picks out whichever is the spare at that moment.
    connect(m_spare, &BrowserControl::loadFinished, this, &OneWindowRun::finished);
    connect(m_spare, &BrowserControl::addressRefused, this,
            [this] { fail(QStringLiteral("not an address Kavimo opens")); });
    // The shown control becomes the spare at the next switch: it reports then.
    connect(m_window->control(), &BrowserControl::loadFinished, this, &OneWindowRun::finished);
    connect(m_window->control(), &BrowserControl::addressRefused, this,
            [this] { fail(QStringLiteral("not an address Kavimo opens")); });
}

void OneWindowRun::load(int position, const QString &address, const QString &listName)
{
    // cancel() bumps m_loads first, so callbacks of the earlier load are stale before this load
    // takes its own number.
    cancel();
    m_listName = listName;
    if (!m_window || !m_spare)
        openWindow(listName, address);
    // After the user closes the window the QPointers read null, so the first check opens a new
    // one.
    if (!m_window || !m_spare)
        return;
    m_pending = position;
    m_pendingAddress = address;
    ++m_loads;
    m_timeout->start(m_timeoutMs);
    const QUrl url = SchemePolicy::addressOf(address);
    // A refused address is never navigated to. Its failure is posted with a delay of 0 so it
    // reaches the caller only after load() returns; the captured number drops it if a cancel or
    // another load came first.
    if (!url.isValid() || !SchemePolicy::allows(url)) {
        const quint64 load = m_loads;
        // Told after the caller has gone on, as a load that fails would be.
        QTimer::singleShot(0, this, [this, load] {
            if (load == m_loads && m_pending >= 0)
                fail(QStringLiteral("not an address Kavimo opens"));
        });
        return;
    }
    m_spare->navigate(url);
}

void OneWindowRun::cancel()
{
    // With no load pending, cancel() changes nothing, not even the counter.
    if (m_pending < 0)
        return;
    m_pending = -1;
    ++m_loads;
    m_timeout->stop();
    // Only the spare is stopped; the shown page keeps running.
    if (m_spare)
        m_spare->exec(BrowserControl::Command::Stop);
}

void OneWindowRun::finished(bool ok, const QString &error)
{
    // Only the control beneath loads for the run; the shown one reports its own page.
    if (sender() != m_spare.data() || m_pending < 0)
        return;
    if (!ok) {
        // An empty error text from the control gets a general reason.
        fail(error.isEmpty() ? QStringLiteral("it could not be loaded") : error);
        return;
    }
    // The paint callback may come after another load began or after this object is gone, hence the
    // load number and the QPointer.
    const quint64 load = m_loads;
    QPointer<OneWindowRun> self(this);
    m_spare->whenPainted([self, load] {
        if (self)
            self->raise(load);
    });
}

void OneWindowRun::raise(quint64 load)
{
    // The checks drop a paint that belongs to a load given up, or arrives after the window or
    // spare was closed.
    if (load != m_loads || m_pending < 0 || !m_window || !m_spare)
        return;
    m_timeout->stop();
    const int position = m_pending;
    m_pending = -1;
    // raiseControl() gives back the control shown until now, which becomes the spare. Example: A
    // shown and B spare; B loads position 3; after this, B is shown, A is the spare and m_shown is
    // 3.
    BrowserControl *before = m_window->raiseControl(m_spare);
    m_spare = before;
    m_shown = position;
    // The page gone from view stops running beneath; the next page replaces it anyway.
    m_spare->navigate(QUrl(QStringLiteral("about:blank")));
    emit shown(position);
}

void OneWindowRun::fail(const QString &reason)
{
    if (m_pending < 0)
        return;
    // Copied because cancel() resets m_pending, and the signal must still carry them.
    const int position = m_pending;
    const QString address = m_pendingAddress;
    cancel();
    // Before any page came the window says what it waits for, never the engine's
    // error page.
    if (m_shown < 0 && m_window)
        m_window->control()->navigate(QUrl(waitingPage(m_listName, address, reason)));
    // m_pending is already -1 here, so a slot may call load() again at once.
    emit failed(position, address, reason);
}
