/*
 * A non-modal address book window: a name field and an address field above a list view whose model
 * is m_book. Clicking or moving in the list copies the entry's name and address into the fields.
 * OK adds a new entry and saves the book, and the Delete key removes the current entry after a
 * question. Select and double-click add the address to the To combo box of the mail window set by
 * setToField; Select is enabled only while such a box is set and still exists. The book is
 * reloaded from its store each time the window is shown.
 */
#include "mail/TMailAddr1.h"

#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "mail/store/ToAddresses.h"
#include "ui/FieldEditing.h"
#include "ui/DialogButtons.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The labels are as wide as the fields under them.
constexpr int FieldPixels = 248;

// Each field gets a custom context menu policy, so the constructor can route its menu requests to
// editMenu.
QLineEdit *makeField(const char *name, const QString &hint)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    field->setToolTip(hint);
    field->setMaxLength(AddressBook::FieldWidth);
    field->setMinimumWidth(FieldPixels);
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    return field;
}

QLabel *makeLabel(const char *name, const QString &caption, QLineEdit *buddy)
{
    auto *label = new QLabel(caption);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(FieldPixels);
    label->setBuddy(buddy);
    return label;
}

// The shortcut works while focus is anywhere in the dialog, because the constructor adds these
// actions to the dialog itself.
QAction *makeEditAction(QMenu *menu, const char *name, const QString &caption, QKeySequence::StandardKey key)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return action;
}

} // namespace

TMailAddr1::TMailAddr1(KavimoFrame &frame, Settings &settings, Prompter &prompter, const ProgramPaths &paths,
                       QWidget *parent)
    : QDialog(parent)
    , m_frame(frame)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_book(paths)
    , m_name(makeField("NameField", QStringLiteral("Enter EMail Address Name")))
    , m_address(makeField("AddressField", QStringLiteral("Enter EMail Address")))
    , m_list(new QListView)
    , m_ok(DialogButtons::make("OKButton", QStringLiteral("OK"), QStringLiteral("Add ro EMail Address Book")))
    , m_select(DialogButtons::make("SelectButton", QStringLiteral("Select"),
                                    QStringLiteral("Put the EMail Address into the To Field of the EMail Window")))
    , m_cancel(DialogButtons::make("CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close EMail Address Book")))
    , m_help(DialogButtons::make("HelpButton", QStringLiteral("Help"), QStringLiteral("Help with EMail Address Book")))
    , m_editMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("TMailAddr1"));
    setWindowTitle(QStringLiteral("EMail Address Book"));
    setModal(false);

    m_nameLabel = makeLabel("NameLabel", QStringLiteral("Name"), m_name);
    m_addressLabel = makeLabel("AddressLabel", QStringLiteral("EMail Address"), m_address);

    m_list->setObjectName(QStringLiteral("AddressList"));
    m_list->setToolTip(QStringLiteral("EMail Addresses - Double Click to Select"));
    // The view reads its rows straight from m_book, so add and remove on the book change the list.
    m_list->setModel(&m_book);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    // A click and the arrow keys both show the chosen entry in the fields.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { ListBox1Click(index.row()); });
    // currentChanged covers moves by keyboard; an invalid index, meaning no current row, is
    // skipped.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid())
                    ListBox1Click(index.row());
            });
    connect(m_list, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { ListBox1DblClick(index.row()); });
    // The Delete key acts only while the list itself has focus.
    new QShortcut(QKeySequence::Delete, m_list, this, &TMailAddr1::ListBox1Delete, Qt::WidgetShortcut);

    m_copy = makeEditAction(m_editMenu, "CopyAction", QStringLiteral("Copy"), QKeySequence::Copy);
    m_cut = makeEditAction(m_editMenu, "CutAction", QStringLiteral("Cut"), QKeySequence::Cut);
    m_paste = makeEditAction(m_editMenu, "PasteAction", QStringLiteral("Paste"), QKeySequence::Paste);
    addActions({m_copy, m_cut, m_paste});
    // Each action works on whichever of the two fields has focus; focusedEdit gives null for any
    // other widget.
    connect(m_copy, &QAction::triggered, this, [this] { runFieldCommand(focusedEdit(), FieldCommand::Copy); });
    connect(m_cut, &QAction::triggered, this, [this] { runFieldCommand(focusedEdit(), FieldCommand::Cut); });
    connect(m_paste, &QAction::triggered, this, [this] { runFieldCommand(focusedEdit(), FieldCommand::Paste); });
    for (QLineEdit *edit : {m_name, m_address})
        connect(edit, &QLineEdit::customContextMenuRequested, this, &TMailAddr1::editMenu);

    connect(m_ok, &QPushButton::clicked, this, &TMailAddr1::OKBtnClick);
    connect(m_select, &QPushButton::clicked, this, &TMailAddr1::SelectBtnClick);
    connect(m_cancel, &QPushButton::clicked, this, &TMailAddr1::reject);
    connect(m_help, &QPushButton::clicked, this, &TMailAddr1::HelpBtnClick);
    // Stays disabled until setToField gives a box.
    m_select->setEnabled(false);

    auto *fields = new QGridLayout;
    fields->addWidget(m_nameLabel, 0, 0);
    fields->addWidget(m_addressLabel, 0, 1);
    fields->addWidget(m_name, 1, 0);
    fields->addWidget(m_address, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_list, 1);
    layout->addSpacing(8);
    layout->addLayout(DialogButtons::row({m_ok, m_select, m_cancel, m_help}));
    resize(540, 420);
}

