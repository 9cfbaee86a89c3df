/*
 * A dialog for editing web page lists in a tree of its own, handing the results to the list store
 * only when it closes. FillTree builds one top-level node per store list, holding its fields and
 * where it stood in the store, and one child per page, holding that page's own seconds and
 * occurrence. Save, Delete and the seconds box change only the tree, and set m_changed or
 * m_timesChanged. The three fields follow the selection through ShowSelectedList, which also
 * records what they showed so that Cancel can put it back. done() sends every node to applyEdits
 * when lists changed, or writes just the edited page times when only those changed.
 */
#include "lists/TListMain1.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "lists/store/ListStore.h"
#include "lists/store/PageTimes.h"
#include "ui/FieldEditing.h"
#include "ui/ColourScheme.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// What a list's node keeps: the three fields, and where its list was in the store when
// the tree was filled (-1 for a list made in the dialog), so that its pages follow it.
// A page's node keeps its time, which of its list's pages of that address it is (as the
// times know it), and whether its time was changed here.
enum Role {
    // Numbered from just above Qt::UserRole, so these roles stay clear of the display, icon and
    // other roles Qt uses itself.
    NameRole = Qt::UserRole + 1,
    DescriptionRole,
    IconPathRole,
    OriginRole,
    OriginNameRole,
    SecondsRole,
    OccurrenceRole,
    TimeEditedRole,
};

// The column beside a page's address that shows its own time.
constexpr int TimeColumn = 1;

// A time of 0 leaves the time column empty, because such a page runs for the run's interval. For
// example, 12 stores 12 and shows "12 s".
void setPageTime(QTreeWidgetItem *page, int seconds)
{
    page->setData(0, SecondsRole, seconds);
    page->setText(TimeColumn, seconds > 0 ? QStringLiteral("%1 s").arg(seconds) : QString());
}

// Gives the text a list's node shows. For example, "News" with the description "Morning" gives
// "News - Morning".
QString titleOf(const QString &name, const QString &description)
{
    return name + QLatin1String(" - ") + description;
}

} // namespace

