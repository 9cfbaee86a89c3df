#include "browser/AddressBox.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

AddressBox::AddressBox(KavimoFrame &frame, Workspace &workspace, Settings &settings, QWidget *parent)
    : QComboBox(parent)
    , m_frame(frame)
    , m_workspace(workspace)
    , m_settings(settings)
    , Edit2(new QLineEdit(this))
{
    Edit2->hide();
    setObjectName(QStringLiteral("CMBADDR"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMinimumWidth(160);
    // The toolbar gives the box what its buttons leave free.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    setToolTip(QStringLiteral("Enter a Web Address and press Enter, or choose an open Web Page"));
    setModel(workspace.tiles());

    // The combo box puts its current entry's text into the line edit whenever the list
    // changes; these run after it and undo that while the user types.
    QAbstractItemModel *list = model();
    connect(list, &QAbstractItemModel::dataChanged, this, &AddressBox::settle);
    connect(list, &QAbstractItemModel::rowsInserted, this, &AddressBox::settle);
    connect(list, &QAbstractItemModel::rowsRemoved, this, &AddressBox::settle);
    connect(list, &QAbstractItemModel::rowsMoved, this, &AddressBox::settle);
    connect(list, &QAbstractItemModel::layoutChanged, this, &AddressBox::settle);
    connect(list, &QAbstractItemModel::modelReset, this, &AddressBox::settle);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_typing = true;
        m_typed = text;
        rememberTyped();
    });
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, &AddressBox::rememberTyped);
    connect(lineEdit(), &QLineEdit::selectionChanged, this, &AddressBox::rememberTyped);

    // The keyboard focus rests on the combo box, which passes keys on to its line edit.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    // An entry of the list is a window's own row: two windows may well share a title.
    connect(this, &QComboBox::activated, this, [this](int index) {
        stopTyping();
        if (TChildWin1 *window = m_workspace.tiles()->windowOfTile(index))
            m_workspace.showWindow(window);
        settle();
    });
    if (QAction *select = m_frame.action(QStringLiteral("SelectAddress1"))) {
        select->setEnabled(true);
        connect(select, &QAction::triggered, this, [this] {
            setFocus(Qt::ShortcutFocusReason);
            lineEdit()->selectAll();
        });
    }
    connect(&workspace, &Workspace::activeTileChanged, this, [this](int row) {
        if (row >= 0)
            setCurrentIndex(row);
        settle();
    });
}

void AddressBox::rememberTyped()
{
    QLineEdit *edit = lineEdit();
    // Only the user's own text: the combo box's rewrites and their undoing are not.
    if (!m_typing || m_restoring || edit->text() != m_typed)
        return;
    m_cursor = edit->cursorPosition();
    m_selectionStart = edit->selectionStart();
    m_selectionLength = int(edit->selectedText().size());
}

void AddressBox::settle()
{
    QLineEdit *edit = lineEdit();
    if (!m_typing) {
        // A title longer than the box shows its beginning, not its end.
        edit->setCursorPosition(0);
        return;
    }
    m_restoring = true;
    if (edit->text() != m_typed)
        edit->setText(m_typed);
    if (m_selectionStart < 0)
        edit->setCursorPosition(m_cursor);
    else if (m_cursor == m_selectionStart) // selected leftwards: the cursor is at its start
        edit->setSelection(m_selectionStart + m_selectionLength, -m_selectionLength);
    else
        edit->setSelection(m_selectionStart, m_selectionLength);
    m_restoring = false;
}

void AddressBox::stopTyping()
{
    m_typing = false;
    m_typed.clear();
}

void AddressBox::showActiveTitle()
{
    stopTyping();
    const int row = m_workspace.ActiveTileIndex();
    setCurrentIndex(row);
    setEditText(row >= 0 ? itemText(row) : QString());
    lineEdit()->setCursorPosition(0);
}

void AddressBox::Enter()
{
    const QString text = currentText();
    stopTyping();
    // The box shows the active window's title, so Enter on it is common: it brings that
    // window forward rather than opening its title as an address.
    if (text.trimmed().isEmpty() || m_frame.ShowWindowByCaption(text))
        return;
    m_frame.OpenWebPage(addressFor(text, m_settings.SearchPage));
}

void AddressBox::TGoBtnClick()
{
    const QString text = currentText();
    stopTyping();
    if (text.startsWith(QLatin1String("http")) || text.startsWith(QLatin1String("www")))
        m_frame.OpenWebPage(text);
    else if (m_frame.ShowWindowByCaption(text))
        m_frame.OpenWebPage(m_frame.currentPage().address);
    else
        m_frame.OpenWebPage(addressFor(text, m_settings.SearchPage));
}

bool AddressBox::isAddress(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression blank(QStringLiteral("\\s"));
    static const QRegularExpression withScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (t.contains(blank) && !t.startsWith(QLatin1Char('/')) && !t.contains(withScheme))
        return false;
    return t.contains(QLatin1Char('.')) || t.contains(QLatin1Char(':')) || t.contains(QLatin1Char('/'))
        || t.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

QString AddressBox::addressFor(const QString &text, const QString &searchPage)
{
    if (isAddress(text))
        return text;
    const QString page = searchPage.trimmed().isEmpty() ? Settings::DefaultSearchPage : searchPage.trimmed();
    const QString query = QString::fromLatin1(QUrl::toPercentEncoding(text.trimmed()));
    // A search page with a query of its own ("...?q=", "...?lang=en") takes the text
    // after it.
    if (!page.contains(QLatin1Char('?')))
        return page + QLatin1String("?q=") + query;
    if (page.endsWith(QLatin1Char('=')) || page.endsWith(QLatin1Char('?')) || page.endsWith(QLatin1Char('&')))
        return page + query;
    return page + QLatin1String("&q=") + query;
}

bool AddressBox::copyText()
{
    if (!lineEdit()->hasFocus())
        return false;
    Edit2->setText(currentText());
    Edit2->selectAll();
    Edit2->copy();
    return true;
}

bool AddressBox::cutText()
{
    if (!copyText())
        return false;
    typeText(QString());
    return true;
}

bool AddressBox::pasteText()
{
    if (!lineEdit()->hasFocus())
        return false;
    Edit2->clear();
    Edit2->paste();
    typeText(Edit2->text());
    return true;
}

void AddressBox::typeText(const QString &text)
{
    // What the Edit menu puts in the box is the user's text as much as typing is.
    m_typing = true;
    m_typed = text;
    setEditText(text);
    m_selectionStart = -1;
    m_cursor = int(text.size());
}

bool AddressBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((watched == this || watched == lineEdit()) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Enter();
            return true;
        }
        if ((watched == this || watched == lineEdit()) && key == Qt::Key_Escape && m_typing) {
            showActiveTitle();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