void TMailAddr1::setToField(QComboBox *to)
{
    // Drops the old box's destroyed link, so that box going away later can't disable Select for
    // the new one. Passing null disables Select.
    if (m_to)
        disconnect(m_to, &QObject::destroyed, this, nullptr);
    m_to = to;
    m_select->setEnabled(to != nullptr);
    // The mail window goes when it closes, and its To box with it.
    if (to)
        connect(to, &QObject::destroyed, this, [this] { m_select->setEnabled(false); });
}

void TMailAddr1::showWithAddress(const QString &address)
{
    show();
    raise();
    activateWindow();
    // Fills the address and focuses the name, so the user only types a name and presses OK.
    m_address->setText(address);
    m_name->setFocus();
}

void TMailAddr1::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TMailAddr1::FormShow()
{
    InitColors();
    m_book.LoadEMailList();
}

void TMailAddr1::InitColors()
{
    ColourScheme::paintDialog(*this, m_settings);
}

void TMailAddr1::OKBtnClick()
{
    const QString name = m_name->text();
    const QString address = m_address->text();
    // A non-empty refusal means the pair is rejected. It is shown, and nothing is added.
    const QString refusal = AddressBook::refusal(name, address);
    if (!refusal.isEmpty()) {
        m_prompter.information(refusal);
        return;
    }
    m_book.add(AddressBook::entry(name, address));
    saveBook();
}

void TMailAddr1::saveBook()
{
    QString error;
    if (!m_book.SaveEMailList(&error))
        m_prompter.error(QStringLiteral("The EMail Address Book could not be saved: ") + error);
}

void TMailAddr1::SelectBtnClick()
{
    if (!m_to)
        return;
    const QString address = m_address->text();
    const QString toText = m_to->currentText();
    // An address already in the To text is not added again.
    if (ToAddresses::find(toText, address) >= 0)
        return;
    // Added to the box's drop-down only if no item matches exactly and case-sensitively.
    if (m_to->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_to->addItem(address);
    // Set after adding: the first item added to an empty list would take the edit text.
    m_to->setEditText(ToAddresses::append(toText, address));
}

void TMailAddr1::ListBox1Click(int row)
{
    // The row comes from view signals, so it is checked against the book's size.
    if (row < 0 || row >= m_book.entries().size())
        return;
    const QString &entry = m_book.entries().at(row);
    m_name->setText(AddressBook::nameOf(entry));
    m_address->setText(AddressBook::addressOf(entry));
}

void TMailAddr1::ListBox1DblClick(int row)
{
    if (row < 0 || row >= m_book.entries().size())
        return;
    if (!m_to) {
        m_prompter.information(QStringLiteral("Open the EMail window to send to this address."));
        return;
    }
    // Unlike Select, this trims the address, appends it without checking whether the To text
    // already holds it, and doesn't add it to the box's items.
    const QString address = AddressBook::addressOf(m_book.entries().at(row)).trimmed();
    m_to->setEditText(ToAddresses::append(m_to->currentText(), address));
}

void TMailAddr1::ListBox1Delete()
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    // The entry is removed only if the user says yes, and the book is saved right after.
    if (!m_prompter.question(QStringLiteral("Do You want to Delete the EMail Address - ") + m_book.entries().at(row)
                             + QStringLiteral("?")))
        return;
    m_book.remove(row);
    saveBook();
}

void TMailAddr1::HelpBtnClick()
{
    m_frame.ShowHelpPage(QStringLiteral("E-Mail Address List.htm"));
}

QLineEdit *TMailAddr1::focusedEdit() const
{
    QWidget *focus = focusWidget();
    return focus == m_name ? m_name : focus == m_address ? m_address : nullptr;
}

// Focus moves to the field first because the shared actions act on the focused field. Copy and Cut
// are disabled while the menu is open if nothing is selected, then enabled again so their keyboard
// shortcuts keep working.
void TMailAddr1::editMenu(const QPoint &at)
{
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit)
        return;
    edit->setFocus(Qt::PopupFocusReason);
    m_copy->setEnabled(edit->hasSelectedText());
    m_cut->setEnabled(edit->hasSelectedText());
    m_editMenu->exec(edit->mapToGlobal(at));
    m_copy->setEnabled(true);
    m_cut->setEnabled(true);
}
