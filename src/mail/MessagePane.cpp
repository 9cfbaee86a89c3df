/*
 * Lays out the message fields of the mail window in a three-column grid of caption, small buttons
 * and field, and keeps two stacks: the HTML view or the plain text box, and the attachment list or
 * the mail log. showMessage fills the fields from a retrieved message and falls back to the plain
 * body when nothing else gave text. The getters and setters let the composer read and write the
 * message being written. The HTML view is created lazily by view() and replaces a blank
 * placeholder. applyView decides which of the pair is shown and whether the remote-content button
 * appears. An event filter turns Delete in the lists, and a double click in Zip File, into the
 * matching commands.
 */
#include "mail/MessagePane.h"

#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "mail/HtmlHighlighter.h"
#include "mail/MailView.h"

#include "ui/FieldEditing.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The text box takes line feeds only.
QString plainLines(QString text)
{
    // CRLF pairs are replaced first, because replacing lone CRs first would turn each CRLF into
    // two line feeds. Example: "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Returns the text of every item in row order; an empty list gives an empty QStringList.
QStringList listed(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

MessagePane::MessagePane(KavimoFrame &frame, Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("MessagePane"));
    // Column 0 holds the captions, column 1 the small buttons and column 2 the fields. Rows 0 to 6
    // run To, From, Subject, Message, Attachments, Zip File and the Omit Zip box.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [grid](const QString &text, int row) {
        auto *caption = new QLabel(text);
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(caption, row, 0);
    };
    // Makes an icon-only tool button from a style standard pixmap, with its tooltip and object
    // name. The caller places it with column.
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
    const auto line = [grid](const QString &name, int row) {
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        grid->addWidget(edit, row, 2);
        return edit;
    };

    label(QStringLiteral("To Address:"), 0);
    m_to = new QComboBox;
    m_to->setObjectName(QStringLiteral("ToField"));
    m_to->setEditable(true);
    // Editable so an address can be typed. With NoInsert, pressing Enter does not add the typed
    // text to the combo's own list.
    m_to->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(m_to, 0, 2);
    label(QStringLiteral("From Address:"), 1);
    m_from = line(QStringLiteral("FromField"), 1);
    label(QStringLiteral("Subject:"), 2);
    m_subject = line(QStringLiteral("SubjectField"), 2);

    label(QStringLiteral("Message:"), 3);
    m_openTextFile = small(QStringLiteral("Find Text File to Send as Message"), QStringLiteral("OpenTextFileButton"),
                           QStyle::SP_DialogOpenButton);
    m_viewToggle = small(QStringLiteral("Toggle between Plain and HTML Text."), QStringLiteral("ViewToggleButton"),
                         QStyle::SP_BrowserReload);
    m_viewToggle->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(m_viewToggle, &QToolButton::clicked, this, &MessagePane::TogMsgBtnClick);
    connect(m_openTextFile, &QToolButton::clicked, this, &MessagePane::openTextFileRequested);
    column(3, {m_openTextFile, m_viewToggle});
    auto *message = new QWidget;
    auto *messageLayout = new QVBoxLayout(message);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    m_remote = new QPushButton(QStringLiteral("Show remote content"));
    m_remote->setObjectName(QStringLiteral("RemoteContentButton"));
    m_remote->setToolTip(QStringLiteral("This message asks for pictures or other content from the Internet, "
                                        "which was not loaded. Load it for this message."));
    // Hidden until applyView finds the HTML view showing a message whose remote content was
    // blocked.
    m_remote->hide();
    messageLayout->addWidget(m_remote, 0, Qt::AlignLeft);
    m_leftOut = new QLabel;
    m_leftOut->setObjectName(QStringLiteral("LeftOutLabel"));
    // Shown by showMessage only when at least one text part was left out.
    m_leftOut->hide();
    messageLayout->addWidget(m_leftOut);
    auto *views = new QWidget;
    m_views = new QStackedLayout(views);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("MessageText"));
    m_text->setToolTip(QStringLiteral("Email Message"));
    // No wrapping, so each line of the message stays one line in the box. The monospace style hint
    // gives a fixed-width fallback when the named font is missing.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier New"), 10);
    courier.setStyleHint(QFont::Monospace);
    m_text->setFont(courier);
    new HtmlHighlighter(m_text->document());
    // The HTML view stands empty until there is a message to show in it.
    m_blank = new QWidget;
    m_blank->setObjectName(QStringLiteral("EmptyMessageView"));
    m_blank->setBackgroundRole(QPalette::Base);
    m_blank->setAutoFillBackground(true);
    // The blank widget is added first and so is the one the stack shows at the start. view() later
    // inserts the HTML view at index 0 and takes this one out.
    m_views->addWidget(m_blank);
    m_views->addWidget(m_text);
    messageLayout->addWidget(views, 1);
    grid->addWidget(message, 3, 2);
    // Only the message row takes the extra height when the window grows.
    grid->setRowStretch(3, 1);
    connect(m_remote, &QPushButton::clicked, this, [this] {
        // The view is asked to load what it blocked, then applyView decides again whether the
        // button stays visible.
        view()->allowRemoteContent();
        applyView();
    });

    label(QStringLiteral("Attachments:"), 4);
    m_addFiles = small(QStringLiteral("Find Files and Add to Attachment List"), QStringLiteral("AddFilesButton"),
                       QStyle::SP_FileDialogNewFolder);
    m_logToggle = small(QStringLiteral("Toggle between EMail Log and Message"), QStringLiteral("LogToggleButton"),
                        QStyle::SP_FileDialogDetailedView);
    connect(m_logToggle, &QToolButton::clicked, this, &MessagePane::EMLogBtnClick);
    connect(m_addFiles, &QToolButton::clicked, this, &MessagePane::addFilesRequested);
    column(4, {m_addFiles, m_logToggle});
    auto *lists = new QWidget;
    m_lists = new QStackedLayout(lists);
    m_attachments = new QListWidget;
    m_attachments->setObjectName(QStringLiteral("AttachmentList"));
    m_attachments->setToolTip(QStringLiteral("Send and Reveive these Files"));
    m_attachments->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Delete in the attachment list and in the log is caught by eventFilter.
    m_attachments->installEventFilter(this);
    connect(m_attachments, &QListWidget::itemDoubleClicked, this, &MessagePane::OpenAttachment);
    m_log = new QListWidget;
    m_log->setObjectName(QStringLiteral("MailLog"));
    m_log->installEventFilter(this);
    m_lists->addWidget(m_attachments);
    m_lists->addWidget(m_log);
    // The list stack is capped at 130 pixels, so the message row above keeps the room.
    lists->setMaximumHeight(130);
    grid->addWidget(lists, 4, 2);

    label(QStringLiteral("Zip File:"), 5);
    m_zipFile = line(QStringLiteral("ZipFileField"), 5);
    m_zipFile->setToolTip(QStringLiteral("Attachment Path - Double Click to Locate Files"));
    // Caps the path typed into Zip File at 255 characters.
    m_zipFile->setMaxLength(255);
    // A double click here reaches Text5DblClick through eventFilter.
    m_zipFile->installEventFilter(this);
    m_omitZip = new QCheckBox(QStringLiteral("Omit Zip File"));
    m_omitZip->setObjectName(QStringLiteral("OmitZipBox"));
    grid->addWidget(m_omitZip, 6, 2);

    // Copy, Cut and Paste for whichever of From, Subject, the text box and Zip File
    // has the focus.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MessagePane::offerEditMenu);
}

