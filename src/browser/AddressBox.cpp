#include "browser/AddressBox.h"

#include "app/store/Globals.h"
#include "browser/KavimoFrame.h"
#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

AddressBox::AddressBox(KavimoFrame &frame, Workspace &workspace, TGlobals &globals, QWidget *parent)
    : QComboBox(parent)
    , m_frame(frame)
    , m_workspace(workspace)
    , m_globals(globals)
    , Edit2(new QLineEdit(this))
{
    Edit2->hide();
    setObjectName(QStringLiteral("CMBADDR"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMinimumWidth(160);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    setToolTip(QStringLiteral("Enter a Web Address and press Enter, or choose an open Web Page"));
    setModel(workspace.tiles());

    // The keyboard focus rests on the combo box, which passes keys on to its line edit.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    // An entry of the list is a window's own row: two windows may well share a title.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (TChildWin1 *window = m_workspace.tiles()->windowOfTile(index))
            m_workspace.showWindow(window);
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
    });
}

void AddressBox::Enter()
{
    const QString text = currentText();
    // The box shows the active window's title, so Enter on it is common: it brings that
    // window forward rather than opening its title as an address.
    if (text.trimmed().isEmpty() || m_frame.ShowWindowByCaption(text))
        return;
    m_frame.OpenWebPage(addressFor(text, m_globals.SearchPage));
}

void AddressBox::TGoBtnClick()
{
    const QString text = currentText();
    if (text.startsWith(QLatin1String("http")) || text.startsWith(QLatin1String("www")))
        m_frame.OpenWebPage(text);
    else if (m_frame.ShowWindowByCaption(text))
        m_frame.OpenWebPage(m_globals.CurrentURL);
    else
        m_frame.OpenWebPage(addressFor(text, m_globals.SearchPage));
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
    const QString page = searchPage.trimmed().isEmpty() ? TGlobals::DefaultSearchPage : searchPage.trimmed();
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
    setEditText(QString());
    return true;
}

bool AddressBox::pasteText()
{
    if (!lineEdit()->hasFocus())
        return false;
    Edit2->clear();
    Edit2->paste();
    setEditText(Edit2->text());
    return true;
}

bool AddressBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((watched == this || watched == lineEdit()) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Enter();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
