#include "browser/TChildWin1.h"

#include "app/Globals.h"
#include "app/TKavimo1.h"
#include "browser/BrowserControl.h"
#include "common/FileNames.h"
#include "common/Prompter.h"
#include "common/WinColor.h"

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

TChildWin1::TChildWin1(TKavimo1 &frame, TGlobals &globals, BrowserControl *control,
                       QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , G(globals)
    , m_control(control)
    , m_toolbar(new QToolBar(this))
{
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
            ? G.ProgramFolder + QLatin1String("/Bmps/") + QLatin1String(spec.picture)
            : QString();
        button->setIcon(spec.picture && QFileInfo::exists(picture)
                            ? QIcon(picture)
                            : style()->standardIcon(spec.icon));
        connect(button, &QToolButton::clicked, this, spec.click);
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
    connect(m_control, &BrowserControl::newWindowRequested, &m_frame, &TKavimo1::OpenWebPage);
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
    TileIndex = -1;
    m_control->setHomeAndSearch(QUrl::fromUserInput(G.HomePage), QUrl::fromUserInput(G.SearchPage));
    // What the user typed becomes an address the way a browser's address box reads it:
    // "a.org", "www.a.org", a local file path, leading blanks and all.
    const QUrl address = QUrl::fromUserInput(G.PendingURL);
    if (address.isValid())
        m_control->navigate(address);
    if (G.MaximizeWindows) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
    }
}

void TChildWin1::FormActivate()
{
    // The window's own tile and entry, not the first with an equal caption: two
    // windows often show the same page.
    if (TileIndex >= 0) {
        m_frame.SelectPageTile(TileIndex);
        m_frame.SetStatusText(QString(8, QLatin1Char(' ')) + m_control->locationName()
                              + QLatin1String(" - ") + m_control->locationURL());
    }
    UpdateCurrentPage();
    PaintColours();
    const QString title = m_control->locationName();
    if (!JustShown && !title.trimmed().isEmpty())
        m_frame.SetTabCaption(this, title);
    JustShown = false;
}

void TChildWin1::TitleChange()
{
    const QString title = m_control->locationName();
    setWindowTitle(title);
    G.PageTitle = title;
    if (TileIndex >= 0) {
        m_frame.SetPageTile(TileIndex, title);
        m_frame.SetTabCaption(this, title);
    }
}

void TChildWin1::NavigateComplete()
{
    const QString title = m_control->locationName();
    m_frame.SetStatusText(title + QLatin1String(" - ") + m_control->locationURL());
    if (TileIndex == -1) {
        TileIndex = m_frame.AddPageTile(title);
        // The active window's page is the one the address box and tiles show.
        if (m_frame.activeBrowserWindow() == this)
            m_frame.SelectPageTile(TileIndex);
    } else
        m_frame.SetPageTile(TileIndex, title);
    m_frame.SetTabCaption(this, title);
    UpdateCurrentPage();
}

void TChildWin1::DocumentComplete()
{
    // The entry names this window's own page: CurrentURL may already belong to
    // another window that finished in the meantime.
    m_frame.AddHistoryEntry(m_control->locationName() + QLatin1String(" - ")
                            + m_control->locationURL() + QLatin1String(" - ")
                            + m_frame.NowText());
}

void TChildWin1::UpdateCurrentPage()
{
    G.CurrentURL = m_control->locationURL();
    G.CurrentTitle = m_control->locationName();
    if (G.CurrentURL.compare(G.StartPage1, Qt::CaseInsensitive) != 0
        && G.CurrentURL.compare(G.SearchPage, Qt::CaseInsensitive) != 0)
        G.LastPage = G.CurrentURL;
}

void TChildWin1::PaintColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, WinColor::toQColor(G.MainWindowColor, pal));
    pal.setColor(QPalette::WindowText, WinColor::toQColor(G.ButtonTextColor, pal));
    setPalette(pal);
    const QString face = WinColor::cssColor(G.ButtonColor, pal);
    const QString faceTo = WinColor::cssColor(G.ButtonColorTo, pal);
    // A glossy face: the gradient runs twice, the lower half mirroring the upper.
    m_toolbar->setStyleSheet(
        QStringLiteral("QToolBar { background: %1; border: none; }"
                       "QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 %2, stop:0.5 %3, stop:0.51 %2, stop:1 %3);"
                       " color: %4; font-weight: %5; border: 1px solid %3; border-radius: 3px;"
                       " padding: 1px 4px; margin: 1px; }"
                       "QToolButton:hover { border-color: %4; }")
            .arg(WinColor::cssColor(G.MainWindowColor, pal), face, faceTo,
                 WinColor::cssColor(G.ButtonTextColor, pal),
                 G.BoldText ? QStringLiteral("bold") : QStringLiteral("normal")));
}

void TChildWin1::closeEvent(QCloseEvent *event)
{
    if (TileIndex >= 0)
        m_frame.RemovePageTile(TileIndex);
    TileIndex = -1;
    m_frame.RemoveWindowTab(this);
    event->accept();
}

void TChildWin1::EditCut()
{
    // Like Copy and Paste, Cut acts on the address box while the user is typing there.
    if (!m_frame.CutAddressBox())
        m_control->exec(BrowserControl::Command::Cut);
}

void TChildWin1::EditCopy()
{
    if (!m_frame.CopyAddressBox())
        m_control->exec(BrowserControl::Command::Copy);
}

void TChildWin1::EditPaste()
{
    if (!m_frame.PasteAddressBox())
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
    const QString suggested = G.ProgramFolder + QLatin1String("/WebPages/")
        + FileNames::bareName(title, QStringLiteral("Page")) + QLatin1String(".mht");
    const QString path = m_frame.prompter().saveFileName(
        suggested, QStringLiteral("Web Archive (*.mht);;Web Page, complete (*.htm *.html)"));
    if (path.isEmpty())
        return; // cancelled
    m_control->savePage(path, [this, path](bool ok) {
        if (ok)
            m_frame.AddOfflineNode(path);
        else
            m_frame.prompter().error(QStringLiteral("The page could not be saved as ") + path);
    });
}

void TChildWin1::PrintBtnClick()
{
    m_control->exec(BrowserControl::Command::Print);
}

void TChildWin1::CaptureBtnClick()
{
    m_frame.CaptureWebPage(*this);
}

void TChildWin1::PropTBtnClick()
{
    m_control->queryProperties([this](const BrowserControl::Properties &p) {
        const QString size = p.size < 0
            ? QStringLiteral("unknown")
            : QLocale::system().toString(p.size) + QStringLiteral(" bytes");
        m_frame.prompter().information(QStringLiteral("Title: %1\nAddress: %2\nSize: %3\nType: %4")
                                           .arg(p.title, p.address, size, p.type));
    });
}

void TChildWin1::HelpBtnClick()
{
    m_frame.ShowHelpPage(QStringLiteral("web_browser_window.htm"));
}
