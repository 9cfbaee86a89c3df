/*
 * A modeless dialog: the upper view shows the store's lists as icons, the lower box the pages of
 * the chosen one. Choosing a list refills the box from the store; favorites dropped on the box are
 * turned into addresses and added once each; Delete asks and removes one; Save gives the chosen
 * list the box's pages in the store. Store signals rebuild the list view while the dialog is
 * visible, keeping the same list chosen by its full name. Closing writes the store to disk when it
 * was changed.
 */
#include "lists/TListAddURL1.h"

#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "lists/store/ListStore.h"
#include "ui/ColourScheme.h"
#include "ui/DialogButtons.h"
#include "ui/PageDrag.h"
#include "ui/PageDropFilter.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// ListView1Click() appends the chosen list's name to this caption.
const QString Caption = QStringLiteral("Add Web Pages to Web Page Play List");

// The list a list item stands for, by its full name: list names (the part before the
// first hyphen) may be shared by several lists.
constexpr int FullNameRole = Qt::UserRole + 1;

} // namespace

TListAddURL1::TListAddURL1(KavimoFrame &frame, ListStore &store, Settings &settings, Prompter &prompter,
                           QWidget *parent)
    : QDialog(parent)
    , ListView1(new QListWidget)
    , ListBox1(new QListWidget)
    , OKBtn1(DialogButtons::make("OKBtn1", QStringLiteral("Save"), QStringLiteral("Accept Web Pages for Selected List")))
    , CancelBtn(DialogButtons::make("CancelBtn", QStringLiteral("Cancel"),
                                    QStringLiteral("Close Add Web Pages to Web Page List Window")))
    , HelpBtn(DialogButtons::make("HelpBtn", QStringLiteral("Help"),
                                  QStringLiteral("Help with Web Pages to Web Page List Window")))
    , m_frame(frame)
    , m_store(store)
    , m_settings(settings)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TListAddURL1"));
    setWindowTitle(Caption);
    // Modeless, so the rest of the program, the Favorites page included, stays usable while it is
    // open.
    setModal(false);
    resize(420, 460);

    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setToolTip(QStringLiteral("Select Web Page List to Add Pages."));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setFlow(QListView::LeftToRight);
    ListView1->setWrapping(true);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setMovement(QListView::Static);
    ListView1->setIconSize(QSize(32, 32));
    ListView1->setGridSize(QSize(90, 64));
    ListView1->setFixedHeight(140);
    // Selection changes, not clicks, refill the box, so keyboard moves and setCurrentRow() do it
    // too.
    connect(ListView1, &QListWidget::itemSelectionChanged, this, &TListAddURL1::ListView1Click);

    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("Drag Favorite Web Sites on to Bottom List to Add URLs to List Selected Above"));
    // The Delete key acts only while the page box has the focus.
    new QShortcut(QKeySequence::Delete, ListBox1, this, &TListAddURL1::ListBox1Delete, Qt::WidgetShortcut);
    // Only favorites are taken, and only while a list is chosen.
    PageDropFilter::install(
        ListBox1->viewport(),
        [this](const PageDrag &drag) { return drag.source == PageDrag::Source::Favorite && !chosenList().isEmpty(); },
        [this](const QMimeData *data) { dropFavorites(data); });

    connect(OKBtn1, &QPushButton::clicked, this, &TListAddURL1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TListAddURL1::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TListAddURL1::HelpBtnClick);

    // Said on the dialog too, not only in the hints: the pages come from the Favorites
    // page, dragged into the lower pane.
    const auto saying = [](const char *name, const QString &text) {
        auto *label = new QLabel(text);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        return label;
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(saying("Label1", ListView1->toolTip()));
    layout->addWidget(ListView1);
    layout->addWidget(saying("Label2", ListBox1->toolTip()));
    layout->addWidget(ListBox1, 1);
    layout->addSpacing(15);
    layout->addLayout(DialogButtons::row({OKBtn1, CancelBtn, HelpBtn}));

    // Lists made, renamed or deleted while the dialog is open show at once.
    const auto refill = [this] {
        // A hidden dialog is not rebuilt; the next show fills it anyway.
        if (isVisible())
            fillLists();
    };
    connect(&store, &ListStore::reloaded, this, refill);
    connect(&store, &ListStore::listInserted, this, refill);
    connect(&store, &ListStore::listRemoved, this, refill);
    connect(&store, &ListStore::listChanged, this, refill);

    // When the frame has this action, it is enabled and opens the dialog, or raises it when
    // already open.
    if (QAction *open = frame.action(QStringLiteral("AddWebPages1"))) {
        open->setEnabled(true);
        connect(open, &QAction::triggered, this, [this] {
            show();
            raise();
            activateWindow();
        });
    }
}

