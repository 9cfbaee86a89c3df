#include "mail/TEMail2.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "common/ProgramPaths.h"
#include "common/Prompter.h"
#include "mail/CertificateTrust.h"
#include "mail/HtmlHighlighter.h"
#include "mail/MailTreeDelegate.h"
#include "mail/MailView.h"
#include "mail/TEMailCfg1.h"
#include "mail/store/AccountStore.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"
#include "ui/ColourScheme.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString InBox = QStringLiteral("InBox");
const QString UnRead = QStringLiteral("UnRead");
const QString NoAccount = QStringLiteral("You must Setup Incoming and Outgoing Mail Data.");
const QString NoConnection = QStringLiteral("Unable to Connect to POP3 Server. Please Check Account Configuration");

// The window's pictures, in the order the tree and the Mode button use them.
enum Picture { InboxPicture, UnreadPicture, MessagePicture, SentPicture };

QIcon picture(const QStyle *style, Picture which)
{
    switch (which) {
    case InboxPicture:
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    case UnreadPicture:
        return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case MessagePicture:
        return style->standardIcon(QStyle::SP_FileIcon);
    case SentPicture:
        break;
    }
    return style->standardIcon(QStyle::SP_ArrowForward);
}

// The text box takes line feeds only.
QString plainLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TEMail2::TEMail2(KavimoFrame &frame, Settings &settings, Prompter &prompter, MailServices &mail,
                 const ProgramPaths &paths, const Clock &clock, TEMailCfg1 &accountsWindow, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_frame(frame)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_mail(mail)
    , m_paths(paths)
    , m_clock(clock)
    , m_accountsWindow(accountsWindow)
    , m_log(paths)
{
    setObjectName(QStringLiteral("TEMail2"));
    setWindowTitle(QStringLiteral("Send and Receive EMail with Attachments"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    buildToolbar(layout);
    auto *body = new QSplitter(Qt::Horizontal);
    body->setObjectName(QStringLiteral("MailSplitter"));
    body->addWidget(buildTree());
    body->addWidget(buildFields());
    body->setStretchFactor(1, 1);
    // Room for a sender and a subject side by side; the tree shortens the sender first.
    body->setSizes({420, 620});
    layout->addWidget(body, 1);
    resize(1040, 720);

    m_worker = new MailWorker(m_mail.net, {m_paths.file(QStringLiteral("EMailAttachments")),
                                           m_paths.file(QStringLiteral("a.htm"))});
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &MailWorker::connected, this, &TEMail2::headersConnected);
    connect(m_worker, &MailWorker::headersArrived, this, &TEMail2::headersArrived);
    connect(m_worker, &MailWorker::headersDone, this, &TEMail2::headersDone);
    connect(m_worker, &MailWorker::certificateRefused, this, [this](int ticket, const QByteArray &certificate) {
        if (ticket == m_loadTicket)
            m_refusedCertificate = certificate;
    });
    connect(m_worker, &MailWorker::retrieved, this, &TEMail2::retrieved);
    connect(m_worker, &MailWorker::retrieveFailed, this, &TEMail2::retrieveFailed);
    connect(m_worker, &MailWorker::removed, this, &TEMail2::removed);
    m_thread.start();
    buildSendSide();

    // On creation the window says it is there and hides its status label.
    m_settings.MailWindowOpen = true;
    StatusLabel->hide();
}

TEMail2::~TEMail2()
{
    // Whatever the worker waits for stops; then its session ends before the thread.
    m_worker->cancel();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->endSession(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_sender->cancel();
    m_sendThread.quit();
    m_sendThread.wait();
}

void TEMail2::buildToolbar(QVBoxLayout *layout)
{
    auto *toolbar = new QToolBar;
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto add = [toolbar](const QString &caption, const QString &hint, const QString &name) {
        auto *button = new QToolButton;
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(hint);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolbar->addWidget(button);
        return button;
    };
    RecvBtn = add(QStringLiteral("Receive"), QStringLiteral("Receive EMail"), QStringLiteral("RecvBtn"));
    SendBtn = add(QStringLiteral("Send"), QStringLiteral("Send EMail"), QStringLiteral("SendBtn"));
    SRModeBtn = add(QStringLiteral("Mode"), QStringLiteral("Send or Receive EMail"), QStringLiteral("SRModeBtn"));
    SRModeBtn->setCheckable(true);
    ForwardBtn = add(QStringLiteral("Forward"), QStringLiteral("Forward EMail"), QStringLiteral("ForwardBtn"));
    ReplyBtn = add(QStringLiteral("Reply"), QStringLiteral("Reply to EMail"), QStringLiteral("ReplyBtn"));
    AllToBtn = add(QStringLiteral("Add All"), QStringLiteral("Select All EMail Addresses on the To EMail List"),
                   QStringLiteral("AllToBtn"));
    AddrBtn = add(QStringLiteral("Contacts"), QStringLiteral("EMail Address Book"), QStringLiteral("AddrBtn"));
    ConFigureBtn = add(QStringLiteral("Accounts"), QStringLiteral("Configure EMail Accounts"),
                       QStringLiteral("ConFigureBtn"));
    AddrAddBtn = add(QStringLiteral("Add"), QStringLiteral("Add this Address to EMail Address Book"),
                     QStringLiteral("AddrAddBtn"));
    GoBtn = add(QStringLiteral("Go"), QStringLiteral("Go To Selected URL"), QStringLiteral("GoBtn"));
    HelpBtn = add(QString(), QStringLiteral("Help with EMail Window"), QStringLiteral("HelpBtn"));
    RecvBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SendBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    HelpBtn->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    layout->addWidget(toolbar);

    connect(RecvBtn, &QToolButton::clicked, this, &TEMail2::RecvBtnClick);
    connect(SRModeBtn, &QToolButton::clicked, this, &TEMail2::SRModeBtnClick);
    connect(ConFigureBtn, &QToolButton::clicked, this, [this] {
        m_accountsWindow.show();
        m_accountsWindow.raise();
    });
    connect(HelpBtn, &QToolButton::clicked, this, &TEMail2::HelpBtnClick);
    connect(GoBtn, &QToolButton::clicked, this, [this] {
        // The selected text, when it is a web address.
        const QUrl url = QUrl::fromUserInput(Text4->textCursor().selectedText().trimmed());
        if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            m_frame.OpenWebPage(url.toString());
    });
    // Offered once there is an address book to show.
    for (QToolButton *button : {AddrBtn, AddrAddBtn})
        button->setEnabled(false);
}

QWidget *TEMail2::buildTree()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setMouseTracking(true); // hot tracking
    TreeView1->setAutoExpandDelay(0);
    TreeView1->installEventFilter(this);
    TreeView1->setItemDelegate(new MailTreeDelegate(SenderRole, SubjectRole, TreeView1));
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { ShowMessage(); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this] { ShowMessage(); });
    layout->addWidget(TreeView1, 1);
    StatusLabel = new QLabel;
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    // A long status ("EMail Sent To - " and many addresses) is cut, never widens the pane.
    StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(StatusLabel);

    auto *progress = new QHBoxLayout;
    LoadText = new QLabel;
    LoadText->setObjectName(QStringLiteral("LoadText"));
    LoadText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LoadProgress = new QProgressBar;
    LoadProgress->setTextVisible(false);
    LoadProgress->setMaximumHeight(12);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(CancelBtn, &QPushButton::clicked, this, &TEMail2::CancelLoad);
    auto *progressText = new QVBoxLayout;
    progressText->addWidget(LoadText);
    progressText->addWidget(LoadProgress);
    progress->addLayout(progressText, 1);
    progress->addWidget(CancelBtn);
    layout->addLayout(progress);
    hideProgress();
    return panel;
}

QWidget *TEMail2::buildFields()
{
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [grid](const QString &text, int row) {
        auto *caption = new QLabel(text);
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(caption, row, 0);
        return caption;
    };
    const auto small = [this](const QString &hint, const QString &name, QStyle::StandardPixmap icon) {
        auto *button = new QToolButton;
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(style()->standardIcon(icon));
        return button;
    };
    // The small buttons left of a field, one under the other.
    const auto column = [grid](int row, std::initializer_list<QToolButton *> buttons) {
        auto *layout = new QVBoxLayout;
        for (QToolButton *button : buttons)
            layout->addWidget(button);
        layout->addStretch(1);
        grid->addLayout(layout, row, 1);
    };

    label(QStringLiteral("To Address:"), 0);
    CMBTOADR = new QComboBox;
    CMBTOADR->setObjectName(QStringLiteral("CMBTOADR"));
    CMBTOADR->setEditable(true);
    CMBTOADR->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(CMBTOADR, 0, 2);
    label(QStringLiteral("From Address:"), 1);
    Text2 = new QLineEdit;
    Text2->setObjectName(QStringLiteral("Text2"));
    grid->addWidget(Text2, 1, 2);
    label(QStringLiteral("Subject:"), 2);
    Text3 = new QLineEdit;
    Text3->setObjectName(QStringLiteral("Text3"));
    grid->addWidget(Text3, 2, 2);

    label(QStringLiteral("Message:"), 3);
    OpnMsgBtn = small(QStringLiteral("Find Text File to Send as Message"), QStringLiteral("OpnMsgBtn"),
                      QStyle::SP_DialogOpenButton);
    TogMsgBtn = small(QStringLiteral("Toggle between Plain and HTML Text."), QStringLiteral("TogMsgBtn"),
                      QStyle::SP_BrowserReload);
    TogMsgBtn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(TogMsgBtn, &QToolButton::clicked, this, &TEMail2::TogMsgBtnClick);
    column(3, {OpnMsgBtn, TogMsgBtn});
    auto *message = new QWidget;
    auto *messageLayout = new QVBoxLayout(message);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    RemoteBtn = new QPushButton(QStringLiteral("Show remote content"));
    RemoteBtn->setObjectName(QStringLiteral("RemoteBtn"));
    RemoteBtn->setToolTip(QStringLiteral("This message asks for pictures or other content from the Internet, "
                                         "which was not loaded. Load it for this message."));
    RemoteBtn->hide();
    messageLayout->addWidget(RemoteBtn, 0, Qt::AlignLeft);
    LeftOutLabel = new QLabel;
    LeftOutLabel->setObjectName(QStringLiteral("LeftOutLabel"));
    LeftOutLabel->hide();
    messageLayout->addWidget(LeftOutLabel);
    auto *views = new QWidget;
    m_views = new QStackedLayout(views);
    Text4 = new QPlainTextEdit;
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setToolTip(QStringLiteral("Email Message"));
    Text4->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier New"), 10);
    courier.setStyleHint(QFont::Monospace);
    Text4->setFont(courier);
    new HtmlHighlighter(Text4->document());
    Browser = new MailView;
    m_views->addWidget(Browser);
    m_views->addWidget(Text4);
    messageLayout->addWidget(views, 1);
    grid->addWidget(message, 3, 2);
    grid->setRowStretch(3, 1);
    connect(Browser, &MailView::linkClicked, this, [this](const QUrl &url) { m_frame.OpenWebPage(url.toString()); });
    connect(Browser, &MailView::remoteContentWasBlocked, this, &TEMail2::applyView);
    connect(RemoteBtn, &QPushButton::clicked, this, [this] {
        Browser->allowRemoteContent();
        applyView();
    });

    label(QStringLiteral("Attachments:"), 4);
    OpenAttBtn = small(QStringLiteral("Find Files and Add to Attachment List"), QStringLiteral("OpenAttBtn"),
                       QStyle::SP_FileDialogNewFolder);
    EMLogBtn = small(QStringLiteral("Toggle between EMail Log and Message"), QStringLiteral("EMLogBtn"),
                     QStyle::SP_FileDialogDetailedView);
    connect(EMLogBtn, &QToolButton::clicked, this, &TEMail2::EMLogBtnClick);
    column(4, {OpenAttBtn, EMLogBtn});
    auto *lists = new QWidget;
    m_lists = new QStackedLayout(lists);
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("Send and Reveive these Files"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->installEventFilter(this);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TEMail2::OpenAttachment);
    ListBox2 = new QListWidget;
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->installEventFilter(this);
    m_lists->addWidget(ListBox1);
    m_lists->addWidget(ListBox2);
    lists->setMaximumHeight(130);
    grid->addWidget(lists, 4, 2);

    label(QStringLiteral("Zip File:"), 5);
    Text5 = new QLineEdit;
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setToolTip(QStringLiteral("Attachment Path - Double Click to Locate Files"));
    Text5->setMaxLength(255);
    grid->addWidget(Text5, 5, 2);
    OmitZipBox = new QCheckBox(QStringLiteral("Omit Zip File"));
    OmitZipBox->setObjectName(QStringLiteral("OmitZipBox"));
    grid->addWidget(OmitZipBox, 6, 2);

    // Copy, Cut and Paste for whichever of From, Subject, the text box and Zip File
    // has the focus.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QWidget *focus = QApplication::focusWidget();
        auto *line = qobject_cast<QLineEdit *>(focus);
        if (line != Text2 && line != Text3 && line != Text5)
            line = nullptr;
        auto *text = focus == Text4 ? Text4 : nullptr;
        if (!line && !text)
            return;
        QMenu menu;
        menu.addAction(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), focus, [line, text] {
            line ? line->copy() : text->copy();
        });
        menu.addAction(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), focus, [line, text] {
            line ? line->cut() : text->cut();
        });
        menu.addAction(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), focus, [line, text] {
            line ? line->paste() : text->paste();
        });
        menu.exec(mapToGlobal(at));
    });
    return panel;
}

