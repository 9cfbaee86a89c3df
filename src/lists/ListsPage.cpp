#include "lists/ListsPage.h"

#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "lists/ListTilesModel.h"
#include "lists/store/ListStore.h"
#include "ui/PageLabel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStyle>
#include <QToolBox>
#include <QToolButton>

ListsPage::ListsPage(KavimoFrame &frame, Settings &settings, ListStore &lists, Prompter &prompter,
                     QWidget *parent)
    : QWidget(parent)
    , TileList2(new TileListView)
    , ListsLabel(PageLabel::make())
    , TListMainBtn(new QToolButton)
    , TListAddBtn(new QToolButton)
    , TListRunBtn(new QToolButton)
    , PopupMenu1(new QMenu(this))
    , m_frame(frame)
    , m_settings(settings)
    , m_lists(lists)
    , m_prompter(prompter)
    , m_model(new ListTilesModel(lists, style()->standardIcon(QStyle::SP_DirIcon),
                                 style()->standardIcon(QStyle::SP_FileLinkIcon), this))
{
    setObjectName(QStringLiteral("ListsPage"));
    TileList2->setObjectName(QStringLiteral("TileList2"));
    TileList2->setModel(m_model);
    TileList2->setToolTip(QStringLiteral("Double Click to show Web Sites for List. Right Click for "
                                         "Menu to go back or Start Drag of WebSite."));
    TileList2->setContextMenuPolicy(Qt::CustomContextMenu);
    TileList2->installEventFilter(this);
    connect(TileList2, &QListView::clicked, this, &ListsPage::TileList2Click);
    connect(TileList2, &QListView::doubleClicked, this, &ListsPage::TileList2DblClick);
    connect(TileList2, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu1->popup(TileList2->viewport()->mapToGlobal(at));
    });

    const auto item = [this](const char *name, const QString &caption, void (ListsPage::*click)()) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, click);
    };
    item("Back1", QStringLiteral("Back"), &ListsPage::Back1Click);
    item("StartDrag1", QStringLiteral("Start Drag to Select URL Tile."), &ListsPage::StartDrag1Click);
    item("DeleteWebPage1", QStringLiteral("Delete Web Page from List"), &ListsPage::DeleteWebPage1Click);

    // The small buttons open the list dialogs through the Lists menu's commands, and are
    // offered while those are.
    auto *buttons = new QHBoxLayout;
    const auto button = [&](QToolButton *shown, const char *name, const char *command,
                            const QString &hint, QStyle::StandardPixmap icon) {
        shown->setObjectName(QLatin1String(name));
        shown->setToolTip(hint);
        shown->setIcon(style()->standardIcon(icon));
        shown->setAutoRaise(true);
        QAction *opens = m_frame.action(QLatin1String(command));
        shown->setEnabled(opens && opens->isEnabled());
        if (opens) {
            connect(shown, &QToolButton::clicked, opens, &QAction::trigger);
            connect(opens, &QAction::enabledChanged, shown, &QToolButton::setEnabled);
        }
        buttons->addWidget(shown);
    };
    button(TListMainBtn, "TListMainBtn", "CreateList1", QStringLiteral("Create and Maintain Web Page Lists"),
           QStyle::SP_FileDialogNewFolder);
    button(TListAddBtn, "TListAddBtn", "AddWebPages1", QStringLiteral("Add Web Pages to Web Page List"),
           QStyle::SP_FileDialogListView);
    button(TListRunBtn, "TListRunBtn", "RunList1", QStringLiteral("Run Web Page List"),
           QStyle::SP_MediaPlay);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addLayout(buttons);
    layout->addWidget(ListsLabel);
    layout->addWidget(TileList2, 1);

    // Rebuilt tiles start with nothing chosen.
    connect(&lists, &ListStore::reloaded, ListsLabel, &QLabel::clear);

    if (QAction *add = m_frame.action(QStringLiteral("TAddListBtn"))) {
        add->setEnabled(true);
        connect(add, &QAction::triggered, this, &ListsPage::TAddListBtnClick);
    }
}

void ListsPage::TileList2Click(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    ListsLabel->setText(index.data().toString());
    ListsLabel->setToolTip(ListsLabel->text());
    if (index.data(ListTilesModel::TagRole).toInt() != ListTilesModel::ListTileTag)
        return;
    OpenListIndex = index.row();
    m_lists.setCurrentList(index.data(ListTilesModel::ListNameRole).toString());
}

void ListsPage::TileList2DblClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (index.data(ListTilesModel::TagRole).toInt() == ListTilesModel::ListTileTag) {
        OpenListIndex = index.row();
        m_model->openList(index.row());
        return;
    }
    const QString address = index.data(ListTilesModel::AddressRole).toString();
    m_frame.setHomePage(address);
    m_frame.OpenWebPage(address);
}

void ListsPage::Back1Click()
{
    m_model->Back();
}

void ListsPage::StartDrag1Click()
{
    TileList2->dragCurrentTile();
}

void ListsPage::DeleteWebPage1Click()
{
    // Followed through the question, while which the lists may change.
    const QPersistentModelIndex index = TileList2->currentIndex();
    if (!index.isValid() || index.data(ListTilesModel::TagRole).toInt() != ListTilesModel::PageTileTag)
        return; // lists are deleted in the list dialog, which keeps the list file in step
    if (!m_prompter.question(QStringLiteral("Do You want to Delete the Web Page from List - ")
                             + index.data().toString() + QStringLiteral(" ?")))
        return;
    if (index.isValid())
        m_lists.removePage(m_model->listOf(index), m_model->pageOf(index));
}

void ListsPage::TAddListBtnClick()
{
    showOnPager();
    const QString listName = m_lists.currentList().toUpper();
    const int list = m_lists.FindListTile(listName);
    if (list < 0)
        return;
    const QString address = m_frame.currentPage().address;
    if (m_lists.FindPageInList(address.toLower(), listName) != -1)
        return; // the list holds the page already
    m_lists.addPage(list, address);
}

void ListsPage::showOnPager()
{
    // The page sits in the side pager, inside the scroll area the pager gives each page.
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        if (auto *pager = qobject_cast<QToolBox *>(above)) {
            pager->setCurrentWidget(this);
            return;
        }
    }
}

bool ListsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TileList2 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        DeleteWebPage1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
