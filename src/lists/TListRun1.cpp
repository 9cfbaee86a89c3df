/*
 * Runs a chosen web page list, either in a new browser window for each page or in one window
 * driven by OneWindowRun. Timer1 ticks from construction onward, and each tick while running calls
 * advance(). advance() shows the page at RunPosition among all lists sharing the run's name, then
 * moves on. In one window the shown and failed signals restart the timer or skip the page. During
 * a run an application-wide event filter turns keys and input in the run's window into steps or
 * pauses, and m_quiet resumes after a quiet time. The position reached and the options are written
 * to a state file so that resumeSavedRun can go on from it.
 */
#include "lists/TListRun1.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "browser/TChildWin1.h"
#include "lists/FullScreenRun.h"
#include "lists/ListChoiceBox.h"
#include "lists/store/ListStore.h"
#include "ui/ButtonPicture.h"
#include "ui/ColourScheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {

// The combo box index picks both the text shown here and the seconds in RunIntervals. The
// static_assert keeps the two tables the same length.
const char *const IntervalTexts[] = {
    "3 Seconds", "5 Seconds", "10 Seconds", "15 Seconds", "25 Seconds", "30 Seconds", "45 Seconds",
    "60 Seconds", "90 Seconds", "2 Minutes", "3 Minutes", "5 Minutes", "10 Minutes", "15 minutes"};
static_assert(std::size(IntervalTexts) == TListRun1::RunIntervals.size());

// A browser window closes with the sub-window of the workspace that holds it.
void closeBrowserWindow(TChildWin1 *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

} // namespace

