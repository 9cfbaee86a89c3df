#include "mail/TMailAddr1.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "mail/store/ToAddresses.h"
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
    , Text1(makeField("Text1", QStringLiteral("Enter EMail Address Name")))
    , Text2(makeField("Text2", QStringLiteral("Enter EMail Address")))
    , ListBox1(new QListView)
    , OKBtn(DialogButtons::make("OKBtn", QStringLiteral("OK"), QStringLiteral("Add ro EMail Address Book")))
    , SelectBtn(DialogButtons::make("SelectBtn", QStringLiteral("Select"),
                                    QStringLiteral("Put the EMail Address into the To Field of the EMail Window")))
    , CancelBtn(DialogButtons::make("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close EMail Address Book")))
    , HelpBtn(DialogButtons::make("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with EMail Address Book")))
    , PopupMenu1(new QMenu(this))
    , m_frame(frame)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_book(paths)
{
    setObjectName(QStringLiteral("TMailAddr1"));
    setWindowTitle(QStringLiteral("EMail Address Book"));
    setModal(false);

    Label1 = makeLabel("Label1", QStringLiteral("Name"), Text1);
    Label2 = makeLabel("Label2", QStringLiteral("EMail Address"), Text2);

    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("EMail Addresses - Double Click to Select"));
    ListBox1->setModel(&m_book);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);
    // A click and the arrow keys both show the chosen entry in the fields.
    connect(ListBox1, &QListView::clicked, this, [this](const QModelIndex &index) { ListBox1Click(index.row()); });
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid())
                    ListBox1Click(index.row());
            });
    connect(ListBox1, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { ListBox1DblClick(index.row()); });
    new QShortcut(QKeySequence::Delete, ListBox1, this, &TMailAddr1::ListBox1Delete, Qt::WidgetShortcut);

    Copy1 = makeEditAction(PopupMenu1, "Copy1", QStringLiteral("Copy"), QKeySequence::Copy);
    Cut1 = makeEditAction(PopupMenu1, "Cut1", QStringLiteral("Cut"), QKeySequence::Cut);
    Paste1 = makeEditAction(PopupMenu1, "Paste1", QStringLiteral("Paste"), QKeySequence::Paste);
    addActions({Copy1, Cut1, Paste1});
    connect(Copy1, &QAction::triggered, this, [this] {
        if (QLineEdit *edit = focusedEdit())
            edit->copy();
    });
    connect(Cut1, &QAction::triggered, this, [this] {
        if (QLineEdit *edit = focusedEdit())
            edit->cut();
    });
    connect(Paste1, &QAction::triggered, this, [this] {
        if (QLineEdit *edit = focusedEdit())
            edit->paste();
    });
    for (QLineEdit *edit : {Text1, Text2})
        connect(edit, &QLineEdit::customContextMenuRequested, this, &TMailAddr1::editMenu);

    connect(OKBtn, &QPushButton::clicked, this, &TMailAddr1::OKBtnClick);
    connect(SelectBtn, &QPushButton::clicked, this, &TMailAddr1::SelectBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TMailAddr1::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TMailAddr1::HelpBtnClick);
    SelectBtn->setEnabled(false);

    auto *fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Label2, 0, 1);
    fields->addWidget(Text1, 1, 0);
    fields->addWidget(Text2, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ListBox1, 1);
    layout->addSpacing(8);
    layout->addLayout(DialogButtons::row({OKBtn, SelectBtn, CancelBtn, HelpBtn}));
    resize(540, 420);
}

void TMailAddr1::setToField(QComboBox *to)
{
    if (m_to)
        disconnect(m_to, &QObject::destroyed, this, nullptr);
    m_to = to;
    SelectBtn->setEnabled(to != nullptr);
    // The mail window goes when it closes, and its To box with it.
    if (to)
        connect(to, &QObject::destroyed, this, [this] { SelectBtn->setEnabled(false); });
}

void TMailAddr1::showWithAddress(const QString &address)
{
    show();
    raise();
    activateWindow();
    Text2->setText(address);
    Text1->setFocus();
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
    const QString name = Text1->text();
    const QString address = Text2->text();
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
    const QString address = Text2->text();
    const QString toText = m_to->currentText();
    if (ToAddresses::find(toText, address) >= 0)
        return;
    if (m_to->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_to->addItem(address);
    // Set after adding: the first item added to an empty list would take the edit text.
    m_to->setEditText(ToAddresses::append(toText, address));
}

void TMailAddr1::ListBox1Click(int row)
{
    if (row < 0 || row >= m_book.entries().size())
        return;
    const QString &entry = m_book.entries().at(row);
    Text1->setText(AddressBook::nameOf(entry));
    Text2->setText(AddressBook::addressOf(entry));
}

void TMailAddr1::ListBox1DblClick(int row)
{
    if (row < 0 || row >= m_book.entries().size())
        return;
    if (!m_to) {
        m_prompter.information(QStringLiteral("Open the EMail window to send to this address."));
        return;
    }
    const QString address = AddressBook::addressOf(m_book.entries().at(row)).trimmed();
    m_to->setEditText(ToAddresses::append(m_to->currentText(), address));
}

void TMailAddr1::ListBox1Delete()
{
    const QModelIndex current = ListBox1->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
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
    return focus == Text1 ? Text1 : focus == Text2 ? Text2 : nullptr;
}

void TMailAddr1::editMenu(const QPoint &at)
{
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit)
        return;
    edit->setFocus(Qt::PopupFocusReason);
    Copy1->setEnabled(edit->hasSelectedText());
    Cut1->setEnabled(edit->hasSelectedText());
    PopupMenu1->exec(edit->mapToGlobal(at));
    Copy1->setEnabled(true);
    Cut1->setEnabled(true);
}