// ---------------------------------------------------------------- opening and closing

void TEMail2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TEMail2::FormShow()
{
    ShowingAttachments = true;
    HtmlView = true;
    applyView();
    InitColors();
    if (m_settings.MailWindowMode == QLatin1String("S"))
        SRModeBtn->setChecked(true);
    else if (m_settings.MailWindowMode == QLatin1String("R"))
        SRModeBtn->setChecked(false);
    applyMode();
    Loading = false;
    if (!m_settings.FromAddress.trimmed().isEmpty())
        Text2->setText(m_settings.FromAddress);
    for (const QString &address : m_settings.ToAddress)
        if (!address.trimmed().isEmpty())
            CMBTOADR->addItem(address);
    GetEMailLog();
    m_opened = true;
    LoadMail();
    m_settings.TipsContext = QLatin1Char('E');
    // The mail window's start-up tips, each time the window opens.
    if (m_settings.ShowTipsAtStart)
        if (QAction *tips = m_frame.action(QStringLiteral("ViewQuickTips1")))
            tips->trigger();
}

void TEMail2::InitColors()
{
    const Settings &G = m_settings;
    ColourScheme::paintDialog(*this, G,
                              ColourScheme::toolbarSheet(G)
                                  + QStringLiteral("QLabel#StatusLabel { background: %1; color: %2; }")
                                        .arg(ColourScheme::gradient(G, &Settings::SelectionColor,
                                                                    &Settings::SelectionColorTo, false),
                                             ColourScheme::css(G, &Settings::SelectionTextColor)));
}