// Lays out a menu bar, then a toolbar with the record buttons and progress bar, then the tree on
// the left and the fields on the right. The tree, fields, seconds box and progress bar are made in
// the initializer list because the lambdas below use them.
TListMain1::TListMain1(KavimoFrame &frame, Settings &settings, ListStore &lists, Prompter &prompter,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , TreeView1(new QTreeWidget)
    , Text1(new QLineEdit)
    , Text2(new QLineEdit)
    , Text3(new QLineEdit)
    , PageSeconds(new QSpinBox)
    , TProgressFill1(new QProgressBar)
    , m_frame(frame)
    , m_settings(settings)
    , m_lists(lists)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TListMain1"));
    setWindowTitle(QStringLiteral("Create and Maintain Web Page Lists"));

    auto *menu = new QMenuBar;
    QMenu *edit = menu->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("C&ut"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &TListMain1::Cut1Click);
    edit->addAction(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), this, &TListMain1::Copy1Click);
    edit->addAction(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this, &TListMain1::Paste1Click);

    auto *toolbar = new QToolBar;
    toolbar->setIconSize(QSize(16, 16));
    // Makes one tool button and stores it in the member passed by reference. Every toolbar button
    // member is set only through this lambda.
    const auto button = [&](QToolButton *&made, const char *name, const char *hint,
                            QStyle::StandardPixmap icon, void (TListMain1::*click)()) {
        made = new QToolButton;
        made->setObjectName(QLatin1String(name));
        made->setToolTip(QLatin1String(hint));
        made->setIcon(style()->standardIcon(icon));
        made->setAutoRaise(true);
        connect(made, &QToolButton::clicked, this, click);
        toolbar->addWidget(made);
    };
    button(TFirstBtn, "TFirstBtn", "Go To First Record", QStyle::SP_MediaSkipBackward, &TListMain1::TFirstBtnClick);
    button(TPreviousBtn, "TPreviousBtn", "Go To Previous Record", QStyle::SP_MediaSeekBackward, &TListMain1::TPreviousBtnClick);
    button(TNextBtn, "TNextBtn", "Go To Next Record", QStyle::SP_MediaSeekForward, &TListMain1::TNextBtnClick);
    button(TLastBtn, "TLastBtn", "Go To Last Record", QStyle::SP_MediaSkipForward, &TListMain1::TLastBtnClick);
    toolbar->addSeparator();
    button(TAddBtn, "TAddBtn", "Add New List", QStyle::SP_FileDialogNewFolder, &TListMain1::TAddBtnClick);
    button(TDeleteBtn, "TDeleteBtn", "Delete Current List", QStyle::SP_TrashIcon, &TListMain1::TDeleteBtnClick);
    button(TSaveBtn, "TSaveBtn", "Save List Information", QStyle::SP_DialogSaveButton, &TListMain1::TSaveBtnClick);
    button(TCancelBtn, "TCancelBtn", "Cancel New Entries for List", QStyle::SP_DialogCancelButton, &TListMain1::TCancelBtnClick);
    toolbar->addSeparator();
    TProgressFill1->setObjectName(QStringLiteral("TProgressFill1"));
    TProgressFill1->setRange(0, 100);
    TProgressFill1->setFormat(QStringLiteral("%p%"));
    TProgressFill1->setMaximumWidth(90);
    toolbar->addWidget(TProgressFill1);
    toolbar->addSeparator();
    button(TFindBtn, "TFindBtn", "Find List", QStyle::SP_FileDialogContentsView, &TListMain1::TFindBtnClick);
    button(THelpBtn, "THelpBtn", "Help with Lists", QStyle::SP_DialogHelpButton, &TListMain1::THelpBtnClick);

    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Column 0 holds the title or address and stretches to fill the width. The time column is only
    // as wide as its text.
    TreeView1->setColumnCount(2);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    TreeView1->header()->setSectionResizeMode(TimeColumn, QHeaderView::ResizeToContents);
    // Nodes are never edited in place; names change only through the fields and Save.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setUniformRowHeights(true);
    // The fields follow the selection however it moves: a click, the keys, Find, or a
    // delete that hands the selection to the next node. Fields that showed another list
    // than the selected one would let Save bring a deleted list back.
    connect(TreeView1, &QTreeWidget::itemClicked, this, &TListMain1::ShowSelectedList);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TListMain1::ShowSelectedList);

    auto *fields = new QVBoxLayout;
    const auto field = [&](QLineEdit *edit, const char *name, const char *caption, const char *hint,
                           int length) {
        auto *label = new QLabel(QLatin1String(caption));
        // The label's name ends in the field's last character, so "Text1" gets "Label1".
        label->setObjectName(QStringLiteral("Label") + QLatin1String(name).right(1));
        edit->setObjectName(QLatin1String(name));
        edit->setToolTip(QLatin1String(hint));
        edit->setMaxLength(length);
        fields->addWidget(label);
        fields->addWidget(edit);
    };
    field(Text1, "Text1", "Enter Web Page List Name", "Enter Web Page List Name", 50);
    field(Text2, "Text2", "Enter Web Page List Description", "Enter Web Page List Description", 250);
    field(Text3, "Text3", "Enter List Icon Path - Double Click Below",
          "Double Click to Display Explorer Dialog to Locate Icon", 250);
    auto *secondsLabel = new QLabel(QStringLiteral("Seconds the Selected Page Shows in a List Run"));
    secondsLabel->setObjectName(QStringLiteral("LabelSeconds"));
    PageSeconds->setObjectName(QStringLiteral("PageSeconds"));
    PageSeconds->setToolTip(QStringLiteral("A time of the page's own in a list run; "
                                           "\"Run Interval\" shows it for the time chosen in the run dialog"));
    // 0 is the lowest value and shows the special text, meaning the page has no time of its own.
    PageSeconds->setRange(0, PageTimes::MaxSeconds);
    PageSeconds->setSpecialValueText(QStringLiteral("Run Interval"));
    PageSeconds->setSuffix(QStringLiteral(" Seconds"));
    // Enabled only while a page node is selected; ShowSelectedList turns it on and off.
    PageSeconds->setEnabled(false);
    secondsLabel->setBuddy(PageSeconds);
    connect(PageSeconds, &QSpinBox::valueChanged, this, &TListMain1::PageSecondsChange);
    fields->addWidget(secondsLabel);
    fields->addWidget(PageSeconds);
    fields->addStretch(1);
    // Lets eventFilter catch a double-click on the icon path field.
    Text3->installEventFilter(this);

    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1, 1);
    body->addLayout(fields, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(toolbar);
    layout->addLayout(body, 1);
}

