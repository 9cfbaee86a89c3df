#include "help/THelpWin1.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "help/HelpScheme.h"
#include "help/store/HelpIndex.h"
#include "ui/ButtonPicture.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The help pages stay in the help window; a link to anything else opens in a browser
// window of the frame.
class HelpPage : public QWebEnginePage
{
public:
    HelpPage(KavimoFrame &frame, QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_frame(frame)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (url.scheme() == QLatin1String(HelpScheme::Name))
            return true;
        if (isMainFrame && type == NavigationTypeLinkClicked)
            m_frame.OpenWebPage(url.toString());
        return false;
    }

private:
    KavimoFrame &m_frame;
};

// Long topics wrap onto further lines: the index panel is narrow, and a topic cut short
// could not be told from another. A list view sizes its rows for one line unless the
// delegate is given the width to wrap at.
class WrappingTopics : public QStyledItemDelegate
{
public:
    explicit WrappingTopics(QListView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem wrapped(option);
        wrapped.rect = QRect(0, 0, m_view->viewport()->width(), 1);
        wrapped.features |= QStyleOptionViewItem::WrapText;
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    QListView *m_view;
};

// Sizes below this leave no window to read in.
constexpr int SmallestSide = 100;

} // namespace

THelpWin1::THelpWin1(KavimoFrame &frame, Settings &settings, QWebEngineProfile *profile, const QString &pagePath,
                     QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , WebBrowser1(new QWebEngineView(this))
    , ToolBar1(new QWidget(this))
    , AdvGlowButton3(new QToolButton)
    , TfrwdBtn(new QToolButton)
    , THomeBtn(new QToolButton)
    , TFindBtn(new QToolButton)
    , Panel1(new QFrame(this))
    , PanelGrip(new QLabel(QStringLiteral("Help Index")))
    , CMBINDEX(new QComboBox)
    , ListBox1(new QListWidget)
    , m_frame(frame)
    , m_settings(settings)
    , m_pagePath(pagePath)
{
    setObjectName(QStringLiteral("THelpWin1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help with ..."));
    resize(645, 386);

    WebBrowser1->setPage(new HelpPage(frame, profile, WebBrowser1));
    // The caption names the topic read, as the page's title gives it.
    connect(WebBrowser1, &QWebEngineView::titleChanged, this, [this](const QString &title) {
        if (!title.isEmpty())
            setWindowTitle(QStringLiteral("Help with ") + title);
    });

    const struct
    {
        QToolButton *button;
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
        void (THelpWin1::*click)();
    } buttons[] = {
        {AdvGlowButton3, "AdvGlowButton3", "Go Back one Page", QStyle::SP_ArrowBack, &THelpWin1::TBackBtnClick},
        {TfrwdBtn, "TfrwdBtn", "Go Forward One Page", QStyle::SP_ArrowForward, &THelpWin1::TfrwdBtnClick},
        {THomeBtn, "THomeBtn", "Go to Home Page", QStyle::SP_DirHomeIcon, &THelpWin1::THomeBtnClick},
        {TFindBtn, "TFindBtn", "Search Help for Topic", QStyle::SP_FileDialogContentsView, &THelpWin1::TFindBtnClick},
    };
    auto *bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(1);
    for (const auto &entry : buttons) {
        entry.button->setObjectName(QLatin1String(entry.name));
        entry.button->setToolTip(QLatin1String(entry.hint));
        entry.button->setIcon(style()->standardIcon(entry.icon));
        entry.button->setIconSize(QSize(18, 18));
        entry.button->setAutoRaise(true);
        connect(entry.button, &QToolButton::clicked, this, entry.click);
        bar->addWidget(entry.button);
    }
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedSize(105, 36);
    ToolBar1->setAutoFillBackground(true);

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(4, ToolBar1->height() + 4, 211, 277);
    PanelGrip->setToolTip(QStringLiteral("Drag to move the index"));
    PanelGrip->setCursor(Qt::SizeAllCursor);
    PanelGrip->installEventFilter(this);
    CMBINDEX->setObjectName(QStringLiteral("CMBINDEX"));
    CMBINDEX->setEditable(true);
    CMBINDEX->setInsertPolicy(QComboBox::NoInsert);
    CMBINDEX->setCompleter(nullptr);
    CMBINDEX->setToolTip(QStringLiteral("Type the first letters of a topic"));
    // The box passes the keys on to its edit; Enter is caught on either.
    CMBINDEX->installEventFilter(this);
    CMBINDEX->lineEdit()->installEventFilter(this);
    connect(CMBINDEX, &QComboBox::editTextChanged, this, &THelpWin1::CMBINDEXChange);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("Double Click a Topic to show it"));
    // Long topics wrap rather than scroll sideways or end in "...".
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setWordWrap(true);
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setResizeMode(QListView::Adjust);
    // A little room between topics shows where a wrapped one ends.
    ListBox1->setSpacing(2);
    ListBox1->setItemDelegate(new WrappingTopics(ListBox1));
    connect(ListBox1, &QListWidget::itemActivated, this, &THelpWin1::ListBox1DblClick);
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(4, 2, 4, 4);
    panel->setSpacing(3);
    panel->addWidget(PanelGrip);
    panel->addWidget(CMBINDEX);
    panel->addWidget(ListBox1, 1);
    Panel1->hide();

    ToolBar1->raise();
    setFindPicture("search16_h.bmp");
}