TListRun1::TListRun1(KavimoFrame &frame, Settings &settings, ListStore &lists, OneWindowRun::ControlMaker addControl,
                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , CMBLIST(new ListChoiceBox(lists))
    , CMBINTV(new QComboBox)
    , Label1(new QLabel(QStringLiteral("Select Web Page List to Run")))
    , Label2(new QLabel(QStringLiteral(" - Running List - ")))
    , CHKNEWIN(new QCheckBox(QStringLiteral("Use New Window for New Page")))
    , CHKCONTRUN(new QCheckBox(QStringLiteral("Repeat when Finished")))
    , CHKHISTORY(new QCheckBox(QStringLiteral("Keep the run's pages out of the History")))
    , CHKRESUME(new QCheckBox(QStringLiteral("Resume this run when Kavimo starts")))
    , CHKFULL(new QCheckBox(QStringLiteral("Full screen")))
    , StateLabel(new QLabel)
    , PrevBtn(new QPushButton(QStringLiteral("Previous")))
    , PauseBtn(new QPushButton(QStringLiteral("Pause")))
    , NextBtn(new QPushButton(QStringLiteral("Next")))
    , OKBtn1(new QPushButton(QStringLiteral("Run")))
    , CancelBtn(new QPushButton(QStringLiteral("Close")))
    , HelpBtn(new QPushButton(QStringLiteral("Help")))
    , Timer1(new QTimer(this))
    , m_frame(frame)
    , m_settings(settings)
    , m_lists(lists)
    , m_oneWindow(new OneWindowRun(frame, std::move(addControl), this))
    , m_quiet(new QTimer(this))
    , m_stateTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("TListRun1"));
    setWindowTitle(QStringLiteral("Run Web Page List"));

    CMBLIST->setObjectName(QStringLiteral("CMBLIST"));
    CMBLIST->setToolTip(QStringLiteral("Select Web Page List to Run."));
    CMBINTV->setObjectName(QStringLiteral("CMBINTV"));
    CMBINTV->setToolTip(QStringLiteral("Select Time before next page is shown"));
    for (const char *text : IntervalTexts)
        CMBINTV->addItem(QLatin1String(text));
    CHKNEWIN->setObjectName(QStringLiteral("CHKNEWIN"));
    CHKNEWIN->setToolTip(QStringLiteral("Use a New Window for each Web Page on the List until end is reached"));
    CHKNEWIN->setChecked(true);
    CHKCONTRUN->setObjectName(QStringLiteral("CHKCONTRUN"));
    CHKCONTRUN->setToolTip(QStringLiteral("Repeat the List when end of list is reached"));
    CHKHISTORY->setObjectName(QStringLiteral("CHKHISTORY"));
    CHKHISTORY->setToolTip(QStringLiteral("A run that repeats all day would fill the History with its pages"));
    // Keeping pages out of the History is on unless the settings say otherwise. Each toggle is
    // stored in the settings and passed to the one-window runner.
    CHKHISTORY->setChecked(m_settings.boolOption(QLatin1String(KeepOutOfHistoryKey), true));
    connect(CHKHISTORY, &QCheckBox::toggled, this, [this](bool keepOut) {
        m_settings.setOption(QLatin1String(KeepOutOfHistoryKey), keepOut);
        m_oneWindow->setKeepsHistory(!keepOut);
    });
    CHKRESUME->setObjectName(QStringLiteral("CHKRESUME"));
    CHKRESUME->setToolTip(QStringLiteral("After a power cut or a restart the run goes on from the page it had reached"));
    CHKRESUME->setChecked(m_settings.boolOption(QLatin1String(ResumeKey), false));
    connect(CHKRESUME, &QCheckBox::toggled, this, [this](bool resume) {
        m_settings.setOption(QLatin1String(ResumeKey), resume);
        // The options are written when the program ends; a run on a wall may never see
        // that end, so its own file says it too.
        if (m_running)
            saveState(reachedPosition());
    });
    CHKFULL->setObjectName(QStringLiteral("CHKFULL"));
    CHKFULL->setToolTip(QStringLiteral("Show the pages of a run in one window alone on the screen (F11; Esc leaves)"));
    // Applies or drops the full-screen window at once, and during a run records the new choice in
    // the state file.
    connect(CHKFULL, &QCheckBox::toggled, this, [this] {
        followFullScreen();
        if (m_running)
            saveState(reachedPosition());
    });
    StateLabel->setObjectName(QStringLiteral("StateLabel"));
    StateLabel->setWordWrap(true);
    // Two lines high, so that a failure message below the state line fits.
    StateLabel->setMinimumHeight(StateLabel->fontMetrics().lineSpacing() * 2);
    PrevBtn->setObjectName(QStringLiteral("PrevBtn"));
    PrevBtn->setToolTip(QStringLiteral("Show the page before this one now (Left key in the run's window)"));
    PauseBtn->setObjectName(QStringLiteral("PauseBtn"));
    PauseBtn->setToolTip(QStringLiteral("Keep this page shown, or go on (Space in the run's window)"));
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    NextBtn->setToolTip(QStringLiteral("Show the next page now (Right key in the run's window)"));
    Label2->setObjectName(QStringLiteral("Label2"));
    OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
    OKBtn1->setToolTip(QStringLiteral("Run Web Page List"));
    OKBtn1->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setToolTip(QStringLiteral("Close Web Page List Run Window"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setToolTip(QStringLiteral("Help with Run Web Page List Window"));
    ButtonPicture::set(OKBtn1, m_settings.shippedFile(QStringLiteral("Bmps/Check.Bmp")));

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(CMBLIST, 1, 0, 1, 2);
    layout->addWidget(Label2, 2, 0);
    layout->addWidget(CMBINTV, 2, 1);
    layout->addWidget(CHKNEWIN, 3, 0, 1, 2);
    layout->addWidget(CHKCONTRUN, 4, 0, 1, 2);
    layout->addWidget(CHKHISTORY, 5, 0, 1, 2);
    auto *options = new QHBoxLayout;
    options->addWidget(CHKRESUME, 1);
    options->addWidget(CHKFULL);
    layout->addLayout(options, 6, 0, 1, 2);
    auto *steps = new QHBoxLayout;
    steps->addWidget(PrevBtn);
    steps->addWidget(PauseBtn);
    steps->addWidget(NextBtn);
    layout->addLayout(steps, 7, 0, 1, 2);
    layout->addWidget(StateLabel, 8, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons, 9, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    // The size is fixed at 341 by 201 or whatever the layout needs, if more.
    setFixedSize(QSize(341, 201).expandedTo(sizeHint()));

    connect(CMBLIST, &QComboBox::activated, this, &TListRun1::CMBLISTChange);
    connect(OKBtn1, &QPushButton::clicked, this, &TListRun1::OKBtn1Click);
    // Close only hides the dialog; Timer1 keeps ticking, so a run goes on while the dialog is
    // hidden.
    connect(CancelBtn, &QPushButton::clicked, this, &TListRun1::hide);
    connect(HelpBtn, &QPushButton::clicked, this, &TListRun1::HelpBtn1Click);

    connect(PrevBtn, &QPushButton::clicked, this, &TListRun1::previous);
    connect(PauseBtn, &QPushButton::clicked, this, &TListRun1::togglePause);
    connect(NextBtn, &QPushButton::clicked, this, &TListRun1::next);
    connect(m_oneWindow, &OneWindowRun::shown, this, &TListRun1::pageShown);
    connect(m_oneWindow, &OneWindowRun::failed, this, &TListRun1::pageFailed);
    // The history choice reaches the runner before any run starts, not only when the box is
    // toggled.
    m_oneWindow->setKeepsHistory(!CHKHISTORY->isChecked());
    // Single-shot: one quiet period after the last input, then resume.
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, &TListRun1::resume);
    // While running, the state label refreshes twice a second so that the countdown moves;
    // startRun starts this and stopRun stops it.
    m_stateTimer->setInterval(500);
    connect(m_stateTimer, &QTimer::timeout, this, &TListRun1::showState);

    Label2->hide();
    showState();
    m_running = false;
    CMBINTV->setCurrentIndex(0);
    // Timer1 is never stopped by stopRun. Its ticks do nothing while no run is going.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TListRun1::Timer1Timer);
    Timer1->start();
}

void TListRun1::showEvent(QShowEvent *event)
{
    // Shown by the program, not brought back by the window system.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TListRun1::FormShow()
{
    ColourScheme::paintDialog(*this, m_settings);
    // The entries follow the lists by themselves. During a run the dialog shows the list
    // that runs: reopening it to stop the run must not change what runs.
    if (m_running && !m_runList.isNull()) {
        CMBLIST->chooseList(m_runList);
        return;
    }
    // With no run going, the store's current list is preferred. Otherwise the entry last chosen is
    // used, but only when the combo box has nothing chosen.
    const int current = CMBLIST->entryOfListName(m_lists.currentList());
    if (current >= 0)
        CMBLIST->setCurrentIndex(current);
    else if (CMBLIST->currentIndex() < 0 && RunListChoice < CMBLIST->count())
        CMBLIST->setCurrentIndex(RunListChoice);
    // The chosen entry becomes the run list even when the user never touches the combo box.
    if (CMBLIST->count() > 0)
        CMBLISTChange();
}

void TListRun1::CMBLISTChange()
{
    // With nothing chosen, the run list and the remembered entry stay as they were.
    if (CMBLIST->chosenList() < 0)
        return;
    LoadRunList(CMBLIST->chosenName());
    RunListChoice = CMBLIST->chosenList();
}

void TListRun1::LoadRunList(const QString &name)
{
    // Only the name is kept. The pages are looked up again at every step, so list edits made
    // during a run take effect.
    m_runList = name;
}

QStringList TListRun1::runPages() const
{
    // Returns an empty list when no list was ever chosen. For example, "News" with 3 pages and
    // "news" with 2 give 5 pages, those of "News" first.
    QStringList pages;
    if (m_runList.isNull())
        return pages;
    // Lists of one name run as one, in list order.
    const QString wanted = m_runList.toUpper();
    for (const WebPageList &list : m_lists.lists()) {
        if (list.name.toUpper() == wanted)
            pages += list.pages;
    }
    return pages;
}

int TListRun1::secondsFor(int position) const
{
    const int own = ownSecondsFor(position);
    // qMax guards against index -1 from an empty combo box. For example, a page with no time of
    // its own and "10 Seconds" chosen gives 10.
    return own > 0 ? own : RunIntervals[qMax(0, CMBINTV->currentIndex())];
}

int TListRun1::ownSecondsFor(int position) const
{
    // For example, with "News" (3 pages), "Sport" (4 pages) and "news" (2 pages), position 4
    // passes the 3 pages of "News", skips "Sport", and reads page 1 of "news". A position past the
    // end gives 0.
    if (m_runList.isNull() || position < 0)
        return 0;
    // Lists of one name run as one: the position goes through them in list order.
    const QString wanted = m_runList.toUpper();
    for (int list = 0; list < m_lists.lists().size(); ++list) {
        const int pages = int(m_lists.lists().at(list).pages.size());
        if (m_lists.lists().at(list).name.toUpper() != wanted)
            continue;
        if (position < pages)
            return m_lists.pageSeconds(list, position);
        position -= pages;
    }
    return 0;
}

void TListRun1::CloseListRunWindow()
{
    // Only the first window with the list-run tag is closed.
    for (TChildWin1 *window : m_frame.browserWindows()) {
        if (window->Tag == TChildWin1::ListRunTag) {
            closeBrowserWindow(window);
            return;
        }
    }
}

void TListRun1::OKBtn1Click()
{
    if (m_running)
        stopRun();
    else
        startRun();
}

void TListRun1::startRun()
{
    // Clearing m_pageWindows forgets the windows of an earlier run, so the new run never closes
    // them. The load timeout setting is in seconds and is at least 1: a setting of 0 still gives
    // 1000 ms.
    ButtonPicture::set(OKBtn1, m_settings.shippedFile(QStringLiteral("Bmps/Stop.Bmp")));
    OKBtn1->setText(QStringLiteral("Stop"));
    m_running = true;
    Label2->show();
    m_pageWindows.clear();
    m_paused = false;
    m_failuresInARow = 0;
    m_failure.clear();
    m_oneWindow->end();
    m_oneWindow->setLoadTimeout(
        qMax(1, m_settings.intOption(QLatin1String(LoadTimeoutKey), OneWindowRun::DefaultLoadTimeoutMs / 1000)) * 1000);
    // Installed on the whole application so that input anywhere, including inside the run's
    // window, passes through eventFilter.
    qApp->installEventFilter(this);
    m_stateTimer->start();
    showState();
    // The timer keeps its interval and phase: the first page comes at its next tick.
}

void TListRun1::stopRun()
{
    ButtonPicture::set(OKBtn1, m_settings.shippedFile(QStringLiteral("Bmps/Check.Bmp")));
    OKBtn1->setText(QStringLiteral("Run"));
    m_running = false;
    Label2->hide();
    Label2->setText(QStringLiteral(" - Running List - "));
    // The position, timer interval and chosen interval all go back to their first values. Removing
    // the state file means a stopped run is never resumed at start.
    RunPosition = 0;
    Timer1->setInterval(RunIntervals[0] * 1000);
    CMBINTV->setCurrentIndex(0);
    delete m_fullScreen;
    m_oneWindow->end();
    m_paused = false;
    m_quiet->stop();
    m_stateTimer->stop();
    qApp->removeEventFilter(this);
    QFile::remove(statePath());
    showState();
}

void TListRun1::HelpBtn1Click()
{
    m_frame.ShowHelpPage(QStringLiteral("running_a_web_site_list.htm"));
}

void TListRun1::restartTimer(int ms)
{
    Timer1->setInterval(ms);
    // A timer stopped (by a test that ticks for it) stays stopped.
    if (Timer1->isActive())
        Timer1->start();
}

void TListRun1::Timer1Timer()
{
    if (!m_running || m_paused)
        return;
    // A page on its way gets its whole time once it is shown.
    if (!CHKNEWIN->isChecked() && m_oneWindow->isLoading())
        return;
    advance();
}

// advance() is the one step forward, used by the timer, Next, Previous, failures and resuming.
void TListRun1::advance()
{
    // A run whose list was deleted has nothing left to show.
    if (!m_runList.isNull() && m_lists.findList(m_runList) < 0) {
        stopRun();
        return;
    }
    const QStringList pages = runPages();
    // RunPosition moves past the page it shows, so in new-window mode the page on screen is
    // RunPosition - 1.
    if (RunPosition < pages.size()) {
        showPage(pages.at(RunPosition));
        const int own = ownSecondsFor(RunPosition);
        Label2->setText(own ? QStringLiteral(" - Running List - This Page %1 Seconds").arg(own)
                            : QStringLiteral(" - Running List - "));
        ++RunPosition;
        // In one window the time counts from the page's appearance.
        if (CHKNEWIN->isChecked())
            Timer1->setInterval(secondsFor(RunPosition - 1) * 1000);
    } else if (CHKCONTRUN->isChecked()) {
        // With Repeat off, the run stops after the last page.
        RunPosition = 0; // the first page follows at the next tick
    } else {
        stopRun();
    }
    showState();
}

void TListRun1::next()
{
    if (!m_running)
        return;
    // Any page still loading in the one window is dropped before the step.
    m_oneWindow->cancel();
    // At the end of the list a page is asked for, not the tick between passes.
    if (RunPosition >= runPages().size())
        RunPosition = 0;
    // Resuming first restarts the timer, so the page Next shows gets a full time.
    if (m_paused)
        resume();
    advance();
}

void TListRun1::previous()
{
    if (!m_running)
        return;
    const int count = int(runPages().size());
    if (count == 0)
        return;
    m_oneWindow->cancel();
    // Goes back one from the page on screen, wrapping round. For example, with 5 pages, shown 3
    // gives 2, and shown 0 (or -1 before any page) gives 4. advance() then shows that page.
    const int shown = CHKNEWIN->isChecked() ? RunPosition - 1 : m_oneWindow->shownPosition();
    RunPosition = shown <= 0 ? count - 1 : shown - 1;
    if (m_paused)
        resume();
    advance();
}

void TListRun1::togglePause()
{
    if (!m_running)
        return;
    if (m_paused) {
        resume();
        return;
    }
    // A pause by hand stops m_quiet, so it lasts until the user goes on; stateText tells the two
    // kinds of pause apart by that timer.
    m_paused = true;
    m_quiet->stop();
    showState();
}

void TListRun1::pauseForInput()
{
    if (!m_running)
        return;
    m_paused = true;
    // The quiet time is at least 1 second. Each further input restarts it, so the run waits until
    // input stops for that long.
    m_quiet->start(qMax(1, m_settings.intOption(QLatin1String(QuietTimeKey), DefaultQuietSeconds)) * 1000);
    showState();
}

void TListRun1::resume()
{
    // Stopped even when the run was not paused, so a resume by hand also ends a pending quiet
    // period.
    m_quiet->stop();
    if (!m_paused)
        return;
    m_paused = false;
    // The page shown gets its time again from now: someone was just reading it.
    const int shown = CHKNEWIN->isChecked() ? RunPosition - 1 : m_oneWindow->shownPosition();
    // qMax covers the case where nothing has been shown yet (-1), which then uses page 0's time.
    // restartTimer leaves a stopped timer stopped.
    restartTimer(secondsFor(qMax(0, shown)) * 1000);
    showState();
}

bool TListRun1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::Wheel
        && type != QEvent::MouseMove)
        return QDialog::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    TChildWin1 *window = m_oneWindow->window();
    const auto inside = [widget](QWidget *area) { return area && (widget == area || area->isAncestorOf(widget)); };
    // Only input inside the one-window run's window or the full-screen window counts; anything
    // else, or any input when no run is going, passes through untouched.
    if (!m_running || !widget || !(inside(window) || inside(m_fullScreen)))
        return QDialog::eventFilter(watched, event);
    if (type == QEvent::MouseMove) {
        // Moving the pointer only shows it.
        if (m_fullScreen)
            m_fullScreen->pointerMoved();
        return QDialog::eventFilter(watched, event);
    }
    if (type == QEvent::KeyPress) {
        // The handled keys return before pauseForInput, so Space pauses by hand rather than for a
        // quiet period. Escape is consumed only in full screen.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Right:
            next();
            return true;
        case Qt::Key_Left:
            previous();
            return true;
        case Qt::Key_Space:
            togglePause();
            return true;
        case Qt::Key_F11:
            CHKFULL->toggle();
            return true;
        case Qt::Key_Escape:
            if (m_fullScreen) {
                CHKFULL->setChecked(false);
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Someone reads or clicks: the page stays until they leave it alone.
    pauseForInput();
    return QDialog::eventFilter(watched, event);
}

void TListRun1::followFullScreen()
{
    TChildWin1 *window = m_oneWindow->window();
    // Full screen applies only in one-window mode during a run, once that window has shown a page.
    // In every other case any full-screen window is deleted.
    const bool wanted = CHKFULL->isChecked() && m_running && !CHKNEWIN->isChecked() && window
        && m_oneWindow->shownPosition() >= 0;
    if (!wanted) {
        delete m_fullScreen;
        return;
    }
    // Made once, and kept until the conditions stop holding.
    if (m_fullScreen)
        return;
    m_fullScreen = new FullScreenRun(window, window->window()->screen());
    // Leaving full screen leaves the run going.
    connect(m_fullScreen, &FullScreenRun::leaveRequested, CHKFULL, [this] { CHKFULL->setChecked(false); });
}

void TListRun1::showPage(const QString &address)
{
    if (address.trimmed().isEmpty())
        return; // a blank line of the list shows nothing; its tick passes
    if (!CHKNEWIN->isChecked()) {
        // In one window the load is handed to OneWindowRun; the timer waits for its shown or
        // failed signal.
        m_oneWindow->load(RunPosition, address, CMBLIST->currentText());
        return;
    }
    // A window per page, but once round the list is enough: from the second pass on, the
    // window that showed this position last time gives way to the new one.
    if (m_pageWindows.size() <= RunPosition)
        m_pageWindows.resize(RunPosition + 1);
    if (TChildWin1 *previous = m_pageWindows.at(RunPosition))
        closeBrowserWindow(previous);
    // State is saved at the position about to be shown, before the window opens.
    saveState(RunPosition);
    TChildWin1 *window = m_frame.OpenWebPage(address, OpenHow::ListRun);
    if (window)
        window->setKeepsHistory(!CHKHISTORY->isChecked());
    // Stored even when no window was opened; a null entry is skipped when the next pass closes
    // windows.
    m_pageWindows[RunPosition] = window;
}

void TListRun1::pageShown(int position)
{
    // A page that appears resets the failure count and message, and its time runs from now.
    saveState(position);
    followFullScreen();
    m_failuresInARow = 0;
    m_failure.clear();
    restartTimer(secondsFor(position) * 1000);
    showState();
}

void TListRun1::pageFailed(int position, const QString &address, const QString &reason)
{
    // Positions are shown counting from 1, so position 0 appears as "Page 1".
    m_failure = QStringLiteral("Page %1 was skipped: %2 (%3)").arg(position + 1).arg(address, reason);
    if (TChildWin1 *window = m_oneWindow->window())
        emit window->statusTextChanged(m_failure);
    showState();
    // Skipped at once, the page before staying; it is tried again next pass. When every
    // page failed in a row, the next try waits for the timer.
    if (++m_failuresInARow < runPages().size())
        advance();
}

QString TListRun1::stateText() const
{
    if (!m_running)
        return QString();
    const int count = int(runPages().size());
    const int shown = CHKNEWIN->isChecked() ? RunPosition - 1 : m_oneWindow->shownPosition();
    // For example, "Page 3 of 5, 7 s left". Before any page is shown, only the count appears, as
    // in "5 pages".
    QString text = shown >= 0 ? QStringLiteral("Page %1 of %2").arg(shown + 1).arg(count)
                              : QStringLiteral("%1 pages").arg(count);
    if (m_paused)
        text += m_quiet->isActive() ? QStringLiteral(", paused while the page is used") : QStringLiteral(", paused");
    else if (m_oneWindow->isLoading())
        text += QStringLiteral(", loading the next page");
    else if (Timer1->isActive())
        text += QStringLiteral(", %1 s left").arg((Timer1->remainingTime() + 999) / 1000);
    if (!m_failure.isEmpty())
        text += QLatin1Char('\n') + m_failure;
    return text;
}

void TListRun1::showState()
{
    StateLabel->setText(stateText());
    PrevBtn->setEnabled(m_running);
    NextBtn->setEnabled(m_running);
    PauseBtn->setEnabled(m_running);
    PauseBtn->setText(m_paused ? QStringLiteral("Go On") : QStringLiteral("Pause"));
}

int TListRun1::reachedPosition() const
{
    // The page on screen, never below 0, which is what the state file records.
    return qMax(0, CHKNEWIN->isChecked() ? RunPosition - 1 : m_oneWindow->shownPosition());
}

QString TListRun1::statePath() const
{
    return m_settings.ProgramFolder + QLatin1Char('/') + QLatin1String(StateFile);
}

void TListRun1::saveState(int position)
{
    // Written whole or not at all: the program may be killed at any moment on a wall.
    QSaveFile file(statePath());
    // QSaveFile replaces the file only on commit, so a failed write leaves the last state whole.
    // If the file cannot be opened, nothing is written.
    if (!file.open(QIODevice::WriteOnly))
        return;
    // One key=value line per setting, as readRunState parses them; booleans are written as 1 or 0.
    const QString text = QStringLiteral("List=%1\nPosition=%2\nNewWindow=%3\nRepeat=%4\nInterval=%5\nResume=%6\nFullScreen=%7\n")
                             .arg(m_runList)
                             .arg(position)
                             .arg(int(CHKNEWIN->isChecked()))
                             .arg(int(CHKCONTRUN->isChecked()))
                             .arg(CMBINTV->currentIndex())
                             .arg(int(CHKRESUME->isChecked()))
                             .arg(int(CHKFULL->isChecked()));
    file.write(text.toUtf8());
    file.commit();
}

namespace {

// The run's state as saveState wrote it: "key=value" lines.
QHash<QString, QString> readRunState(const QString &path)
{
    QHash<QString, QString> state;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return state;
    // Reads at most 64 KiB. Lines with no '=' or starting with one are skipped, a value keeps any
    // later '=', and a repeated key keeps its last value.
    for (const QString &line : QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            state.insert(line.left(equals), line.mid(equals + 1));
    }
    return state;
}

} // namespace

// Works from a folder alone, without a running dialog: a run resumes only when Resume is 1 and a
// list name is present.
bool TListRun1::savedRunResumes(const QString &folder)
{
    const QHash<QString, QString> state = readRunState(folder + QLatin1Char('/') + QLatin1String(StateFile));
    return state.value(QStringLiteral("Resume")) == QLatin1String("1") && !state.value(QStringLiteral("List")).isEmpty();
}

bool TListRun1::resumeSavedRun()
{
    // Refused during a run, when Resume is off, or when the list is no longer in the store or
    // cannot be chosen in the combo box.
    if (m_running)
        return false;
    const QHash<QString, QString> state = readRunState(statePath());
    if (state.value(QStringLiteral("Resume")) != QLatin1String("1"))
        return false;
    const QString list = state.value(QStringLiteral("List"));
    if (list.isEmpty() || m_lists.findList(list) < 0 || !CMBLIST->chooseList(list))
        return false;
    LoadRunList(list);
    CHKNEWIN->setChecked(state.value(QStringLiteral("NewWindow")) == QLatin1String("1"));
    CHKCONTRUN->setChecked(state.value(QStringLiteral("Repeat")) == QLatin1String("1"));
    CHKFULL->setChecked(state.value(QStringLiteral("FullScreen")) == QLatin1String("1"));
    const int interval = state.value(QStringLiteral("Interval")).toInt();
    // An interval index outside the combo box falls back to the first interval.
    CMBINTV->setCurrentIndex(interval >= 0 && interval < CMBINTV->count() ? interval : 0);
    startRun();
    const int position = state.value(QStringLiteral("Position")).toInt();
    // Checked against the resumed list's pages: a position past its end starts from the first
    // page.
    RunPosition = position >= 0 && position < runPages().size() ? position : 0;
    // Nobody is there to start it: the page it had reached comes at once.
    advance();
    return true;
}
