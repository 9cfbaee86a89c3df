#include "lists/ListTransfer.h"

#include "browser/KavimoFrame.h"
#include "common/FileNames.h"
#include "common/Prompter.h"
#include "lists/BookmarkFolderDialog.h"
#include "lists/ListTilesModel.h"
#include "lists/ListsPage.h"
#include "lists/store/ListStore.h"
#include "lists/store/PageTimes.h"
#include "panel/store/BookmarkFile.h"
#include "panel/store/FavoritesImport.h"
#include "ui/FileDropFilter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QMenu>

namespace {

// The most the list dialog lets the user type.
constexpr qsizetype MaxNameLength = 50;
constexpr qsizetype MaxDescriptionLength = 250;

// text as a field of the list file, which keeps a list a line with "|@|" between fields.
QString listField(const QString &text, qsizetype length)
{
    QString field = text.simplified();
    field.replace(QLatin1String("|@|"), QLatin1String("|"));
    field = field.left(length).trimmed();
    while (!ListStore::isListField(field))
        field.chop(1);
    return field;
}

} // namespace

ListTransfer::ListTransfer(KavimoFrame &frame, ListsPage &page, ListStore &lists, Settings &settings,
                           Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_lists(lists)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_chooseFolder([this](const Bookmark &root, const QString &fileName) -> const Bookmark * {
        BookmarkFolderDialog dialog(root, fileName, m_settings, m_page.window());
        return dialog.exec() == QDialog::Accepted ? dialog.chosen() : nullptr;
    })
{
    if (QAction *import = frame.action(QStringLiteral("ImportList1"))) {
        import->setEnabled(true);
        connect(import, &QAction::triggered, this, &ListTransfer::ImportList1Click);
    }
    if (QAction *exportList = frame.action(QStringLiteral("ExportList1"))) {
        exportList->setEnabled(true);
        connect(exportList, &QAction::triggered, this, &ListTransfer::ExportList1Click);
    }
    page.PopupMenu1->addSeparator();
    const auto item = [this](const char *name, const QString &caption, void (ListTransfer::*click)()) {
        QAction *action = m_page.PopupMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, click);
    };
    item("ImportList2", QStringLiteral("Import List…"), &ListTransfer::ImportList1Click);
    item("ExportList2", QStringLiteral("Export List…"), &ListTransfer::ExportTileClick);

    FileDropFilter::install(page.TileList2, &BookmarkFile::isImportable, [this](const QStringList &paths) {
        for (const QString &path : paths)
            importFile(path);
    });
}

void ListTransfer::ImportList1Click()
{
    const QString path = m_prompter.openFileName(
        QDir::homePath(), QStringLiteral("Bookmarks or Address Lists (*.html *.htm *.txt);;All Files (*)"),
        QStringLiteral("Import List"));
    if (!path.isEmpty())
        importFile(path);
}

void ListTransfer::ExportList1Click()
{
    const int list = m_lists.FindListTile(m_lists.currentList().toUpper());
    if (list < 0) {
        m_prompter.information(QStringLiteral("Click a list on the Lists page first, then export it."));
        return;
    }
    exportFrom(list);
}

void ListTransfer::ExportTileClick()
{
    const QModelIndex index = m_page.TileList2->currentIndex();
    const int list = index.isValid() ? m_page.model()->listOf(index) : -1;
    if (list < 0)
        ExportList1Click();
    else
        exportFrom(list);
}

void ListTransfer::exportFrom(int list)
{
    const QString name = FileNames::bareName(m_lists.lists().at(list).name, QStringLiteral("List"));
    const QString path = BookmarkFile::savePath(
        m_prompter.saveFileName(QDir::homePath() + QLatin1Char('/') + name + QLatin1String(".html"), QStringLiteral("Bookmarks (*.html *.htm);;Address Lists (*.txt)")));
    if (!path.isEmpty())
        exportList(list, path);
}