void TListMain1::showEvent(QShowEvent *event)
{
    // Shown by the program, not brought back by the window system.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TListMain1::FormShow()
{
    // Each opening by the program starts with no pending changes and a tree rebuilt from the
    // store, so anything left from an earlier opening is dropped.
    m_changed = false;
    m_timesChanged = false;
    for (QString &text : m_savedTexts)
        text.clear();
    // At least 547 by 254, grown if the layout needs more.
    setFixedSize(QSize(547, 254).expandedTo(minimumSizeHint()));
    ColourScheme::paintDialog(*this, m_settings);
    FillTree();
    TProgressFill1->setValue(0);
    // The first list is selected so that the fields show it right away.
    if (TreeView1->topLevelItemCount() > 0)
        selectList(0);
}

// Nodes are collected in a list and added in one call. The occurrence and seconds lists are read
// by the same page index p as the list's pages, so each must have at least one entry per page.
void TListMain1::FillTree()
{
    TreeView1->clear();
    const QIcon page = style()->standardIcon(QStyle::SP_FileLinkIcon);
    QList<QTreeWidgetItem *> nodes;
    const QList<WebPageList> &lists = m_lists.lists();
    nodes.reserve(lists.size());
    for (int i = 0; i < lists.size(); ++i) {
        const WebPageList &list = lists.at(i);
        auto *node = new QTreeWidgetItem({list.title()});
        setRecord(node, list.name, list.description, list.iconPath);
        node->setIcon(0, nodePicture(list.iconPath));
        // The index and name from this fill let storeListOf find the list again, even if the store
        // has changed since.
        node->setData(0, OriginRole, i);
        node->setData(0, OriginNameRole, list.name);
        const QList<int> occurrences = PageTimes::occurrences(list.pages);
        const QList<int> seconds = m_lists.pageSecondsOf(i);
        for (int p = 0; p < list.pages.size(); ++p) {
            auto *child = new QTreeWidgetItem(node, {list.pages.at(p)});
            child->setIcon(0, page);
            child->setData(0, OccurrenceRole, occurrences.at(p));
            setPageTime(child, seconds.at(p));
        }
        nodes.append(node);
    }
    TreeView1->addTopLevelItems(nodes);
}

// A blank or spaces-only path skips loading. Otherwise a null image from the store also falls back
// to the folder picture.
QIcon TListMain1::nodePicture(const QString &iconPath)
{
    // The lists' icons are the store's, each file read once; a list without a usable
    // icon shows the list picture.
    const QImage icon = iconPath.trimmed().isEmpty() ? QImage() : m_lists.listIcon(m_lists.LoadListIcon(iconPath));
    return icon.isNull() ? style()->standardIcon(QStyle::SP_DirIcon) : QIcon(QPixmap::fromImage(icon));
}

void TListMain1::setRecord(QTreeWidgetItem *node, const QString &name, const QString &description,
                           const QString &iconPath)
{
    node->setText(0, titleOf(name, description));
    node->setData(0, NameRole, name);
    node->setData(0, DescriptionRole, description);
    node->setData(0, IconPathRole, iconPath);
}

// Only the first selected item counts.
QTreeWidgetItem *TListMain1::selectedListNode() const
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    QTreeWidgetItem *node = selected.first();
    // A page stands for its list.
    return node->parent() ? node->parent() : node;
}

