/*
 * A browser window inside the frame's MDI area. It builds its toolbar from a table of button specs
 * and stacks one or more browser controls in its page area. It relays what the shown control
 * reports (title, loads, history, refusals, permission requests) to the frame through signals.
 * followControl wires up the shown control, and raiseControl swaps in a control loaded beneath and
 * wires that one up instead. Title and status changes pass through throttles. The find and
 * permission bars are made on first use. The first show navigates to the opening address unless
 * saved history was restored or the page comes from its opener.
 */
#include "browser/TChildWin1.h"

#include "settings/store/Settings.h"
#include "browser/BrowserControl.h"
#include "browser/FindBar.h"
#include "browser/KavimoFrame.h"
#include "browser/PermissionBar.h"
#include "browser/SchemePolicy.h"
#include "browser/SitePermissions.h"
#include "browser/Throttle.h"
#include "browser/WindowToolbar.h"
#include "common/FileNames.h"
#include "common/Prompter.h"
#include "common/WinColor.h"
#include "ui/ButtonPicture.h"
#include "ui/ColourScheme.h"
#include "ui/ShownText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One toolbar button: the action's object name, its text and tooltip, and the style icon used when
// no picture is given or the picture yields no icon. click is the member run when the action is
// triggered; a null click leaves the action disabled.
struct ButtonSpec
{
    const char *name;
    const char *caption;
    const char *hint;
    QStyle::StandardPixmap icon;
    const char *picture; // a picture of Bmps/ used instead of the style's icon
    void (TChildWin1::*click)();
};

// The order here is the toolbar's order. updateCommands finds four of these by their name field,
// so those names must stay as they are.
const ButtonSpec kButtons[] = {
    {"BackBtn", "Back", "Go To Previous Page", QStyle::SP_ArrowBack, nullptr, &TChildWin1::BackBtnClick},
    {"FwrdBtn", "Next", "Next Page", QStyle::SP_ArrowForward, nullptr, &TChildWin1::FwrdBtnClick},
    {"StopBtn", "Stop", "Stop Loading Document", QStyle::SP_BrowserStop, "Stop.Bmp", &TChildWin1::StopBtnClick},
    {"HomeBtn", "Home", "Go to Home Page", QStyle::SP_DirHomeIcon, nullptr, &TChildWin1::HomeBtnClick},
    {"RefreshBtn", "Refresh", "Reload Document", QStyle::SP_BrowserReload, nullptr, &TChildWin1::RefreshBtnClick},
    {"SearchBtn", "Find", "Find Web Pages", QStyle::SP_FileDialogContentsView, "search16_h.bmp", &TChildWin1::SearchBtnClick},
    {"SaveBtn", "Save", "Save Document to Disk", QStyle::SP_DialogSaveButton, nullptr, &TChildWin1::SaveBtnClick},
    {"PrintBtn", "Print", "Print Document", QStyle::SP_FileDialogDetailedView, nullptr, &TChildWin1::PrintBtnClick},
    {"CaptureBtn", "Capture", "Capture Web Page to a Picture (JPeg) File", QStyle::SP_DesktopIcon, nullptr, &TChildWin1::CaptureBtnClick},
    {"PropTBtn", "Properties", "View Document Properties", QStyle::SP_FileDialogInfoView, nullptr, &TChildWin1::PropTBtnClick},
    {"HelpBtn", "Help", "Help with Browser Window", QStyle::SP_DialogHelpButton, nullptr, &TChildWin1::HelpBtnClick},
};

} // namespace

