#include "browser/AddressBox.h"

#include "app/store/Globals.h"
#include "browser/KavimoFrame.h"
#include "browser/OpenPagesModel.h"
#include "browser/Workspace.h"

#include <QKeyEvent>
#include <QLineEdit>

AddressBox::AddressBox(KavimoFrame &frame, Workspace &workspace, TGlobals &globals, QWidget *parent)
    : QComboBox(parent)
    , m_frame(frame)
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
    connect(this, &QComboBox::activated, this, [this](int index) { m_frame.ShowWindowByCaption(itemText(index)); });
    connect(&workspace, &Workspace::activeTileChanged, this, [this](int row) {
        if (row >= 0)
            setCurrentIndex(row);
    });
}

void AddressBox::TGoBtnClick()
{
    const QString text = currentText();
    if (text.startsWith(QLatin1String("http")) || text.startsWith(QLatin1String("www")))
        m_frame.OpenWebPage(text);
    else if (m_frame.ShowWindowByCaption(text))
        m_frame.OpenWebPage(m_globals.CurrentURL);
    else
        m_frame.OpenWebPage(text);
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
        // Enter opens exactly what was typed; it never looks at the window titles.
        if ((watched == this || watched == lineEdit()) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            m_frame.OpenWebPage(currentText());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