void TEMail2::closeEvent(QCloseEvent *event)
{
    if (m_sendTicket) {
        if (!m_prompter.question(QStringLiteral("A message is still being sent. Stop sending and close the window?"))) {
            event->ignore();
            return;
        }
        m_sender->cancel();
    }
    // A load or retrieval in progress stops; the session ends with QUIT, which commits
    // nothing, since every deletion was committed as it was made.
    m_worker->cancel();
    ++m_ticket;
    BuildEMailLog();
    m_settings.MailWindowOpen = false;
    QWidget::closeEvent(event);
}

void TEMail2::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_settings.TipsContext = QLatin1Char('E');
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------- modes and views

void TEMail2::SRModeBtnClick()
{
    applyMode();
}

void TEMail2::applyMode()
{
    if (SRModeBtn->isChecked()) {
        startComposing();
        // A message still being retrieved no longer fills the fields.
        if (m_showTicket) {
            m_showTicket = 0;
            hideProgress();
            unsetCursor();
        }
        PreparetoSend();
        // From shows the address the account in use sends from.
        const QString from = OutgoingMail::display(fromMailbox());
        if (Text2->text() != from)
            Text2->setText(from);
    } else {
        ListBox1->clear();
        SRModeBtn->setText(QStringLiteral("Receive Mode"));
        SRModeBtn->setIcon(picture(style(), UnreadPicture));
        OpenAttBtn->setEnabled(false);
        NewSession();
    }
}