void MessagePane::offerEditMenu(const QPoint &at)
{
    QWidget *focus = QApplication::focusWidget();
    // Only the four editable text fields get the menu. With the focus elsewhere, including the To
    // box, a right click does nothing.
    if (focus != m_from && focus != m_subject && focus != m_zipFile && focus != m_text)
        return;
    QMenu menu;
    // Passing focus as the context ties each action's slot to that widget. runFieldCommand then
    // applies the command to whichever of the four fields it is.
    menu.addAction(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), focus,
                   [focus] { runFieldCommand(focus, FieldCommand::Copy); });
    menu.addAction(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), focus,
                   [focus] { runFieldCommand(focus, FieldCommand::Cut); });
    menu.addAction(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), focus,
                   [focus] { runFieldCommand(focus, FieldCommand::Paste); });
    // exec blocks until the menu closes; the menu is a local and is destroyed on return.
    menu.exec(mapToGlobal(at));
}

void MessagePane::showMessage(const MailMessage &message, const ShownMessage *shown)
{
    m_to->setEditText(message.recipients);
    m_from->setText(message.sender);
    m_subject->setText(message.subject);
    // The text box is emptied first, so the check at the end sees only text from this message and
    // not from the one before.
    m_text->clear();
    m_attachments->clear();
    // A null shown counts as no parts left out.
    const int leftOut = shown ? shown->textsLeftOut : 0;
    // %L1 writes the count with the locale's digit grouping. A count of exactly one takes the
    // singular sentence.
    m_leftOut->setText(leftOut == 1 ? QStringLiteral("1 more text part of this message is not shown.")
                                    : QStringLiteral("%L1 more text parts of this message are not shown.").arg(leftOut));
    m_leftOut->setVisible(leftOut > 0);
    if (shown) {
        if (shown->hasText) {
            m_text->setPlainText(plainLines(shown->boxText()));
            // Both places are filled: the box with the box text, the HTML view with the view text.
            // Calling view() here creates the HTML view with the first message that has text.
            view()->showMessage(message, shown->viewText(), shown->viewIsHtml());
            // A message in HTML alone opens where it reads.
            if (shown->plain.isEmpty() && shown->viewIsHtml() && !m_htmlView)
                setHtmlView(true);
        }
        // Attachments are listed even when the message had no text.
        m_attachments->addItems(shown->attachments);
    }
    // Zip File belongs to the message shown, as the attachment list does.
    m_zipFile->setText(shown ? shown->zipFile : QString());
    // When no text came through (no shown, no text, or an empty box text), the raw body fills the
    // box and the plain view is chosen. Example: a header shown from lastHeader has an empty body,
    // so the box stays empty in the plain view.
    if (m_text->toPlainText().isEmpty()) {
        m_text->setPlainText(plainLines(message.body));
        setHtmlView(false);
    }
}