void TListAddURL1::showEvent(QShowEvent *event)
{
    // Runs on every show, the ones the window system makes included.
    FormShow();
    QDialog::showEvent(event);
}

void TListAddURL1::FormShow()
{
    ColourScheme::paintDialog(*this, m_settings);
    // Clearing first leaves nothing selected, so fillLists() chooses the first list and reloads
    // its stored pages: each fresh show starts from the store.
    ListView1->clear();
    fillLists();
}

void TListAddURL1::fillLists()
{
    const QString chosen = chosenList();
    // Blocks itemSelectionChanged while the view is rebuilt, so ListView1Click() does not empty
    // the page box midway; the blocker lifts when the method returns.
    const QSignalBlocker quiet(ListView1);
    ListView1->clear();
    const QIcon listPicture = style()->standardIcon(QStyle::SP_DirIcon);
    QListWidgetItem *again = nullptr;
    for (int list = 0; list < m_store.lists().size(); ++list) {
        // A list with no image gets the standard folder icon.
        const QImage icon = m_store.listIcon(m_store.lists().at(list).imageIndex);
        auto *item = new QListWidgetItem(icon.isNull() ? listPicture : QIcon(QPixmap::fromImage(icon)),
                                         m_store.listName(list), ListView1);
        item->setData(FullNameRole, m_store.lists().at(list).name);
        if (!again && !chosen.isEmpty() && item->data(FullNameRole).toString() == chosen)
            again = item;
    }
    // setCurrentItem() runs while signals are still blocked, which is why the page box is left as
    // it is.
    if (again) {
        // The same list stays chosen, with the pages the user is working on.
        ListView1->setCurrentItem(again);
        return;
    }
    // Otherwise the first list is chosen and ListView1Click() is called by hand, as the blocked
    // signal never came; with no lists this disables Save and empties the box.
    if (ListView1->count() > 0)
        ListView1->setCurrentRow(0);
    ListView1Click();
}

QString TListAddURL1::chosenList() const
{
    const QList<QListWidgetItem *> selected = ListView1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(FullNameRole).toString();
}

void TListAddURL1::ListView1Click()
{
    const QList<QListWidgetItem *> selected = ListView1->selectedItems();
    OKBtn1->setEnabled(!selected.isEmpty());
    ListBox1->clear();
    if (selected.isEmpty()) {
        setWindowTitle(Caption);
        return;
    }
    setWindowTitle(Caption + QLatin1String(" - ") + selected.first()->text());
    const int list = m_store.findList(chosenList());
    // A list the store no longer has leaves the box empty.
    if (list >= 0)
        ListBox1->addItems(m_store.lists().at(list).pages);
}

int TListAddURL1::dropFavorites(const QMimeData *data)
{
    const std::optional<PageDrag> drag = PageDrag::read(data);
    if (!drag || drag->source != PageDrag::Source::Favorite)
        return 0;
    int added = 0;
    for (const QString &path : drag->texts) {
        // A folder or any other file that is no shortcut adds nothing.
        QString address;
        if (!m_frame.ReadShortcutURL(path, address) || address.trimmed().isEmpty())
            continue;
        bool present = false;
        for (int i = 0; i < ListBox1->count() && !present; ++i)
            present = ListBox1->item(i)->text().toLower() == address.toLower();
        if (present)
            continue;
        ListBox1->addItem(address);
        ++added;
    }
    return added;
}

void TListAddURL1::ListBox1Delete()
{
    QListWidgetItem *entry = ListBox1->currentItem();
    if (!entry)
        return;
    // Only the box changes; the store gets the change at Save.
    if (m_prompter.question(QStringLiteral("Do You want to Delete the Web Page from List - ") + entry->text()
                            + QStringLiteral(" ?")))
        delete entry;
}

void TListAddURL1::OKBtn1Click()
{
    const QString name = chosenList();
    if (name.isEmpty())
        return;
    const int list = m_store.findList(name);
    // The list may have been deleted after it was chosen.
    if (list < 0) {
        m_prompter.information(QStringLiteral("The Web Page List %1 is no longer there.").arg(name));
        return;
    }
    QStringList pages;
    for (int i = 0; i < ListBox1->count(); ++i)
        pages << ListBox1->item(i)->text();
    // This changes the store in memory only; done() writes it to disk.
    m_store.setPages(list, pages);
}

void TListAddURL1::HelpBtnClick()
{
    m_frame.ShowHelpPage(QStringLiteral("creating_and_using_favorite_list.htm"));
}

void TListAddURL1::done(int result)
{
    // The dialog closes first, so an error box stands alone.
    QDialog::done(result);
    // An unchanged store is not written, and Save alone never writes.
    if (!m_store.isModified())
        return;
    QString error;
    if (!m_store.SaveWebPageListDetails(&error))
        m_prompter.error(QStringLiteral("The web page lists could not be saved: ") + error);
}