void TEMail2::startComposing()
{
    SRModeBtn->setText(QStringLiteral("Send Mode"));
    SRModeBtn->setIcon(picture(style(), SentPicture));
    OpenAttBtn->setEnabled(true);
    m_message = MailMessage();
    m_replyThread = OutgoingMail::Thread();
}

void TEMail2::PreparetoSend()
{
    if (!m_settings.FromAddress.trimmed().isEmpty())
        Text2->setText(m_settings.FromAddress);
    Text3->clear();
    Text4->clear();
    // A new message: nothing a message shown before carried goes with it.
    ListBox1->clear();
    Text5->clear();
    CMBTOADR->setEditText(QString());
    CMBTOADR->setFocus();
    HtmlView = false;
    applyView();
}

void TEMail2::NewSession()
{
    request([](MailWorker *worker) { worker->endSession(); });
    m_message = MailMessage();
}

// The browser panel and the text box share one place.
void TEMail2::applyView()
{
    m_views->setCurrentWidget(HtmlView ? static_cast<QWidget *>(Browser) : Text4);
    // The toggle names the view it leads to.
    TogMsgBtn->setText(HtmlView ? QStringLiteral("Plain") : QStringLiteral("HTML"));
    RemoteBtn->setVisible(HtmlView && Browser->remoteContentBlocked());
}