void MessagePane::clearMessage()
{
    m_to->setEditText(QString());
    m_from->clear();
    m_subject->clear();
    m_text->clear();
    // The HTML view may not exist yet, and then there is nothing in it to clear.
    if (m_view)
        m_view->clear();
    m_attachments->clear();
    m_zipFile->clear();
    m_leftOut->hide();
}

void MessagePane::setHtmlView(bool html)
{
    // Stored before applyView, so that applyView reads the new choice.
    m_htmlView = html;
    applyView();
}

// The HTML view and the text box share one place.
void MessagePane::applyView()
{
    // Until view() has created the HTML view, the blank widget stands in its place.
    QWidget *html = m_view ? static_cast<QWidget *>(m_view) : m_blank;
    m_views->setCurrentWidget(m_htmlView ? html : m_text);
    // The toggle names the view it leads to.
    m_viewToggle->setText(m_htmlView ? QStringLiteral("Plain") : QStringLiteral("HTML"));
    // The button shows only in the HTML view, only once the view exists, and only while the view
    // reports remote content blocked.
    m_remote->setVisible(m_htmlView && m_view && m_view->remoteContentBlocked());
}

// The web engine starts a page and its profile on the window's thread, which keeps the
// window from answering for a while: a window that lists headers does that once it
// has a message to show, not as it opens.
MailView *MessagePane::view()
{
    if (m_view)
        return m_view;
    // The view is made on the first call. insertWidget reparents it to the stack's widget, which
    // then owns it.
    m_view = new MailView;
    m_view->setObjectName(QStringLiteral("MessageView"));
    m_views->insertWidget(0, m_view);
    // Whether the blank was on screen is read before it leaves the stack, because removing the
    // current widget makes the stack show another one.
    const bool showing = m_views->currentWidget() == m_blank;
    m_views->removeWidget(m_blank);
    // m_blank becomes null at the same moment, so applyView and later calls use m_view for the
    // HTML side.
    delete std::exchange(m_blank, nullptr);
    if (showing)
        m_views->setCurrentWidget(m_view);
    // A link clicked in a message is passed to the frame's OpenWebPage as a string.
    connect(m_view, &MailView::linkClicked, this, [this](const QUrl &url) { m_frame.OpenWebPage(url.toString()); });
    // When the view reports blocked content, applyView runs again to reveal the remote-content
    // button.
    connect(m_view, &MailView::remoteContentWasBlocked, this, &MessagePane::applyView);
    return m_view;
}

void MessagePane::TogMsgBtnClick()
{
    setHtmlView(!m_htmlView);
}

void MessagePane::EMLogBtnClick()
{
    // Each click swaps the list shown, and m_showingAttachments records which one it is.
    m_showingAttachments = !m_showingAttachments;
    m_lists->setCurrentWidget(m_showingAttachments ? m_attachments : m_log);
}

void MessagePane::showAttachments()
{
    m_showingAttachments = true;
    m_lists->setCurrentWidget(m_attachments);
}