bool ListTransfer::exportList(int list, const QString &path)
{
    if (list < 0 || list >= m_lists.lists().size())
        return false;
    const WebPageList &kept = m_lists.lists().at(list);
    QString error;
    bool written = false;
    if (BookmarkFile::isAddressList(path)) {
        written = BookmarkFile::writeAddressList(path, kept.title(), kept.pages, &error);
    } else {
        Bookmark folder;
        folder.kind = Bookmark::Kind::Folder;
        folder.title = kept.name;
        folder.description = kept.description;
        const QList<int> seconds = m_lists.pageSecondsOf(list);
        for (int page = 0; page < kept.pages.size(); ++page) {
            Bookmark link;
            link.title = kept.pages.at(page);
            link.address = kept.pages.at(page);
            if (seconds.at(page) > 0)
                link.seconds = seconds.at(page);
            folder.children << link;
        }
        Bookmark root;
        root.kind = Bookmark::Kind::Folder;
        root.children << folder;
        written = BookmarkFile::write(path, root, kept.name, &error);
    }
    if (!written) {
        m_prompter.error(QStringLiteral("The Web Page List could not be exported: ") + error);
        return false;
    }
    m_prompter.information(QStringLiteral("The Web Page List \"%1\" with %2 pages was exported to %3.")
                               .arg(kept.name)
                               .arg(kept.pages.size())
                               .arg(QDir::toNativeSeparators(path)));
    return true;
}

QString ListTransfer::freeListName(const QString &name, const ListStore &lists)
{
    QString base = listField(name, MaxNameLength);
    if (base.isEmpty())
        base = QStringLiteral("New List");
    QString candidate = base;
    for (int n = 2; lists.findList(candidate) >= 0; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        candidate = base.left(MaxNameLength - suffix.size()).trimmed() + suffix;
    }
    return candidate;
}

int ListTransfer::importFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    bool read = false;
    const BookmarkFile::Contents contents = BookmarkFile::read(path, &read);
    if (!read) {
        m_prompter.error(QStringLiteral("\"%1\" could not be read.").arg(QDir::toNativeSeparators(path)));
        return -1;
    }
    if (!contents.isBookmarks) {
        m_prompter.information(QStringLiteral("\"%1\" is not a bookmarks file: no list was made.").arg(fileName));
        return -1;
    }
    const QList<const Bookmark *> folders = BookmarkFolderDialog::folders(contents.root);
    if (folders.isEmpty()) {
        m_prompter.information(QStringLiteral("\"%1\" holds no web pages: no list was made.").arg(fileName));
        return -1;
    }
    const Bookmark *folder = folders.size() == 1 ? folders.first() : m_chooseFolder(contents.root, fileName);
    if (!folder)
        return -1;

    QStringList pages;
    QList<int> seconds; // each page's own time in a run, 0 for none
    QList<FavoritesImport::Skipped> skipped;
    for (const Bookmark &entry : folder->children) {
        if (entry.kind != Bookmark::Kind::Link)
            continue;
        if (const auto reason = FavoritesImport::skipReason(entry.address)) {
            skipped.append({entry.title, entry.address, *reason});
        } else {
            pages << entry.address.trimmed();
            seconds << qMin(entry.seconds.value_or(0), PageTimes::MaxSeconds);
        }
    }
    if (pages.isEmpty()) {
        m_prompter.information(QStringLiteral("The folder holds no web pages: no list was made.\n\n")
                               + FavoritesImport::skippedText(skipped));
        return -1;
    }
    // Pages outside any folder are named after the file.
    const QString title = folder == &contents.root ? QFileInfo(path).completeBaseName() : folder->title;
    const int list = m_lists.addList(freeListName(title, m_lists),
                                     listField(folder->description, MaxDescriptionLength), QString());
    if (list < 0)
        return -1;
    m_lists.setPages(list, pages);
    for (int page = 0; page < seconds.size(); ++page)
        m_lists.setPageSeconds(list, page, seconds.at(page));
    QString error;
    if (!m_lists.SaveWebPageLists(&error)) {
        // Kept in memory (the store stays modified), and written again when the program ends.
        m_prompter.error(QStringLiteral("The web page lists could not be saved: %1").arg(error));
    }
    QString told = QStringLiteral("The Web Page List \"%1\" was made of %2 pages of \"%3\".")
                       .arg(m_lists.lists().at(list).name)
                       .arg(pages.size())
                       .arg(fileName);
    if (!contents.complete)
        told += QStringLiteral("\n\nThe file ends before its last folder does: it may have been cut off.");
    if (!skipped.isEmpty())
        told += QStringLiteral("\n\n%1 were skipped:\n").arg(skipped.size()) + FavoritesImport::skippedText(skipped);
    m_prompter.information(told);
    return list;
}