int TListMain1::selectedList() const
{
    return TreeView1->indexOfTopLevelItem(selectedListNode());
}

void TListMain1::selectList(int node)
{
    // Setting the current item can already fire itemSelectionChanged. The explicit call refreshes
    // the fields even when the selection did not move.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(node));
    ShowSelectedList();
}

void TListMain1::ShowSelectedList()
{
    // With nothing selected (the last list deleted) the fields are emptied, so that
    // Save cannot bring back a list that is gone.
    const QTreeWidgetItem *node = selectedListNode();
    Text1->setText(node ? node->data(0, NameRole).toString() : QString());
    Text2->setText(node ? node->data(0, DescriptionRole).toString() : QString());
    Text3->setText(node ? node->data(0, IconPathRole).toString() : QString());
    // What the fields show now is what Cancel restores later.
    m_savedTexts[0] = Text1->text();
    m_savedTexts[1] = Text2->text();
    m_savedTexts[2] = Text3->text();

    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    // Only a child node, meaning a page, gets a time; a selected list shows 0 with the box
    // disabled.
    const QTreeWidgetItem *page = selected.isEmpty() || !selected.first()->parent() ? nullptr : selected.first();
    PageSeconds->setEnabled(page);
    showPageSeconds(page ? page->data(0, SecondsRole).toInt() : 0);
}

void TListMain1::showPageSeconds(int seconds)
{
    // Showing a page's time is no change to it.
    const QSignalBlocker quiet(PageSeconds);
    PageSeconds->setValue(seconds);
}

void TListMain1::PageSecondsChange(int seconds)
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    QTreeWidgetItem *page = selected.isEmpty() ? nullptr : selected.first();
    // Nothing happens when no page is selected, or when the value already equals the page's time.
    // The second check stops an unchanged page from being marked as edited.
    if (!page || !page->parent() || page->data(0, SecondsRole).toInt() == seconds)
        return;
    setPageTime(page, seconds);
    // Only pages marked here are written back, by handBackTimes or by the edits HandBackLists
    // builds.
    page->setData(0, TimeEditedRole, true);
    m_timesChanged = true;
}

void TListMain1::TFirstBtnClick()
{
    // An empty tree leaves both the selection and the progress bar unchanged.
    if (TreeView1->topLevelItemCount() == 0)
        return;
    selectList(0);
    TProgressFill1->setValue(0);
}

void TListMain1::TPreviousBtnClick()
{
    const int list = selectedList();
    // At the first list, or with nothing selected (-1), the selection stays where it is.
    if (list > 0)
        selectList(list - 1);
    const int count = TreeView1->topLevelItemCount();
    if (count > 0)
        TProgressFill1->setValue(int(std::lround(100.0 * selectedList() / count)));
}

void TListMain1::TNextBtnClick()
{
    const int list = selectedList();
    const int count = TreeView1->topLevelItemCount();
    // list >= 0 excludes the case with nothing selected; the last list stays selected.
    if (list >= 0 && list + 1 < count)
        selectList(list + 1);
    if (count > 0)
        TProgressFill1->setValue(int(std::lround(100.0 * selectedList() / count)));
}

void TListMain1::TLastBtnClick()
{
    const int count = TreeView1->topLevelItemCount();
    if (count == 0)
        return;
    selectList(count - 1);
    TProgressFill1->setValue(100);
}

void TListMain1::TAddBtnClick()
{
    // Counts every node, both lists and pages. For example, two lists with 3 and 1 pages give 6
    // nodes and propose "New List 7". Only the name is proposed; nothing exists until Save.
    int nodes = 0;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        nodes += 1 + TreeView1->topLevelItem(i)->childCount();
    Text1->setText(QStringLiteral("New List %1").arg(nodes + 1));
    Text2->setFocus();
}

