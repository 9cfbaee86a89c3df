#include "panel/FavoritesTransfer.h"

#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "panel/FavoritesModel.h"
#include "panel/FavoritesPage.h"
#include "panel/store/BookmarkFile.h"
#include "panel/store/FavoritesExport.h"
#include "panel/store/FavoritesImport.h"
#include "ui/ColourScheme.h"
#include "ui/FileDropFilter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressDialog>
#include <QTableView>
#include <QTimer>

namespace {

const QString FileFilter = QStringLiteral("Bookmarks (*.html *.htm);;Address Lists (*.txt);;All Files (*)");

// The favorites of a tree, and the folders beneath it.
void count(const Bookmark &folder, int &links, int &folders)
{
    for (const Bookmark &entry : folder.children) {
        if (entry.kind == Bookmark::Kind::Link) {
            ++links;
        } else if (entry.kind == Bookmark::Kind::Folder) {
            ++folders;
            count(entry, links, folders);
        }
    }
}

} // namespace

FavoritesTransfer::FavoritesTransfer(KavimoFrame &frame, FavoritesPage &page, const Settings &settings,
                                     Prompter &prompter, QObject *parent)
    : QObject(parent)
    , PopupMenu(new QMenu(&page))
    , m_page(page)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_steps(new QTimer(this))
{
    if (QAction *import = frame.action(QStringLiteral("ImportFavorites1"))) {
        import->setEnabled(true);
        connect(import, &QAction::triggered, this, &FavoritesTransfer::ImportFavorites1Click);
    }
    if (QAction *exportAll = frame.action(QStringLiteral("ExportFavorites1"))) {
        exportAll->setEnabled(true);
        connect(exportAll, &QAction::triggered, this, &FavoritesTransfer::ExportFavorites1Click);
    }

    PopupMenu->setObjectName(QStringLiteral("FavoritesPopupMenu"));
    const auto item = [this](const char *name, const QString &caption, void (FavoritesTransfer::*click)()) {
        QAction *action = PopupMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, click);
    };
    item("ImportHere1", QStringLiteral("Import Favorites…"), &FavoritesTransfer::ImportHereClick);
    item("ExportAll1", QStringLiteral("Export Favorites…"), &FavoritesTransfer::ExportFavorites1Click);
    item("ExportFolder1", QStringLiteral("Export Folder…"), &FavoritesTransfer::ExportFolderClick);
    QTableView *list = page.PTShellList1;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QTableView::customContextMenuRequested, this,
            [this, list](const QPoint &at) { PopupMenu->popup(list->viewport()->mapToGlobal(at)); });

    FileDropFilter::install(list, &BookmarkFile::isImportable,
                            [this](const QStringList &paths) { importFile(paths.first(), m_page.shownFolder()); });

    // One step at a time: the next is asked for when this one is done.
    m_steps->setSingleShot(true);
    m_steps->setInterval(0);
    connect(m_steps, &QTimer::timeout, this, &FavoritesTransfer::runStep);
}

FavoritesTransfer::~FavoritesTransfer() = default;

void FavoritesTransfer::ImportFavorites1Click()
{
    importFrom(m_page.favoritesFolder());
}

void FavoritesTransfer::ImportHereClick()
{
    importFrom(m_page.shownFolder());
}

void FavoritesTransfer::ExportFavorites1Click()
{
    exportFrom(m_page.favoritesFolder(), true);
}

void FavoritesTransfer::ExportFolderClick()
{
    // The folder selected (the first, when several are), else the folder shown.
    QString folder = m_page.shownFolder();
    const QModelIndexList selected = m_page.PTShellList1->selectionModel()->selectedRows(FavoritesModel::NameColumn);
    for (const QModelIndex &index : selected) {
        if (m_page.model()->isDir(index)) {
            folder = m_page.model()->filePath(index);
            break;
        }
    }
    exportFrom(folder, QDir::cleanPath(folder) == QDir::cleanPath(m_page.favoritesFolder()));
}

void FavoritesTransfer::importFrom(const QString &folder)
{
    const QString path = m_prompter.openFileName(QDir::homePath(), FileFilter, QStringLiteral("Import Favorites"));
    if (!path.isEmpty())
        importFile(path, folder);
}

void FavoritesTransfer::exportFrom(const QString &folder, bool whole)
{
    const QString name = whole ? QStringLiteral("Favorites") : QFileInfo(folder).fileName();
    const QString path = BookmarkFile::savePath(
        m_prompter.saveFileName(QDir::homePath() + QLatin1Char('/') + name + QLatin1String(".html"), QStringLiteral("Bookmarks (*.html *.htm)")));
    if (!path.isEmpty())
        exportFolder(folder, path, whole);
}