void THelpWin1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void THelpWin1::FormShow()
{
    NewPage(m_pagePath);
    placeWindow();
    IndexPanelShown = false;
    ListBox1->clear();
    ListBox1->addItems(HelpIndex::topics());
    for (int i = 0; i < ListBox1->count(); ++i)
        ListBox1->item(i)->setToolTip(ListBox1->item(i)->text());
    InitColors();
}

void THelpWin1::placeWindow()
{
    Settings &G = m_settings;
    if (G.HelpWindowLeft > 1000)
        G.HelpWindowLeft = 100;
    if (G.HelpWindowTop > 1000)
        G.HelpWindowTop = 100;
    if (G.HelpWindowHeight > 2000)
        G.HelpWindowHeight = 250;
    if (G.HelpWindowWidth > 2000)
        G.HelpWindowWidth = 250;
    // A size of nothing (a damaged file) would leave no window to see.
    if (G.HelpWindowHeight < SmallestSide)
        G.HelpWindowHeight = 400;
    if (G.HelpWindowWidth < SmallestSide)
        G.HelpWindowWidth = 600;
    QRect place(G.HelpWindowLeft, G.HelpWindowTop, G.HelpWindowWidth, G.HelpWindowHeight);
    // A place kept from another arrangement of screens is moved into view.
    const QScreen *screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        place.setSize(place.size().boundedTo(room.size()));
        place.moveLeft(qBound(room.left(), place.left(), room.right() + 1 - place.width()));
        place.moveTop(qBound(room.top(), place.top(), room.bottom() + 1 - place.height()));
    }
    move(place.topLeft());
    resize(place.size());
}

void THelpWin1::NewPage(const QString &path)
{
    m_pagePath = path;
    const QString folder = m_settings.shippedFile(QStringLiteral("Help"));
    QString page = path;
    if (page.startsWith(folder + QLatin1Char('/')))
        page.remove(0, folder.size() + 1);
    WebBrowser1->load(HelpIndex::resolvePage(folder, page).isEmpty() ? HelpScheme::missingPageUrl(page)
                                                                     : HelpScheme::url(page));
}

void THelpWin1::InitColors()
{
    const QString lists = QStringLiteral("background: %1; color: %2;")
                              .arg(ColourScheme::css(m_settings, &Settings::ListBoxColor),
                                   ColourScheme::css(m_settings, &Settings::ListBoxTextColor));
    ListBox1->setStyleSheet(QStringLiteral("QListWidget { %1 }").arg(lists));
    CMBINDEX->setStyleSheet(QStringLiteral("QComboBox, QComboBox QAbstractItemView { %1 }").arg(lists));
}

void THelpWin1::keepPlace()
{
    if (!m_shown)
        return;
    m_settings.HelpWindowLeft = x();
    m_settings.HelpWindowTop = y();
    m_settings.HelpWindowHeight = height();
    m_settings.HelpWindowWidth = width();
}

void THelpWin1::closeEvent(QCloseEvent *event)
{
    keepPlace();
    QWidget::closeEvent(event);
}

void THelpWin1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    keepPlace();
}

void THelpWin1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    keepPlace();
    WebBrowser1->setGeometry(rect());
    ToolBar1->move(width() - ToolBar1->width() - 10, 0);
    // The index panel stays where the user can reach it.
    Panel1->move(qBound(0, Panel1->x(), qMax(0, width() - Panel1->width())),
                 qBound(0, Panel1->y(), qMax(0, height() - Panel1->height())));
}

void THelpWin1::TBackBtnClick()
{
    WebBrowser1->back();
}

void THelpWin1::TfrwdBtnClick()
{
    WebBrowser1->forward();
}

void THelpWin1::THomeBtnClick()
{
    m_frame.ShowHelpPage(HelpIndex::ContentsPage);
}

void THelpWin1::setFindPicture(const char *name)
{
    // Without the picture the button keeps the one it has.
    ButtonPicture::set(TFindBtn, m_settings.shippedFile(QLatin1String("Bmps/") + QLatin1String(name)));
}

void THelpWin1::TFindBtnClick()
{
    if (Panel1->isVisible()) {
        Panel1->hide();
        IndexPanelShown = false;
        setFindPicture("search16_h.bmp");
    } else {
        Panel1->show();
        Panel1->raise();
        CMBINDEX->setFocus();
        IndexPanelShown = true;
        setFindPicture("Undo.bmp");
    }
}

void THelpWin1::CMBINDEXChange(const QString &text)
{
    const int entry = HelpIndex::find(text);
    if (entry >= 0)
        ListBox1->setCurrentRow(entry);
}

void THelpWin1::CMBINDEXEnter()
{
    // Each search is kept in the box's list, repeats too; Enter also opens the topic.
    CMBINDEX->addItem(CMBINDEX->currentText());
    ListBox1DblClick();
}

void THelpWin1::ListBox1DblClick()
{
    const int entry = ListBox1->currentRow();
    if (entry >= 0)
        m_frame.ShowHelpPage(HelpIndex::page(entry).trimmed());
}

bool THelpWin1::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == CMBINDEX || watched == CMBINDEX->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CMBINDEXEnter();
            return true;
        }
    }
    if (watched == PanelGrip) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_grip = mouse->position().toPoint() + PanelGrip->pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            const QPoint to = mapFromGlobal(mouse->globalPosition().toPoint()) - m_grip;
            Panel1->move(qBound(0, to.x(), qMax(0, width() - Panel1->width())),
                         qBound(0, to.y(), qMax(0, height() - Panel1->height())));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