void TEMail2::TogMsgBtnClick()
{
    HtmlView = !HtmlView;
    applyView();
}

void TEMail2::EMLogBtnClick()
{
    ShowingAttachments = !ShowingAttachments;
    m_lists->setCurrentWidget(ShowingAttachments ? ListBox1 : ListBox2);
}

void TEMail2::HelpBtnClick()
{
    m_frame.ShowHelpPage(SRModeBtn->isChecked() ? QStringLiteral("sending files over the internet.htm")
                                                : QStringLiteral("receiving pictures.htm"));
}

// ---------------------------------------------------------------- receiving

void TEMail2::request(std::function<void(MailWorker *)> call)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, call = std::move(call)] { call(worker); });
}

bool TEMail2::OpenAccountTable()
{
    QString error;
    if (!m_mail.accounts.open(&error)) {
        m_prompter.error(QStringLiteral("The mail accounts cannot be read from FileCnfg.db: %1").arg(error));
        return false;
    }
    m_pending = m_mail.accounts.accounts();
    if (!m_pending.isEmpty()) {
        m_mail.secureClearPasswords(m_pending);
        return true;
    }
    askForAccounts();
    return false;
}

void TEMail2::askForAccounts()
{
    m_prompter.information(NoAccount);
    m_accountsWindow.show();
    m_accountsWindow.raise();
}

void TEMail2::LoadAccountSettings(const MailAccount &account)
{
    m_mail.current.load(account);
}

void TEMail2::RecvBtnClick()
{
    SRModeBtn->setText(QStringLiteral("Receive Mode"));
    SRModeBtn->setIcon(picture(style(), UnreadPicture));
    SRModeBtn->setChecked(false);
    OpenAttBtn->setEnabled(false);
    LoadMail();
}

void TEMail2::LoadMail()
{
    if (Loading || m_deleting)
        return;
    setCursor(Qt::BusyCursor);
    ListBox1->clear();
    TreeView1->clear();
    Loading = true;
    m_cancelled = false;
    m_haveHeader = false;
    RecvBtn->setEnabled(false);
    m_loadTicket = ++m_ticket;
    if (!OpenAccountTable()) {
        Loading = false;
        RecvBtn->setEnabled(true);
        unsetCursor();
        preparePicture();
        emit loadFinished();
        return;
    }
    nextAccount();
}

void TEMail2::withPassword(const MailAccount &account, std::function<void(bool)> work)
{
    const int ticket = m_ticket;
    m_mail.secrets.read(SecretStore::popKey(account.ID), [this, account, ticket, work = std::move(work)](
                                                             const QString &password, bool found) {
        if (ticket != m_ticket || m_mail.current.ID != account.ID)
            return;
        QString known = password;
        if (!found) {
            // Asked for, and kept in memory for the run only.
            known = m_prompter.password(QStringLiteral("The password of %1 on %2:")
                                            .arg(account.POPServerUser, account.POPServerName));
            if (!known.isEmpty())
                m_mail.secrets.remember(SecretStore::popKey(account.ID), known);
        }
        m_mail.current.POP3Password = known;
        work(!known.isEmpty());
    });
}

void TEMail2::nextAccount()
{
    if (m_pending.isEmpty() || m_cancelled) {
        finishLoad();
        return;
    }
    const MailAccount account = m_pending.takeFirst();
    LoadAccountSettings(account);
    auto *entry = new QTreeWidgetItem(TreeView1, {account.AccountName + QLatin1String(" - ") + account.POPServerUser});
    entry->setData(0, AccountRole, account.ID);
    const std::pair<QString, Picture> folders[] = {{InBox, InboxPicture}, {UnRead, UnreadPicture},
                                                   {SentMessages, SentPicture}};
    for (const auto &[name, which] : folders) {
        auto *folder = new QTreeWidgetItem(entry, {name});
        folder->setIcon(0, picture(style(), which));
        folder->setData(0, AccountRole, account.ID);
    }
    m_inbox = entry->child(0);
    entry->setExpanded(true);
    m_inbox->setExpanded(true);
    MessageCount = 0;
    m_connected = false;
    showProgress(QStringLiteral("Connecting to %1").arg(account.POPServerName), 0, 0);
    withPassword(account, [this](bool havePassword) {
        if (!havePassword) {
            headersDone(m_loadTicket, false, QStringLiteral("No password was given."));
            return;
        }
        const int ticket = m_loadTicket;
        const Pop3Server server = m_mail.current.pop3();
        request([ticket, server](MailWorker *worker) { worker->loadHeaders(ticket, server); });
    });
}

