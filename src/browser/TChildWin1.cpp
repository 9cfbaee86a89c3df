#include "browser/TChildWin1.h"

#include "ui/ColourScheme.h"
#include "app/store/Globals.h"
#include "browser/BrowserControl.h"
#include "browser/KavimoFrame.h"
#include "common/FileNames.h"
#include "common/Prompter.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLocale>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct ButtonSpec
{
    const char *name;
    const char *caption;
    const char *hint;
    QStyle::StandardPixmap icon;
    const char *picture; // a picture of Bmps/ used instead of the style's icon
    void (TChildWin1::*click)();
};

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

TChildWin1::TChildWin1(KavimoFrame &frame, TGlobals &globals, Prompter &prompter,
                       BrowserControl *control, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_globals(globals)
    , m_prompter(prompter)
    , m_control(control)
    , m_toolbar(new QToolBar(this))
    , m_caption(globals.PendingURL)
{
    setWindowTitle(m_caption);
    setAutoFillBackground(true);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(20, 20));
    for (const ButtonSpec &spec : kButtons) {
        auto *button = new QToolButton(m_toolbar);
        button->setObjectName(QLatin1String(spec.name));
        button->setText(QLatin1String(spec.caption));
        button->setToolTip(QLatin1String(spec.hint));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        const QString picture = spec.picture
            ? m_globals.ProgramFolder + QLatin1String("/Bmps/") + QLatin1String(spec.picture)
            : QString();
        button->setIcon(spec.picture && QFileInfo::exists(picture)
                            ? QIcon(picture)
                            : style()->standardIcon(spec.icon));
        if (spec.click)
            connect(button, &QToolButton::clicked, this, spec.click);
        else
            button->setEnabled(false);
        m_toolbar->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    m_control->setParent(this);
    layout->addWidget(m_control, 1);
    setFocusProxy(m_control);

    connect(m_control, &BrowserControl::titleChanged, this, &TChildWin1::TitleChange);
    connect(m_control, &BrowserControl::navigateComplete, this, &TChildWin1::NavigateComplete);
    connect(m_control, &BrowserControl::documentComplete, this, &TChildWin1::DocumentComplete);
    connect(m_control, &BrowserControl::newWindowRequested, this, &TChildWin1::newWindowRequested);
}

QToolButton *TChildWin1::button(const QString &name) const
{
    return m_toolbar->findChild<QToolButton *>(name);
}

void TChildWin1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TChildWin1::FormShow()
{
    JustShown = true;
    m_control->setHomeAndSearch(QUrl::fromUserInput(m_globals.HomePage), QUrl::fromUserInput(m_globals.SearchPage));
    // What the user typed becomes an address the way a browser's address box reads it:
    // "a.org", "www.a.org", a local file path, leading blanks and all.
    const QUrl address = QUrl::fromUserInput(m_globals.PendingURL);
    if (address.isValid())
        m_control->navigate(address);
    if (m_globals.MaximizeWindows) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
    }
}

void TChildWin1::FormActivate()
{
    if (m_hasPage)
        emit statusTextChanged(QString(8, QLatin1Char(' ')) + m_control->locationName()
                               + QLatin1String(" - ") + m_control->locationURL());
    UpdateCurrentPage();
    PaintColours();
    const QString title = m_control->locationName();
    if (!JustShown && !title.trimmed().isEmpty())
        setCaption(title);
    JustShown = false;
}

void TChildWin1::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit pageChanged();
}

void TChildWin1::TitleChange()
{
    const QString title = m_control->locationName();
    setWindowTitle(title);
    m_globals.PageTitle = title;
    if (m_hasPage)
        setCaption(title);
}

void TChildWin1::NavigateComplete()
{
    const QString title = m_control->locationName();
    emit statusTextChanged(title + QLatin1String(" - ") + m_control->locationURL());
    m_caption = title;
    m_hasPage = true;
    emit pageChanged();
    UpdateCurrentPage();
}

void TChildWin1::DocumentComplete()
{
    // The visit names this window's own page: CurrentURL may already belong to
    // another window that finished in the meantime.
    emit documentCompleted(m_control->locationName(), m_control->locationURL());
}

void TChildWin1::UpdateCurrentPage()
{
    m_globals.CurrentURL = m_control->locationURL();
    m_globals.CurrentTitle = m_control->locationName();
    if (m_globals.CurrentURL.compare(m_globals.StartPage1, Qt::CaseInsensitive) != 0
        && m_globals.CurrentURL.compare(m_globals.SearchPage, Qt::CaseInsensitive) != 0)
        m_globals.LastPage = m_globals.CurrentURL;
}

void TChildWin1::PaintColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColourScheme::colour(m_globals, &TGlobals::MainWindowColor));
    pal.setColor(QPalette::WindowText, ColourScheme::colour(m_globals, &TGlobals::ButtonTextColor));
    setPalette(pal);
    m_toolbar->setStyleSheet(ColourScheme::toolbarSheet(m_globals));
}

void TChildWin1::closeEvent(QCloseEvent *event)
{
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
    m_control->goSearch();
}

void TChildWin1::SaveBtnClick()
{
    const QString title = m_control->locationName();
    const QString suggested = m_globals.ProgramFolder + QLatin1String("/WebPages/")
        + FileNames::bareName(title, QStringLiteral("Page")) + QLatin1String(".mht");
    const QString path = m_prompter.saveFileName(
        suggested, QStringLiteral("Web Archive (*.mht);;Web Page, complete (*.htm *.html)"));
    if (path.isEmpty())
        return; // cancelled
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