void MessagePane::setComposing(bool composing)
{
    m_addFiles->setEnabled(composing);
}

QString MessagePane::from() const
{
    return m_from->text();
}

void MessagePane::setFrom(const QString &from)
{
    // QLineEdit::setText moves the cursor to the end and drops the undo history, so an unchanged
    // address is left alone.
    if (m_from->text() != from)
        m_from->setText(from);
}

QString MessagePane::subject() const
{
    return m_subject->text();
}

void MessagePane::setSubject(const QString &subject)
{
    m_subject->setText(subject);
}

QString MessagePane::text() const
{
    return m_text->toPlainText();
}

void MessagePane::setText(const QString &text)
{
    m_text->setPlainText(text);
}

void MessagePane::appendText(const QString &text)
{
    // appendPlainText adds the text as a new paragraph after what is already there.
    m_text->appendPlainText(text);
}

QString MessagePane::selectedText() const
{
    // QTextCursor::selectedText marks line breaks inside the selection with the Unicode paragraph
    // separator, not with line feeds.
    return m_text->textCursor().selectedText();
}

QStringList MessagePane::attachments() const
{
    return listed(m_attachments);
}

void MessagePane::addAttachments(const QStringList &paths)
{
    m_attachments->addItems(paths);
}

void MessagePane::clearAttachments()
{
    m_attachments->clear();
}

QString MessagePane::zipFile() const
{
    return m_zipFile->text();
}

void MessagePane::setZipFile(const QString &path)
{
    m_zipFile->setText(path);
}

bool MessagePane::omitZip() const
{
    return m_omitZip->isChecked();
}

QStringList MessagePane::logLines() const
{
    return listed(m_log);
}

void MessagePane::setLogLines(const QStringList &lines)
{
    m_log->clear();
    // setLogLines replaces the whole log, while addLogLines keeps what is there.
    m_log->addItems(lines);
}

void MessagePane::addLogLines(const QStringList &lines)
{
    m_log->addItems(lines);
}

void MessagePane::OpenAttachment()
{
    // With no current item, a double click on empty space does nothing.
    QListWidgetItem *item = m_attachments->currentItem();
    if (!item)
        return;
    // The list's tooltip then shows the path of the attachment last opened.
    m_attachments->setToolTip(item->text());
    // The path is turned into a file URL and handed to the frame's OpenWebPage.
    m_frame.OpenWebPage(QUrl::fromLocalFile(item->text()).toString());
}

void MessagePane::DeleteAttachment()
{
    // Nothing happens without a current item or when the question is declined. Deleting the
    // QListWidgetItem takes it out of the list.
    QListWidgetItem *item = m_attachments->currentItem();
    // Only the entry goes: the file stays where it is.
    if (item && m_prompter.question(QStringLiteral("Remove %1 from the attachment list? The file itself is not deleted.")
                                        .arg(item->text())))
        delete item;
}

void MessagePane::DeleteLogEntry()
{
    QListWidgetItem *item = m_log->currentItem();
    // Follows the same confirm-then-delete rule as DeleteAttachment, for the current log line.
    if (item && m_prompter.question(QStringLiteral("Do You want to Delete the EMail Log Entry - ") + item->text()
                                    + QLatin1Char('?')))
        delete item;
}

void MessagePane::Text5DblClick()
{
    // The dialog starts from the trimmed path in Zip File. An empty result means the dialog was
    // cancelled and leaves the field as it was.
    const QString path = m_prompter.saveFileName(m_zipFile->text().trimmed(),
                                                 QStringLiteral("Zip Files (*.Zip *.zip);;All Files (*)"));
    if (path.isEmpty())
        return;
    // The suffix check ignores case, and any other suffix gets .Zip added. Example: "photos"
    // becomes "photos.Zip", "photos.zip" stays as it is, and "photos.rar" becomes
    // "photos.rar.Zip".
    m_zipFile->setText(QFileInfo(path).suffix().toUpper() == QLatin1String("ZIP") ? path : path + QStringLiteral(".Zip"));
}

bool MessagePane::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed, so the line edit does not also select a word.
    if (watched == m_zipFile && event->type() == QEvent::MouseButtonDblClick) {
        Text5DblClick();
        return true;
    }
    // Delete is consumed only in the two lists. In any other watched widget it falls through to
    // the base filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (watched == m_attachments) {
            DeleteAttachment();
            return true;
        }
        if (watched == m_log) {
            DeleteLogEntry();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