void TEMail2::headersConnected(int ticket, int count)
{
    if (ticket != m_loadTicket)
        return;
    MessageCount = count;
    m_connected = true;
    showProgress(QStringLiteral("Loading 0 of %L1 headers").arg(count), 0, count);
}

void TEMail2::headersArrived(int ticket, const QList<MailHeaderEntry> &headers)
{
    if (ticket != m_loadTicket || !m_inbox)
        return;
    const QIcon icon = picture(style(), MessagePicture);
    QList<QTreeWidgetItem *> items;
    items.reserve(headers.size());
    for (const MailHeaderEntry &header : headers) {
        auto *item = new QTreeWidgetItem(
            {header.sender + QLatin1String(" | ") + header.subject + QLatin1String(" | ") + QString::number(header.number)});
        item->setIcon(0, icon);
        item->setToolTip(0, item->text(0));
        item->setData(0, AccountRole, m_mail.current.ID);
        item->setData(0, NumberRole, header.number);
        item->setData(0, UidlRole, header.uidl);
        item->setData(0, SenderRole, header.sender);
        item->setData(0, SubjectRole, header.subject);
        items << item;
    }
    m_inbox->addChildren(items);
    m_lastHeader = headers.constLast();
    m_haveHeader = true;
    const int done = m_inbox->childCount();
    showProgress(QStringLiteral("Loading %L1 of %L2 headers").arg(done).arg(MessageCount), done, MessageCount);
}

void TEMail2::headersDone(int ticket, bool ok, const QString &problem)
{
    if (ticket != m_loadTicket)
        return;
    // A certificate the user now trusts: the same account is connected to again.
    const QByteArray refused = std::exchange(m_refusedCertificate, QByteArray());
    if (!ok && !refused.isEmpty() && !m_cancelled
        && CertificateTrust::ask(m_prompter, m_mail, AccountStore::Server::Pop3, problem, refused)) {
        const Pop3Server server = m_mail.current.pop3();
        request([ticket, server](MailWorker *worker) { worker->loadHeaders(ticket, server); });
        return;
    }
    if (!ok && !m_cancelled) {
        // A server that took the connection and then went silent is not a set-up fault.
        const QString what = m_connected ? QStringLiteral("The POP3 server %1 stopped answering after %L2 of %L3 headers.")
                                               .arg(m_mail.current.POP3Server)
                                               .arg(m_inbox ? m_inbox->childCount() : 0)
                                               .arg(MessageCount)
                                         : NoConnection;
        m_prompter.information(what + QLatin1String("\n\n") + problem);
    }
    if (!ok && m_inbox && m_inbox->childCount() == 0)
        MessageCount = 0;
    // The header last fetched fills the fields, as a message without text; never over
    // a message being written.
    if (m_haveHeader && !SRModeBtn->isChecked()) {
        MailMessage header;
        header.sender = m_lastHeader.sender;
        header.subject = m_lastHeader.subject;
        header.recipients = m_lastHeader.recipients;
        header.date = m_lastHeader.date;
        m_message = header;
        GetMessage(header, nullptr);
    }
    nextAccount();
}

QList<QTreeWidgetItem *> TEMail2::treeOrder() const
{
    QList<QTreeWidgetItem *> order;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        order << *it;
    return order;
}

void TEMail2::finishLoad()
{
    hideProgress();
    if (QTreeWidgetItem *first = TreeView1->topLevelItem(0))
        first->setExpanded(true);
    const QList<QTreeWidgetItem *> order = treeOrder();
    QTreeWidgetItem *last = order.size() >= 3 ? order.at(order.size() - 3) : nullptr;
    Loading = false;
    RecvBtn->setEnabled(true);
    if (last) {
        TreeView1->setCurrentItem(last);
        TreeView1->scrollToItem(last);
        // In Send Mode the message being written keeps the fields.
        if (last->parent() && last->parent()->parent() && !SRModeBtn->isChecked())
            ShowMessage();
    }
    unsetCursor();
    activateWindow();
    preparePicture();
    emit loadFinished();
}