void TListMain1::TDeleteBtnClick()
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    if (selected.isEmpty())
        return;
    // The question names the list the node belongs to, not a name typed since.
    const QString name = selectedListNode()->data(0, NameRole).toString();
    if (!m_prompter.question(QStringLiteral("Do You want to Delete the Web Page List - ") + name
                             + QStringLiteral(" ?")))
        return;
    // The tree hands the selection on to a neighbour, and the fields follow it.
    delete selected.first();
    // Marks the tree so that done() hands every list back.
    m_changed = true;
}

void TListMain1::TSaveBtnClick()
{
    const QString name = Text1->text();
    const QString description = Text2->text();
    const QString iconPath = Text3->text();
    // The list file keeps a list a line, its fields apart by "|@|".
    if (!ListStore::isListField(name) || !ListStore::isListField(description)
        || !ListStore::isListField(iconPath)) {
        m_prompter.error(QStringLiteral("A Web Page List name, description or icon path cannot "
                                        "hold \"|@|\" nor end in \"|@\"."));
        return;
    }
    // A list is known by its whole name: "Dash-Board" saved twice is one list.
    const QString wanted = name.toUpper();
    QTreeWidgetItem *node = nullptr;
    // Looks through top-level nodes only, with the same upper-case comparison as the name; the
    // first match wins.
    for (int i = 0; i < TreeView1->topLevelItemCount() && !node; ++i) {
        QTreeWidgetItem *list = TreeView1->topLevelItem(i);
        if (list->data(0, NameRole).toString().toUpper() == wanted)
            node = list;
    }
    if (!node) {
        // OriginRole -1 marks a list made in this dialog, and no origin name is stored for it. The
        // node's picture is chosen only here, when the node is made.
        node = new QTreeWidgetItem;
        node->setData(0, OriginRole, -1);
        node->setIcon(0, nodePicture(iconPath));
        TreeView1->addTopLevelItem(node);
    }
    setRecord(node, name, description, iconPath);
    m_changed = true;
    // The list saved is the one the fields show, so it is the one selected.
    TreeView1->setCurrentItem(node);
}

void TListMain1::TCancelBtnClick()
{
    // Restores what ShowSelectedList last recorded. Before any list is shown these are the empty
    // strings FormShow left.
    Text1->setText(m_savedTexts[0]);
    Text2->setText(m_savedTexts[1]);
    Text3->setText(m_savedTexts[2]);
}

void TListMain1::TFindBtnClick()
{
    // The dialog does no searching itself; whoever connects to the signal does.
    emit findRequested();
}

void TListMain1::THelpBtnClick()
{
    m_frame.ShowHelpPage(QStringLiteral("creating_and_using_favorite_list.htm"));
}

void TListMain1::Text3DblClick()
{
    // The file dialog opens in the program folder for an empty field, otherwise in the folder of
    // the path already there. A cancelled dialog, which returns an empty path, leaves the field as
    // it was.
    const QString current = Text3->text().trimmed();
    const QString folder = current.isEmpty() ? m_settings.ProgramFolder : QFileInfo(current).absolutePath();
    const QString path = m_prompter.openFileName(
        folder, QStringLiteral("All (*.bmp *.ico);;Bitmaps (*.bmp);;Icons (*.ico)"));
    if (!path.isEmpty())
        Text3->setText(path);
}

QLineEdit *TListMain1::focusedField() const
{
    // Null when the focus is on the tree, a button or the seconds box.
    QWidget *focused = focusWidget();
    for (QLineEdit *field : {Text1, Text2, Text3}) {
        if (field == focused)
            return field;
    }
    return nullptr;
}

// Cut and Copy take the whole field: its text is one name, description or path.
void TListMain1::Cut1Click()
{
    runFieldCommand(focusedField(), FieldCommand::Cut, FieldScope::WholeField);
}

void TListMain1::Copy1Click()
{
    runFieldCommand(focusedField(), FieldCommand::Copy, FieldScope::WholeField);
}

void TListMain1::Paste1Click()
{
    // Paste passes no scope, so it takes runFieldCommand's default.
    runFieldCommand(focusedField(), FieldCommand::Paste);
}

