#include "panel/FavoritesPage.h"

#include "browser/KavimoFrame.h"
#include "common/LineFile.h"
#include "common/Prompter.h"
#include "panel/FavoritesModel.h"
#include "panel/store/ShortcutFile.h"
#include "ui/PageLabel.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QToolBox>
#include <QToolButton>

#include <algorithm>

FavoritesPage::FavoritesPage(KavimoFrame &frame, Settings &settings, Prompter &prompter,
                             const QString &favoritesFolder, QWidget *parent)
    : QWidget(parent)
    , Label1(PageLabel::make())
    , FavUpBtn(new QToolButton)
    , FavHomeBtn(new QToolButton)
    , FavAddFldrBtn(new QToolButton)
    , PTShellList1(new QTableView)
    , m_frame(frame)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_model(std::make_unique<FavoritesModel>(&m_icons))
    , m_home(QDir::cleanPath(favoritesFolder))
{
    QDir().mkpath(m_home);

    const struct
    {
        QToolButton *button;
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
        void (FavoritesPage::*click)();
    } buttons[] = {
        {FavUpBtn, "FavUpBtn", "Go Up One Level", QStyle::SP_FileDialogToParent, &FavoritesPage::FavUpBtnClick},
        {FavHomeBtn, "FavHomeBtn", "Go to Start of Favorites", QStyle::SP_DirHomeIcon, &FavoritesPage::FavHomeBtnClick},
        {FavAddFldrBtn, "FavAddFldrBtn", "Add New Folder to Favorites", QStyle::SP_FileDialogNewFolder, &FavoritesPage::FavAddFldrBtnClick},
    };
    auto *top = new QHBoxLayout;
    top->addWidget(Label1, 1);
    for (const auto &b : buttons) {
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setToolTip(QLatin1String(b.hint));
        b.button->setIcon(style()->standardIcon(b.icon));
        b.button->setAutoRaise(true);
        connect(b.button, &QToolButton::clicked, this, b.click);
        top->addWidget(b.button, 0, Qt::AlignTop);
    }

    PTShellList1->setObjectName(QStringLiteral("PTShellList1"));
    PTShellList1->setToolTip(QStringLiteral("Double Click to View Web Page"));
    PTShellList1->setModel(m_model.get());
    PTShellList1->setSelectionBehavior(QAbstractItemView::SelectRows);
    PTShellList1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PTShellList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PTShellList1->setDragDropMode(QAbstractItemView::DragOnly);
    PTShellList1->setDefaultDropAction(Qt::CopyAction);
    PTShellList1->setSortingEnabled(true);
    PTShellList1->sortByColumn(FavoritesModel::NameColumn, Qt::AscendingOrder);
    PTShellList1->setShowGrid(false);
    PTShellList1->setWordWrap(false);
    PTShellList1->verticalHeader()->hide();
    PTShellList1->horizontalHeader()->setHighlightSections(false);
    // The name and the type; size and date say little of a favorite in a narrow panel.
    // The name takes the room; the type gets what it needs, up to a third (fitColumns).
    PTShellList1->horizontalHeader()->setSectionResizeMode(FavoritesModel::NameColumn, QHeaderView::Stretch);
    PTShellList1->horizontalHeader()->setSectionResizeMode(FavoritesModel::TypeColumn, QHeaderView::Fixed);
    PTShellList1->hideColumn(FavoritesModel::SizeColumn);
    PTShellList1->hideColumn(FavoritesModel::DateColumn);
    PTShellList1->installEventFilter(this);
    PTShellList1->viewport()->installEventFilter(this);
    connect(PTShellList1, &QTableView::clicked, this, &FavoritesPage::PTShellList1Click);
    connect(PTShellList1, &QTableView::doubleClicked, this, &FavoritesPage::PTShellList1DblClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addLayout(top);
    layout->addWidget(PTShellList1, 1);

    if (QAction *add = frame.action(QStringLiteral("TAddFavBtn"))) {
        add->setEnabled(true);
        connect(add, &QAction::triggered, this, &FavoritesPage::TAddFavBtnClick);
    }
    showFolder(m_home);
    fitColumns();
}

FavoritesPage::~FavoritesPage() = default;

void FavoritesPage::fitColumns()
{
    // Rows as high as the list's font. The type column wide enough for the type texts of
    // favorites and folders, but never more than a third of the list, so that a large
    // font leaves the names room.
    const QFontMetrics metrics(PTShellList1->font());
    PTShellList1->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    const int margins = 2 * PTShellList1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, PTShellList1) + 8;
    const int wanted = std::max({metrics.horizontalAdvance(FavoritesModel::ShortcutType),
                                 metrics.horizontalAdvance(FavoritesModel::FolderType),
                                 PTShellList1->horizontalHeader()->sectionSizeHint(FavoritesModel::TypeColumn)})
        + margins;
    PTShellList1->horizontalHeader()->resizeSection(FavoritesModel::TypeColumn,
                                                    std::min(wanted, PTShellList1->viewport()->width() / 3));
}