// A picture about to be attached finds Send Mode prepared afresh after the load.
void TEMail2::preparePicture()
{
    if (m_settings.MailWindowMode == QLatin1String("S") && m_settings.MailPicturePending)
        applyMode();
    m_settings.MailPicturePending = false;
}

void TEMail2::CancelLoad()
{
    if (m_sendTicket)
        m_sender->cancel();
    m_cancelled = true;
    m_pending.clear();
    m_worker->cancel();
}

void TEMail2::showProgress(const QString &text, int done, int total)
{
    LoadText->setText(text);
    LoadProgress->setRange(0, total);
    LoadProgress->setValue(done);
    for (QWidget *widget : {static_cast<QWidget *>(LoadText), static_cast<QWidget *>(LoadProgress),
                            static_cast<QWidget *>(CancelBtn)})
        widget->show();
}

void TEMail2::hideProgress()
{
    LoadText->hide();
    LoadProgress->hide();
    CancelBtn->hide();
}

int TEMail2::FindTreeNode(const QString &Text) const
{
    const QList<QTreeWidgetItem *> order = treeOrder();
    for (int i = 0; i < order.size(); ++i)
        if (order.at(i)->text(0) == Text)
            return i;
    return -1;
}

QTreeWidgetItem *TEMail2::folderOf(QTreeWidgetItem *item) const
{
    return item && item->parent() && item->parent()->parent() ? item->parent() : nullptr;
}

// ---------------------------------------------------------------- reading

void TEMail2::ShowMessage()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    QTreeWidgetItem *folder = folderOf(item);
    if (Loading || !folder || folder->text(0) == SentMessages || treeOrder().size() <= 2)
        return;
    // The entry's own account, reconnected to when another was in use.
    const std::optional<MailAccount> account = m_mail.accounts.account(item->data(0, AccountRole).toInt());
    if (!account)
        return;
    LoadAccountSettings(*account);
    setCursor(Qt::BusyCursor);
    const QByteArray uidl = item->data(0, UidlRole).toByteArray();
    const int number = item->data(0, NumberRole).toInt();
    m_showTicket = ++m_ticket;
    showProgress(QStringLiteral("Retrieving message %1").arg(number), 0, 0);
    withPassword(*account, [this, uidl, number](bool havePassword) {
        if (!havePassword) {
            retrieveFailed(m_showTicket, QStringLiteral("No password was given."));
            return;
        }
        const int ticket = m_showTicket;
        const Pop3Server server = m_mail.current.pop3();
        request([ticket, server, uidl, number](MailWorker *worker) { worker->retrieve(ticket, server, uidl, number); });
    });
}

void TEMail2::retrieved(int ticket, const ShownMessage &shown)
{
    if (ticket != m_showTicket)
        return;
    hideProgress();
    CurrentMessageNumber = shown.number;
    m_message = shown.message;
    GetMessage(shown.message, &shown);
    unsetCursor();
    if (!shown.problem.isEmpty())
        m_prompter.information(shown.problem);
    emit messageShown();
}

void TEMail2::retrieveFailed(int ticket, const QString &problem)
{
    if (ticket != m_showTicket)
        return;
    hideProgress();
    unsetCursor();
    if (!m_cancelled)
        m_prompter.error(QStringLiteral("The message could not be retrieved. %1").arg(problem));
    emit messageFailed(problem);
}

void TEMail2::GetMessage(const MailMessage &message, const ShownMessage *shown)
{
    m_replyThread = OutgoingMail::Thread();
    StatusLabel->setVisible(true);
    CMBTOADR->setEditText(message.recipients);
    Text2->setText(message.sender);
    Text3->setText(message.subject);
    Text4->clear();
    ListBox1->clear();
    const int leftOut = shown ? shown->textsLeftOut : 0;
    LeftOutLabel->setText(leftOut == 1 ? QStringLiteral("1 more text part of this message is not shown.")
                                       : QStringLiteral("%L1 more text parts of this message are not shown.").arg(leftOut));
    LeftOutLabel->setVisible(leftOut > 0);
    if (shown) {
        if (shown->hasText) {
            Text4->setPlainText(plainLines(shown->boxText()));
            Browser->showMessage(message, shown->viewText(), shown->viewIsHtml());
            // A message in HTML alone opens where it reads.
            if (shown->plain.isEmpty() && shown->viewIsHtml() && !HtmlView) {
                HtmlView = true;
                applyView();
            }
        }
        ListBox1->addItems(shown->attachments);
    }
    // Zip File belongs to the message shown, as the attachment list does.
    Text5->setText(shown ? shown->zipFile : QString());
    if (Text4->toPlainText().isEmpty()) {
        Text4->setPlainText(plainLines(message.body));
        HtmlView = false;
        applyView();
    }
    StatusLabel->setText(message.date.isValid()
                             ? QLocale::system().toString(message.date.toLocalTime(), QStringLiteral("dd MMM yyyy hh:mm:ss"))
                             : QString());
}