bool TListMain1::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the double-click, so the field does not also handle it.
    if (watched == Text3 && event->type() == QEvent::MouseButtonDblClick) {
        Text3DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TListMain1::done(int result)
{
    // A list change takes priority because HandBackLists carries the edited times too. Times are
    // written on their own only when the lists themselves did not change.
    if (m_changed)
        HandBackLists();
    else if (m_timesChanged)
        HandBackTimes();
    QDialog::done(result);
}

// Returns the store index of a node's list. For example, a node filled from index 3 named "News"
// whose index 3 now holds another name is looked up by "News" instead. A list made in the dialog
// keeps -1.
int TListMain1::storeListOf(const QTreeWidgetItem *node) const
{
    const QList<WebPageList> &lists = m_lists.lists();
    const int list = node->data(0, OriginRole).toInt();
    const QString originName = node->data(0, OriginNameRole).toString();
    // Lists made or removed elsewhere while the dialog was open moved the others.
    if (list >= 0 && (list >= lists.size() || lists.at(list).name != originName))
        return m_lists.findList(originName);
    return list;
}

void TListMain1::handBackTimes(const QTreeWidgetItem *node, int list)
{
    // A page is found again by its address and which page of that address it was: the
    // pages may have changed on the Lists page while the dialog was open.
    const QStringList &pages = m_lists.lists().at(list).pages;
    const QList<int> occurrences = PageTimes::occurrences(pages);
    for (int p = 0; p < node->childCount(); ++p) {
        const QTreeWidgetItem *page = node->child(p);
        if (!page->data(0, TimeEditedRole).toBool())
            continue;
        for (int i = 0; i < pages.size(); ++i) {
            if (pages.at(i) == page->text(0) && occurrences.at(i) == page->data(0, OccurrenceRole).toInt()) {
                m_lists.setPageSeconds(list, i, page->data(0, SecondsRole).toInt());
                break;
            }
        }
    }
}

void TListMain1::HandBackTimes()
{
    // The flag is cleared before writing, so a failed save is reported once and is not retried on
    // the next close.
    m_timesChanged = false;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = TreeView1->topLevelItem(i);
        const int list = storeListOf(node);
        // A list that is no longer in the store has no times to take.
        if (list >= 0)
            handBackTimes(node, list);
    }
    QString error;
    if (!m_lists.SavePageTimes(&error))
        m_prompter.error(QStringLiteral("The times of the pages could not be saved: %1").arg(error));
}

void TListMain1::HandBackLists()
{
    m_changed = false;
    // std::exchange reads and clears the flag in one step; the old value decides the warning at
    // the end.
    const bool timesEdited = std::exchange(m_timesChanged, false);
    QList<ListEdit> edits;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = TreeView1->topLevelItem(i);
        // Each node becomes one edit: its three fields, its store index and name from the fill (-1
        // for new lists), and afterwards only the times of its edited pages, each as address,
        // occurrence and seconds.
        ListEdit edit{item->data(0, NameRole).toString(), item->data(0, DescriptionRole).toString(),
                      item->data(0, IconPathRole).toString(), item->data(0, OriginRole).toInt(),
                      item->data(0, OriginNameRole).toString(), {}};
        for (int p = 0; p < item->childCount(); ++p) {
            const QTreeWidgetItem *page = item->child(p);
            if (page->data(0, TimeEditedRole).toBool())
                edit.times.append({page->text(0), page->data(0, OccurrenceRole).toInt(), page->data(0, SecondsRole).toInt()});
        }
        edits.append(edit);
    }
    QString error;
    // Kept in memory when the files cannot be written, and written again at exit.
    if (!m_lists.applyEdits(edits, &error)) {
        m_prompter.error(QStringLiteral("The web page lists could not be saved: %1").arg(error));
        return;
    }
    // A times file read only in part is kept as it was, so the reload loses the times
    // edited here: the user is told, rather than find them gone.
    if (timesEdited && !m_lists.pageTimesNotWhole().isEmpty())
        m_prompter.error(QStringLiteral("The times of the pages could not be saved: %1").arg(m_lists.pageTimesNotWhole()));
}