TChildWin1::TChildWin1(KavimoFrame &frame, Settings &settings, Prompter &prompter, BrowserControl *control,
                       const QString &address, bool openedByPage, SitePermissions *answers, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_control(control)
    , m_controls(new QWidget(this))
    , m_toolbar(new WindowToolbar(this))
    , m_progress(new QProgressBar(this))
    , m_notice(new QLabel(this))
    , m_answers(answers)
    , m_titleUpdates(new Throttle(PageUpdateIntervalMs, [this] { TitleChange(); }, this))
    , m_statusUpdates(new Throttle(PageUpdateIntervalMs, [this] { emit statusTextChanged(statusText()); }, this))
    , m_caption(address)
    , m_openAddress(address)
    , m_openedByPage(openedByPage)
{
    setWindowCaption(m_caption);
    setAutoFillBackground(true);
    for (const ButtonSpec &spec : kButtons) {
        auto *command = new QAction(QLatin1String(spec.caption), this);
        command->setObjectName(QLatin1String(spec.name));
        command->setToolTip(QLatin1String(spec.hint));
        // Pictures are looked up among the shipped files under Bmps/; if a picture yields a null
        // icon, the style's standard icon is used instead.
        const QString picture = spec.picture
            ? m_settings.shippedFile(QLatin1String("Bmps/") + QLatin1String(spec.picture))
            : QString();
        const QIcon icon = spec.picture ? ButtonPicture::icon(picture) : QIcon();
        command->setIcon(icon.isNull() ? style()->standardIcon(spec.icon) : icon);
        if (spec.click)
            connect(command, &QAction::triggered, this, spec.click);
        else
            command->setEnabled(false);
        m_toolbar->addCommand(command);
    }

    // A thin bar under the toolbar while a page loads.
    m_progress->setObjectName(QStringLiteral("LoadProgress"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    m_progress->setRange(0, 100);
    m_progress->hide();
    m_notice->setObjectName(QStringLiteral("Notice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(6, 3, 6, 3);
    m_notice->setStyleSheet(QStringLiteral("background: #fff4c2; color: #3d3000;"));
    m_notice->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_progress);
    layout->addWidget(m_notice);
    // StackAll keeps every control shown, not only the current one, so a control put beneath is
    // still drawn while it loads; the current widget only decides which control is on top.
    auto *stack = new QStackedLayout(m_controls);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(m_control);
    layout->addWidget(m_controls, 1);
    // This runs last because it sets the focus proxy and calls updateCommands, which needs the
    // actions made above.
    followControl();
}

void TChildWin1::followControl()
{
    setFocusProxy(m_control);

    connect(m_control, &BrowserControl::titleChanged, m_titleUpdates, &Throttle::request);
    connect(m_control, &BrowserControl::navigateComplete, this, &TChildWin1::NavigateComplete);
    connect(m_control, &BrowserControl::documentComplete, this, &TChildWin1::DocumentComplete);
    connect(m_control, &BrowserControl::historyChanged, this, &TChildWin1::updateCommands);
    // Each start or end of a load resets the bar to 0, so a new load never begins at the last
    // one's value. A starting load hides the notice, which is how the next page takes the notice
    // away.
    connect(m_control, &BrowserControl::loadingChanged, this, [this](bool loading) {
        m_progress->setValue(0);
        m_progress->setVisible(loading);
        if (loading)
            m_notice->hide();
        updateCommands();
    });
    connect(m_control, &BrowserControl::loadProgress, m_progress, &QProgressBar::setValue);
    // A window opened for a file to keep has nothing to show: it goes, the download stays.
    connect(m_control, &BrowserControl::downloadInsteadOfPage, this, [this] {
        // Only a window that never got a page closes; one already showing a page stays open. The
        // close is queued so that it runs after the control's signal has been handled, not during
        // it.
        auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (sub && !m_hasPage)
            QMetaObject::invokeMethod(sub, &QWidget::close, Qt::QueuedConnection);
    });
    connect(m_control, &BrowserControl::addressRefused, this, [this](const QUrl &address) {
        m_prompter.error(SchemePolicy::refusal(address.toString()));
    });
    // permissionBar() makes the bar on the first request.
    connect(m_control, &BrowserControl::permissionRequested, this,
            [this](const QUrl &site, BrowserControl::Permission permission) { permissionBar()->ask(site, permission); });
    updateCommands();
}

void TChildWin1::stackControl(BrowserControl *control)
{
    // The cast relies on m_controls keeping the QStackedLayout made in the constructor.
    auto *stack = static_cast<QStackedLayout *>(m_controls->layout());
    stack->addWidget(control);
    // The shown control stays current and on top, and lower() puts the new one under it; show()
    // keeps the new one drawn while it loads unseen.
    stack->setCurrentWidget(m_control);
    control->lower();
    control->show();
}

BrowserControl *TChildWin1::raiseControl(BrowserControl *control)
{
    BrowserControl *before = m_control;
    if (control == before)
        return before;
    // Removes every connection followControl made from the old control, to this window, the title
    // throttle and the progress bar, so it no longer drives this window while it is beneath.
    disconnect(before, nullptr, this, nullptr);
    disconnect(before, nullptr, m_titleUpdates, nullptr);
    disconnect(before, nullptr, m_progress, nullptr);
    // Read before the swap, so the new control takes focus only when the user was in the old one.
    const bool hadFocus = before->hasFocus() || before->isAncestorOf(QApplication::focusWidget());
    m_control = control;
    static_cast<QStackedLayout *>(m_controls->layout())->setCurrentWidget(control);
    before->lower();
    setFocusProxy(control);
    if (hadFocus)
        control->setFocus();
    // The old control's load state is gone; the new control's next loadingChanged shows the bar
    // again.
    m_progress->hide();
    followControl();
    // Its page arrived while it was beneath: the window takes it up as if it had just
    // come.
    if (!control->locationURL().isEmpty()) {
        NavigateComplete();
        DocumentComplete();
    }
    return before;
}

void TChildWin1::restorePageArea()
{
    auto *box = static_cast<QVBoxLayout *>(layout());
    // The page area is already in the layout, so a second call does nothing.
    if (box->indexOf(m_controls) >= 0)
        return;
    // Beneath the bars that follow the page (permissions above, find below).
    const int findBar = m_findBar ? box->indexOf(m_findBar) : -1;
    // For example, with toolbar 0, progress 1, notice 2, permission bar 3 and find bar 4, the area
    // goes in at 4 and the find bar moves to 5. Without a find bar, the area is appended.
    box->insertWidget(findBar >= 0 ? findBar : box->count(), m_controls, 1);
    m_controls->show();
}

QToolButton *TChildWin1::button(const QString &name) const
{
    return m_toolbar->findChild<QToolButton *>(name);
}

FindBar *TChildWin1::findBar()
{
    // Made when first asked for: most windows never search their page.
    if (!m_findBar) {
        // The bar is given the control shown at this moment, and it is appended below the page
        // area.
        m_findBar = new FindBar(m_control, this);
        static_cast<QVBoxLayout *>(layout())->addWidget(m_findBar);
    }
    return m_findBar;
}

PermissionBar *TChildWin1::permissionBar()
{
    // Made when a page first asks: most pages never do.
    if (!m_permissionBar) {
        // Without shared answers the window makes its own, a child of the window, so they last
        // only as long as it does.
        if (!m_answers)
            m_answers = new SitePermissions(this);
        m_permissionBar = new PermissionBar(m_control, *m_answers, this);
        m_permissionBar->paintColours(m_settings);
        auto *box = static_cast<QVBoxLayout *>(layout());
        // Inserted just above the page area, so it sits under the notice.
        box->insertWidget(box->indexOf(m_controls), m_permissionBar);
    }
    return m_permissionBar;
}

void TChildWin1::showPageUpdates()
{
    m_titleUpdates->endInterval();
    m_statusUpdates->endInterval();
}

QAction *TChildWin1::command(const QString &name) const
{
    // Direct children only: the actions are created with this window as parent.
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TChildWin1::updateCommands()
{
    // Back and Next only where there is a page to go to; Stop only while loading, and
    // Refresh when there is nothing loading to stop.
    command(QStringLiteral("BackBtn"))->setEnabled(m_control->canGoBack());
    command(QStringLiteral("FwrdBtn"))->setEnabled(m_control->canGoForward());
    command(QStringLiteral("StopBtn"))->setEnabled(m_control->isLoading());
    command(QStringLiteral("RefreshBtn"))->setEnabled(!m_control->isLoading());
}

void TChildWin1::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->show();
}

QString TChildWin1::notice() const
{
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void TChildWin1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent runs on every show, including after a minimise; m_shown lets FormShow run just
    // once.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TChildWin1::FormShow()
{
    JustShown = true;
    // What the user typed becomes an address the way a browser's address box reads it:
    // "a.org", "www.a.org", a local file path, leading blanks and all.
    const QUrl address = SchemePolicy::addressOf(m_openAddress);
    // Saved history is used at most once: it is cleared whether or not restoring worked, and a
    // failed restore falls back to the address.
    const bool restored = !m_savedHistory.isEmpty() && m_control->restoreHistory(m_savedHistory);
    m_savedHistory.clear();
    // A window opened by a page already carries its opener's request, so navigating here would
    // replace that request. An invalid address, empty or overlong, loads nothing.
    if (!restored && !m_openedByPage && address.isValid())
        m_control->navigate(address);
    if (m_settings.MaximizeWindows) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
    }
}

QString TChildWin1::address() const
{
    const QString shown = m_control->locationURL();
    // Before any page arrives, the address the window was opened with; afterwards, the control's
    // location.
    return shown.isEmpty() ? m_openAddress : shown;
}

void TChildWin1::FormActivate()
{
    // The status text is sent only once there is a page to describe.
    if (m_hasPage)
        emit statusTextChanged(QString(8, QLatin1Char(' ')) + statusText());
    UpdateCurrentPage();
    PaintColours();
    const QString title = m_control->locationName();
    // The first activation after a show leaves the caption alone; later ones take a non-blank page
    // title. Clearing JustShown limits the skip to that one activation.
    if (!JustShown && !title.trimmed().isEmpty())
        setCaption(title);
    JustShown = false;
}

void TChildWin1::setCaption(const QString &caption)
{
    // An unchanged caption sends no pageChanged, so listeners react only to real changes.
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit pageChanged();
}

void TChildWin1::setWindowCaption(const QString &caption)
{
    m_windowCaption = caption;
    // The title bar shows the shortened text, while caption() returns it in full.
    setWindowTitle(ShownText::shorten(caption));
}

QString TChildWin1::statusText() const
{
    return ShownText::shorten(m_control->locationName()) + QLatin1String(" - ")
        + ShownText::shorten(m_control->locationURL());
}

void TChildWin1::TitleChange()
{
    const QString title = m_control->locationName();
    setWindowCaption(title);
    // Before the first page, only the title bar follows the title; the tile's caption keeps the
    // opening address until NavigateComplete.
    if (m_hasPage)
        setCaption(title);
}

void TChildWin1::NavigateComplete()
{
    // A first navigation that left no page behind (a file to keep) gives no tile.
    if (!m_hasPage && m_control->locationURL().isEmpty())
        return;
    const QString title = m_control->locationName();
    // The page that arrived shows its title at once, whatever waits its turn.
    setWindowCaption(title);
    m_statusUpdates->request();
    // Set directly rather than through setCaption, so pageChanged is sent even when the title is
    // unchanged, since hasPage may have just become true.
    m_caption = title;
    m_hasPage = true;
    emit pageChanged();
    UpdateCurrentPage();
}

void TChildWin1::DocumentComplete()
{
    // The visit names this window's own page, whichever window is the active one.
    if (m_keepsHistory)
        emit documentCompleted(m_control->locationName(), m_control->locationURL());
}

void TChildWin1::UpdateCurrentPage()
{
    const QString address = m_control->locationURL();
    // A window whose page has not arrived yet has no address to remember.
    if (!address.trimmed().isEmpty()
        && address.compare(m_settings.StartPage1, Qt::CaseInsensitive) != 0
        && address.compare(m_settings.SearchPage, Qt::CaseInsensitive) != 0)
        m_settings.LastPage = address;
}

void TChildWin1::PaintColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColourScheme::colour(m_settings, &Settings::MainWindowColor));
    pal.setColor(QPalette::WindowText, ColourScheme::colour(m_settings, &Settings::ButtonTextColor));
    setPalette(pal);
    m_toolbar->setStyleSheet(ColourScheme::toolbarSheet(m_settings));
    // The bar exists only after a page's first request.
    if (m_permissionBar)
        m_permissionBar->paintColours(m_settings);
}

void TChildWin1::closeEvent(QCloseEvent *event)
{
    // A question nobody will answer any more is answered no.
    if (m_permissionBar)
        m_permissionBar->denyWaiting();
    emit closing();
    event->accept();
}

void TChildWin1::EditCut()
{
    m_control->exec(BrowserControl::Command::Cut);
}

void TChildWin1::EditCopy()
{
    m_control->exec(BrowserControl::Command::Copy);
}

void TChildWin1::EditPaste()
{
    m_control->exec(BrowserControl::Command::Paste);
}

void TChildWin1::BackBtnClick()
{
    m_control->goBack();
}

void TChildWin1::FwrdBtnClick()
{
    m_control->goForward();
}

void TChildWin1::StopBtnClick()
{
    m_control->exec(BrowserControl::Command::Stop);
}

void TChildWin1::HomeBtnClick()
{
    m_control->goHome();
}

void TChildWin1::RefreshBtnClick()
{
    m_control->reload();
}

void TChildWin1::SearchBtnClick()
{
    // The search page as the options have it now, not as when the window opened.
    m_control->setSearchPage(QUrl::fromUserInput(m_settings.SearchPage));
    m_control->goSearch();
}

void TChildWin1::SaveBtnClick()
{
    const QString title = m_control->locationName();
    // The suggestion is ProgramFolder/WebPages/ followed by the title made into a file name by
    // bareName, with "Page" as its fallback, and .mht.
    const QString suggested = m_settings.ProgramFolder + QLatin1String("/WebPages/")
        + FileNames::bareName(title, QStringLiteral("Page")) + QLatin1String(".mht");
    const QString path = m_prompter.saveFileName(
        suggested, QStringLiteral("Web Archive (*.mht);;Web Page, complete (*.htm *.html)"));
    if (path.isEmpty())
        return; // cancelled
    // The result arrives later in a callback; path is captured by value, so it outlives this
    // method.
    m_control->savePage(path, [this, path](bool ok) {
        if (ok)
            emit pageSaved(path);
        else
            m_prompter.error(QStringLiteral("The page could not be saved as ") + path);
    });
}

void TChildWin1::PrintBtnClick()
{
    m_control->exec(BrowserControl::Command::Print);
}

void TChildWin1::CaptureBtnClick()
{
    emit captureRequested();
}

void TChildWin1::PropTBtnClick()
{
    m_control->queryProperties([this](const BrowserControl::Properties &p) {
        // A negative size is shown as unknown; otherwise, for example, 12345 becomes "12,345
        // bytes" in an English system locale.
        const QString size = p.size < 0
            ? QStringLiteral("unknown")
            : QLocale::system().toString(p.size) + QStringLiteral(" bytes");
        m_prompter.information(QStringLiteral("Title: %1\nAddress: %2\nSize: %3\nType: %4")
                                           .arg(p.title, p.address, size, p.type));
    });
}

void TChildWin1::HelpBtnClick()
{
    m_frame.ShowHelpPage(QStringLiteral("web_browser_window.htm"));
}