void TEMail2::clearMessage()
{
    m_message = MailMessage();
    CurrentMessageNumber = 0;
    CMBTOADR->setEditText(QString());
    Text2->clear();
    Text3->clear();
    Text4->clear();
    Browser->clear();
    ListBox1->clear();
    Text5->clear();
    StatusLabel->clear();
    LeftOutLabel->hide();
}

void TEMail2::OpenAttachment()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item)
        return;
    ListBox1->setToolTip(item->text());
    m_frame.OpenWebPage(QUrl::fromLocalFile(item->text()).toString());
}

void TEMail2::DeleteAttachment()
{
    QListWidgetItem *item = ListBox1->currentItem();
    // Only the entry goes: the file stays where it is.
    if (item && m_prompter.question(QStringLiteral("Remove %1 from the attachment list? The file itself is not deleted.")
                                        .arg(item->text())))
        delete item;
}

// Deletes the message of the selected entry, in its own account, confirmed by its
// unique id: never the message last shown, which may be another.
void TEMail2::DeleteMessage()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    QTreeWidgetItem *folder = folderOf(item);
    if (Loading || m_deleting || !folder || (folder->text(0) != InBox && folder->text(0) != UnRead))
        return;
    const QString question = QStringLiteral("Do You want to Delete the Message - ") + item->data(0, SubjectRole).toString()
        + QLatin1String(" From: ") + item->data(0, SenderRole).toString() + QLatin1Char('?');
    if (!m_prompter.question(question))
        return;
    const std::optional<MailAccount> account = m_mail.accounts.account(item->data(0, AccountRole).toInt());
    if (!account)
        return;
    LoadAccountSettings(*account);
    m_deleting = item;
    m_deleteTicket = ++m_ticket;
    setCursor(Qt::BusyCursor);
    const QByteArray uidl = item->data(0, UidlRole).toByteArray();
    withPassword(*account, [this, uidl](bool havePassword) {
        if (!havePassword) {
            removed(m_deleteTicket, false, QStringLiteral("No password was given."));
            return;
        }
        const int ticket = m_deleteTicket;
        const Pop3Server server = m_mail.current.pop3();
        request([ticket, server, uidl](MailWorker *worker) { worker->remove(ticket, server, uidl); });
    });
}

void TEMail2::removed(int ticket, bool ok, const QString &problem)
{
    if (ticket != m_deleteTicket)
        return;
    unsetCursor();
    QTreeWidgetItem *item = m_deleting;
    m_deleting = nullptr;
    if (!ok) {
        m_prompter.error(QStringLiteral("The message was not deleted. %1").arg(problem));
        emit deleteFailed(problem);
        return;
    }
    // The other entries keep their numbers until the next load. The entry after it
    // (or before it) is selected and shown; with none left the fields are emptied, so
    // that they never show a message that is gone.
    QTreeWidgetItem *folder = item->parent();
    const int row = folder->indexOfChild(item);
    QTreeWidgetItem *next = folder->child(row + 1) ? folder->child(row + 1) : folder->child(row - 1);
    delete item;
    TreeView1->setCurrentItem(next ? next : folder);
    if (!SRModeBtn->isChecked()) {
        if (next)
            ShowMessage();
        else
            clearMessage();
    }
    emit messageDeleted();
}

bool TEMail2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text5 && event->type() == QEvent::MouseButtonDblClick) {
        Text5DblClick();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (watched == TreeView1) {
            DeleteMessage();
            return true;
        }
        if (watched == ListBox1) {
            DeleteAttachment();
            return true;
        }
        if (watched == ListBox2) {
            DeleteLogEntry();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