bool FavoritesPage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == PTShellList1 && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        || (watched == PTShellList1->viewport() && event->type() == QEvent::Resize))
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void FavoritesPage::showFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    // One folder of the Favorites tree at a time, never one above it.
    if (path != m_home && !path.startsWith(m_home + QLatin1Char('/')))
        return;
    if (!QFileInfo(path).isDir())
        return;
    // The heading named an item of the folder shown until now.
    if (path != m_shown)
        Label1->clear();
    m_shown = path;
    // The model watches the folder it is rooted at, so new favorites show at once.
    PTShellList1->setRootIndex(m_model->setRootPath(path));
    PTShellList1->clearSelection();
}

QModelIndex FavoritesPage::itemNamed(const QString &name) const
{
    const QModelIndex item = m_model->index(m_shown + QLatin1Char('/') + name);
    return item.parent() == PTShellList1->rootIndex() ? item : QModelIndex();
}

void FavoritesPage::setGridLines(bool on)
{
    PTShellList1->setShowGrid(on);
}

void FavoritesPage::FavUpBtnClick()
{
    showFolder(QFileInfo(m_shown).path());
}

void FavoritesPage::FavHomeBtnClick()
{
    showFolder(m_home);
}

void FavoritesPage::FavAddFldrBtnClick()
{
    // A folder of that name already there stays as it is.
    QDir(m_shown).mkdir(QStringLiteral("New Folder"));
}

void FavoritesPage::PTShellList1Click(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A shortcut is named without its extension; other names stay whole.
    Label1->setText(index.siblingAtColumn(FavoritesModel::NameColumn).data().toString());
}

void FavoritesPage::PTShellList1DblClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString path = m_model->filePath(index.siblingAtColumn(FavoritesModel::NameColumn));
    if (m_model->isDir(index.siblingAtColumn(FavoritesModel::NameColumn))) {
        showFolder(path);
        return;
    }
    // A favorite is opened as a page, never run with another program.
    QString address;
    ShortcutFile::ReadShortcutURL(path, address);
    if (!address.isEmpty())
        m_frame.OpenWebPage(address);
}

void FavoritesPage::TAddFavBtnClick()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *pager = qobject_cast<QToolBox *>(w)) {
            pager->setCurrentWidget(this);
            break;
        }
    }
    // Into the selected item (the first, when several are) when it is a folder.
    QString folder = m_shown;
    const QModelIndexList selected = PTShellList1->selectionModel()->selectedRows(FavoritesModel::NameColumn);
    if (!selected.isEmpty()) {
        const QModelIndex first = *std::min_element(selected.cbegin(), selected.cend(), [](const QModelIndex &a, const QModelIndex &b) {
            return a.row() < b.row();
        });
        if (first.siblingAtColumn(FavoritesModel::TypeColumn).data().toString() == FavoritesModel::FolderType)
            folder = m_model->filePath(first);
    }
    WriteShortcutFile(folder);
}

bool FavoritesPage::WriteShortcutFile(const QString &folder)
{
    const ShownPage page = m_frame.currentPage();
    const QString &address = page.address;
    if (address.isEmpty()) {
        m_prompter.information(QStringLiteral("There is no Web Page to Add to Favorites."));
        return false;
    }
    const QString name = ShortcutFile::favoriteName(page.title, address);
    // The favorite of that name in any letter case, as Windows names them.
    const QString path = LineFile::resolve(folder + QLatin1Char('/') + name + ShortcutFile::Extension);
    if (QFileInfo::exists(path)) {
        QString existing;
        ShortcutFile::ReadShortcutURL(path, existing);
        if (existing != address
            && !m_prompter.question(QStringLiteral("The Favorite \"%1\" already opens %2.\n\nDo You want to "
                                                   "Replace it with %3 ?")
                                        .arg(name, existing.isEmpty() ? QStringLiteral("no page") : existing, address)))
            return false;
    }
    QString error;
    if (!ShortcutFile::write(path, address, &error)) {
        m_prompter.error(QStringLiteral("The Favorite could not be saved: ") + error);
        return false;
    }
    return true;
}