bool FavoritesTransfer::exportFolder(const QString &folder, const QString &path, bool whole)
{
    Bookmark tree = FavoritesExport::read(folder);
    Bookmark root;
    root.kind = Bookmark::Kind::Folder;
    const QString title = tree.title;
    if (whole)
        root.children = std::move(tree.children);
    else
        root.children << std::move(tree);
    int links = 0;
    int folders = 0;
    count(root, links, folders);
    QString error;
    if (!BookmarkFile::write(path, root, whole ? QStringLiteral("Favorites") : title, &error)) {
        m_prompter.error(QStringLiteral("The Favorites could not be exported: ") + error);
        return false;
    }
    m_prompter.information(QStringLiteral("%1 Favorites in %2 folders were exported to %3.")
                               .arg(links)
                               .arg(folders)
                               .arg(QDir::toNativeSeparators(path)));
    return true;
}

bool FavoritesTransfer::isImporting() const
{
    return m_import != nullptr;
}

bool FavoritesTransfer::importFile(const QString &path, const QString &folder)
{
    if (isImporting())
        return false;
    const QString fileName = QFileInfo(path).fileName();
    bool read = false;
    BookmarkFile::Contents contents = BookmarkFile::read(path, &read);
    if (!read) {
        m_prompter.error(QStringLiteral("\"%1\" could not be read.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!contents.isBookmarks) {
        m_prompter.information(QStringLiteral("\"%1\" is not a bookmarks file: nothing was imported.").arg(fileName));
        return false;
    }
    if (contents.root.linkCount() == 0) {
        m_prompter.information(QStringLiteral("\"%1\" holds no bookmarks: nothing was imported.").arg(fileName));
        return false;
    }

    QString target = QDir::cleanPath(folder);
    QSet<QString> taken;
    for (const QString &entry : QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        taken.insert(entry.toLower());
    const QString own = FavoritesImport::freeName(FavoritesImport::folderName(QFileInfo(path).completeBaseName()),
                                                  QString(), taken);
    if (m_prompter.question(QStringLiteral("Import the bookmarks of \"%1\" into a new folder \"%2\"?\n\n"
                                           "No puts its folders and links straight into \"%3\".")
                                .arg(fileName, own, QFileInfo(target).fileName()))) {
        target += QLatin1Char('/') + own;
        if (!QDir().mkdir(target)) {
            m_prompter.error(QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(target)));
            return false;
        }
    }

    m_root = std::make_unique<Bookmark>(std::move(contents.root));
    m_import = std::make_unique<FavoritesImport>(*m_root, target);
    m_fileName = fileName;
    m_target = target;
    m_fileComplete = contents.complete;
    m_progress = new QProgressDialog(QStringLiteral("Importing Favorites from \"%1\"…").arg(fileName),
                                     QStringLiteral("Cancel"), 0, int(m_import->total()), m_page.window());
    m_progress->setObjectName(QStringLiteral("ImportProgress"));
    m_progress->setWindowTitle(QStringLiteral("Kavimo"));
    m_progress->setWindowModality(Qt::WindowModal);
    ColourScheme::paintDialog(*m_progress, m_settings);
    // Small files are done before a bar could show.
    m_progress->setMinimumDuration(500);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, this, [this] { end(true); });
    m_steps->start();
    return true;
}

void FavoritesTransfer::runStep()
{
    if (!m_import)
        return;
    if (m_progress->wasCanceled()) {
        end(true);
        return;
    }
    const bool more = m_import->step(LinksPerStep);
    // A modal bar lets the user's clicks in here, Cancel among them.
    m_progress->setValue(int(m_import->done()));
    if (!more)
        end(false);
    else if (m_import)
        m_steps->start();
}

void FavoritesTransfer::end(bool stopped)
{
    if (!m_import)
        return;
    m_steps->stop();
    m_import->finish();
    QStringList lines;
    lines << QStringLiteral("%1 Favorites were imported from \"%2\" into %3.")
                 .arg(m_import->imported())
                 .arg(m_fileName, QDir::toNativeSeparators(m_target));
    if (stopped)
        lines << QStringLiteral("The import was stopped after %1 of %2 bookmarks; the Favorites imported so far stay.")
                     .arg(m_import->done())
                     .arg(m_import->total());
    if (!m_fileComplete)
        lines << QStringLiteral("The file ends before its last folder does: it may have been cut off.");
    if (!m_import->skipped().isEmpty())
        lines << QStringLiteral("%1 were skipped:\n").arg(m_import->skipped().size())
                     + FavoritesImport::skippedText(m_import->skipped());
    // Gone before the user is told, so that nothing shows behind the message.
    m_progress->hide();
    m_progress->deleteLater();
    m_progress = nullptr;
    m_import.reset();
    m_root.reset();
    m_prompter.information(lines.join(QLatin1String("\n\n")));
    emit finished();
}
