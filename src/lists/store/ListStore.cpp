/*
 * Holds the web page lists in memory, read from two line files in the program folder: one line per
 * list (name, description and icon path, each followed by the separator) and one line per page,
 * made of its list's full name, the separator and the address. Loading builds the lists, gives
 * each detail line to the list it names, reads each icon path once, then swaps the new lists in
 * between the aboutToReload and reloaded signals. Edits to lists and pages check their input,
 * bracket the change with an about-to and a done signal, then emit changed(), which sets the
 * modified flag. Edits to a list's own fields mark the list file out of date, and page times kept
 * in m_times follow pages that move or go. Saving is refused while either file was read only in
 * part.
 */
#include "lists/store/ListStore.h"

#include "common/LineFile.h"
#include "common/PictureFile.h"

#include <QFileInfo>

namespace {

// Stands between fields and also ends every list line written by joinListLine.
const QLatin1String Separator("|@|");
// Read under any letter case; written under the spelling of the file that is there.
const QLatin1String ListFileName("/WebPageList.INI");
const QLatin1String DetailFileName("/WebPageListDtl.INI");

// The side, in pixels, of the square an icon is made to fit.
constexpr int IconSize = 16;
// More pictures than any icon file holds; a damaged header may claim thousands.
constexpr int MaxPicturesInFile = 32;

// The first three fields of a list line; anything after the third separator is ignored
// and missing fields are empty.
void splitListLine(const QString &line, WebPageList &list)
{
    // Pointers let one loop fill the fields in order; e.g. "News|@|Daily" gives name "News",
    // description "Daily", and the icon path stays empty because the loop stops when no separator
    // follows.
    QString *fields[] = {&list.name, &list.description, &list.iconPath};
    qsizetype from = 0;
    for (QString *field : fields) {
        const qsizetype at = line.indexOf(Separator, from);
        *field = line.mid(from, at < 0 ? -1 : at - from);
        if (at < 0)
            break;
        from = at + Separator.size();
    }
}

QString joinListLine(const QString &name, const QString &description, const QString &iconPath)
{
    return name + Separator + description + Separator + iconPath + Separator;
}

// Each page is one line of the detail file, so a break left in an address would split it into two
// lines on the next read.
QString withoutLineBreaks(QString address)
{
    address.remove(QLatin1Char('\r'));
    address.remove(QLatin1Char('\n'));
    return address;
}

// The picture of an icon file nearest to the list's 16 x 16, no bigger than that.
QImage readIcon(const QString &path, const char *format)
{
    // Distance adds the two side differences: 16 x 16 gives 0, 32 x 32 gives 32, 20 x 12 gives 8.
    const auto distance = [](const QImage &image) {
        return qAbs(image.width() - IconSize) + qAbs(image.height() - IconSize);
    };
    QImage best;
    // The comparison is strict, so on a tie the first picture of the file is kept.
    for (const QImage &image : PictureFile::images(path, format, MaxPicturesInFile)) {
        if (best.isNull() || distance(image) < distance(best))
            best = image;
    }
    // A null image has no size and is returned as it is; pictures smaller than 16 are not
    // enlarged, while 32 x 24 becomes 16 x 12.
    if (best.width() > IconSize || best.height() > IconSize)
        best = best.scaled(IconSize, IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return best;
}

} // namespace

QString WebPageList::title() const
{
    return name + QLatin1String(" - ") + description;
}

ListStore::ListStore(const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_folder(programFolder)
    , m_listFile(programFolder + ListFileName)
    , m_detailFile(programFolder + DetailFileName)
    , m_times(programFolder)
{
    // Every edit that emits changed() marks the store modified; only a load or a successful save
    // clears the flag.
    connect(this, &ListStore::changed, this, [this] { m_modified = true; });
}

const QList<WebPageList> &ListStore::lists() const
{
    return m_lists;
}

QString ListStore::listNameOf(const QString &title)
{
    const qsizetype dash = title.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return title;
    // Cuts one character more than the hyphen, the space before it: "Tech - Sites" has its hyphen
    // at 5 and gives "Tech". qMax keeps a title that starts with a hyphen from giving a negative
    // length.
    return title.left(qMax<qsizetype>(0, dash - 1));
}

QString ListStore::title(int list) const
{
    return isList(list) ? m_lists.at(list).title() : QString();
}

QString ListStore::listName(int list) const
{
    return isList(list) ? listNameOf(m_lists.at(list).title()) : QString();
}

bool ListStore::LoadWebPageLists()
{
    QList<WebPageList> lists;
    m_listFile = KeptFile(m_folder + ListFileName);
    m_detailFile = KeptFile(m_folder + DetailFileName);
    // With no list file the detail file is not read either: the store ends up empty and the call
    // returns false.
    const bool found = LineFile::exists(m_listFile.path());
    if (found) {
        const QStringList lines = m_listFile.read();
        lists.reserve(lines.size());
        for (const QString &line : lines) {
            WebPageList list;
            splitListLine(line, list);
            if (!list.iconPath.trimmed().isEmpty())
                list.imageIndex = qMax(0, LoadListIcon(list.iconPath));
            // The line as read is kept so that writeListFile writes an unchanged list back
            // exactly, fields past the third included.
            list.line = line;
            lists.append(std::move(list));
        }
    }

    if (found && LineFile::exists(m_detailFile.path())) {
        // The first list of each full name and of each list name, upper-cased.
        QHash<QString, int> byName, byListName;
        // Walking backwards lets earlier lists overwrite later ones, so each name keeps its first
        // list: two lists "A" at 2 and 5 leave 2.
        for (qsizetype i = lists.size() - 1; i >= 0; --i) {
            byName.insert(lists.at(i).name.toUpper(), int(i));
            byListName.insert(listNameOf(lists.at(i).title()).toUpper(), int(i));
        }
        const QStringList lines = m_detailFile.read();
        // The pages of a list stand together: look a name up once per run of lines.
        QStringView runName;
        int runList = -1;
        bool inRun = false;
        for (const QString &line : lines) {
            const qsizetype at = line.indexOf(Separator);
            if (at < 0)
                continue; // names no page
            const QStringView name = QStringView(line).left(at);
            // runName is a view into the previous line, which stays alive in lines for the whole
            // loop.
            if (!inRun || name != runName) {
                const QString key = name.toString().toUpper();
                // The full name is tried first, then the list name cut from the title; both are
                // upper-cased, so letter case never matters.
                runList = byName.value(key, -1);
                if (runList < 0)
                    runList = byListName.value(key, -1);
                runName = name;
                inRun = true;
            }
            // A line of a list that is gone is dropped, not given to another list.
            if (runList >= 0)
                lists[runList].pages.append(line.mid(at + Separator.size()));
        }
    }

    // Times are read before the swap so that anything answering reloaded finds them already
    // current.
    m_times.load();
    emit aboutToReload();
    m_lists = std::move(lists);
    m_listFileOutOfDate = false;
    // Memory now matches the files, so neither the list file nor the store counts as changed.
    m_modified = false;
    emit reloaded();
    return found;
}

// Icons are cached by trimmed path; the returned index is what a list keeps as imageIndex.
int ListStore::LoadListIcon(const QString &path)
{
    const QString key = path.trimmed();
    const auto known = m_iconIndexes.constFind(key);
    if (known != m_iconIndexes.constEnd())
        return *known;
    // The cache counts failed paths too; once it holds MaxIconPaths, any new path gets -1 unread.
    if (m_iconIndexes.size() >= MaxIconPaths)
        return -1;

    const QString extension = QFileInfo(key).suffix().toUpper();
    QImage icon;
    if (extension == QLatin1String("BMP"))
        icon = readIcon(key, "bmp");
    else if (extension == QLatin1String("ICO"))
        icon = readIcon(key, "ico");
    int index = -1;
    if (!icon.isNull()) {
        // Indexes start at FirstIconIndex, and listIcon subtracts it back: the first picture read
        // gets FirstIconIndex itself.
        index = FirstIconIndex + int(m_icons.size());
        m_icons.append(icon);
    }
    // A path that gave no picture is kept too, so that it is not read again.
    m_iconIndexes.insert(key, index);
    return index;
}

QImage ListStore::listIcon(int imageIndex) const
{
    // An index without a picture, such as 0 or -1, falls outside the list and gives a null image.
    return m_icons.value(imageIndex - FirstIconIndex);
}

// Matches on the list name cut from the title, not the full name, ignoring case; the first match
// wins.
int ListStore::FindListTile(const QString &name) const
{
    const QString wanted = name.toUpper();
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        if (listNameOf(m_lists.at(i).title()).toUpper() == wanted)
            return int(i);
    }
    return -1;
}

int ListStore::FindPageInList(const QString &address, const QString &listName) const
{
    const int list = FindListTile(listName);
    if (list < 0)
        return -1;
    // Addresses compare without regard to case, and the first match gives the position.
    const QString wanted = address.toLower();
    const QStringList &pages = m_lists.at(list).pages;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (pages.at(i).toLower() == wanted)
            return int(i);
    }
    return -1;
}

int ListStore::findList(const QString &name) const
{
    // Compares full names without regard to case, returning the first list found.
    const QString wanted = name.toUpper();
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        if (m_lists.at(i).name.toUpper() == wanted)
            return int(i);
    }
    return -1;
}

bool ListStore::SaveWebPageListDetails(QString *error)
{
    // The list file is written only when list fields changed. The checks run in order and stop at
    // the first failure, which leaves the modified flag set.
    if (!mayBeSaved(error) || (m_listFileOutOfDate && !writeListFile(error)) || !writeDetailFile(error)
        || !writeChangedTimes(error))
        return false;
    m_modified = false;
    return true;
}

bool ListStore::applyEdits(const QList<ListEdit> &edits, QString *error)
{
    QList<int> origins;
    QList<bool> kept(m_lists.size(), false);
    for (const ListEdit &edit : edits) {
        // Edits are matched to lists by the index the editor started from, checked against the
        // name it had then.
        int list = edit.origin;
        // Lists made or removed elsewhere while the editor was open moved the others.
        if (list >= 0 && (list >= m_lists.size() || m_lists.at(list).name != edit.originName))
            list = findList(edit.originName);
        // A second edit claiming a list already claimed is treated as a new list.
        if (list >= 0 && kept.at(list))
            list = -1;
        if (list >= 0)
            kept[list] = true;
        origins.append(list);
    }

    // removedBefore[i] counts the lists dropped before index i: for kept {true, false, true} it is
    // {0, 0, 1, 1}, so origin 2 becomes index 1 after the deletions.
    QList<int> removedBefore(m_lists.size() + 1, 0);
    for (int i = 0; i < kept.size(); ++i)
        removedBefore[i + 1] = removedBefore.at(i) + (kept.at(i) ? 0 : 1);
    // Deleting from the back keeps the indexes of the lists still to be deleted valid.
    for (int i = int(kept.size()) - 1; i >= 0; --i) {
        if (!kept.at(i))
            deleteList(i);
    }
    for (qsizetype i = 0; i < edits.size(); ++i) {
        const ListEdit &edit = edits.at(i);
        if (origins.at(i) < 0) {
            // An edit with no list behind it makes a new list at the end.
            addList(edit.name, edit.description, edit.iconPath);
            continue;
        }
        const int list = origins.at(i) - removedBefore.at(origins.at(i));
        // renameList also moves the list's page times to the new name.
        if (m_lists.at(list).name != edit.name)
            renameList(list, edit.name);
        setListDescription(list, edit.description);
        setListIcon(list, edit.iconPath);
        // The pages may have changed elsewhere while the editor was open: each time goes
        // to the page of its address and occurrence, wherever it is now.
        const QStringList &pages = m_lists.at(list).pages;
        const QList<int> occurrences = PageTimes::occurrences(pages);
        for (const ListEdit::PageTime &time : edit.times) {
            for (int p = 0; p < pages.size(); ++p) {
                if (pages.at(p) == time.address && occurrences.at(p) == time.occurrence) {
                    setPageSeconds(list, p, time.seconds);
                    break;
                }
            }
        }
    }
    // Both files are written before the lists are read again, so nothing unsaved is lost.
    if (!SaveWebPageLists(error))
        return false;
    LoadWebPageLists();
    return true;
}

bool ListStore::SaveWebPageLists(QString *error)
{
    if (!mayBeSaved(error) || !writeListFile(error) || !writeDetailFile(error) || !writeChangedTimes(error))
        return false;
    m_modified = false;
    return true;
}

bool ListStore::writeChangedTimes(QString *error)
{
    // A times file read in part stays as it is; the user was told at start-up, and the
    // lists themselves are saved all the same.
    return !m_times.isModified() || !m_times.notWhole().isEmpty() || m_times.save(m_lists, error);
}

int ListStore::pageSeconds(int list, int page) const
{
    // An index that names no list gives 0.
    return isList(list) ? m_times.seconds(m_lists.at(list), page) : 0;
}

QList<int> ListStore::pageSecondsOf(int list) const
{
    return isList(list) ? m_times.secondsOf(m_lists.at(list)) : QList<int>();
}

bool ListStore::setPageSeconds(int list, int page, int seconds)
{
    return isList(list) && m_times.setSeconds(m_lists.at(list), page, seconds);
}

bool ListStore::SavePageTimes(QString *error)
{
    return !m_times.isModified() || (mayBeSaved(error) && m_times.save(m_lists, error));
}

bool ListStore::mayBeSaved(QString *error) const
{
    // The two files name each other's lists: with one of them read in part, writing
    // either would lose pages (a renamed list's pages, or the lists past the cut).
    const QString why = notWhole();
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}

bool ListStore::listFileOutOfDate() const
{
    return m_listFileOutOfDate;
}

bool ListStore::isListField(const QString &text)
{
    // A field ending in "|@" would make a separator with the one written after it.
    return !text.contains(Separator) && !text.endsWith(QLatin1String("|@"))
        && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

// Refuses a field that could not be read back and a full name already used, whatever its case;
// returns the new list's index or -1.
int ListStore::addList(const QString &name, const QString &description, const QString &iconPath)
{
    if (!isListField(name) || !isListField(description) || !isListField(iconPath)
        || findList(name) >= 0)
        return -1;
    const int list = int(m_lists.size());
    // Times left by a list of this name that another program removed are not this one's.
    m_times.removeList(name);
    emit listAboutToBeInserted(list);
    m_lists.append(makeList(name, description, iconPath));
    emit listInserted(list);
    // The new list has no line in the list file yet.
    m_listFileOutOfDate = true;
    emit changed();
    return list;
}

// Finds the list by full name ignoring case and changes it in place, keeping its pages; only a
// real change is signalled.
int ListStore::saveList(const QString &name, const QString &description, const QString &iconPath)
{
    const int list = findList(name);
    if (list < 0)
        return addList(name, description, iconPath);
    if (!isListField(name) || !isListField(description) || !isListField(iconPath))
        return -1;
    WebPageList &kept = m_lists[list];
    if (kept.name != name || kept.description != description || kept.iconPath != iconPath) {
        // makeList reads the icon again and rebuilds the kept line.
        WebPageList changedList = makeList(name, description, iconPath);
        changedList.pages = std::move(kept.pages);
        kept = std::move(changedList);
        listEdited(list);
    }
    return list;
}

bool ListStore::renameList(int list, const QString &name)
{
    if (!isList(list) || !isListField(name))
        return false;
    const int other = findList(name);
    // Renaming to the same name in another case is allowed, since findList then finds this very
    // list.
    if (other >= 0 && other != list)
        return false;
    WebPageList &kept = m_lists[list];
    if (kept.name != name) {
        // Times are kept under the list's full name, so they follow it before the name changes.
        m_times.renameList(kept.name, name);
        kept.name = name;
        kept.line = joinListLine(kept.name, kept.description, kept.iconPath);
        listEdited(list);
    }
    return true;
}

bool ListStore::setListDescription(int list, const QString &description)
{
    if (!isList(list) || !isListField(description))
        return false;
    WebPageList &kept = m_lists[list];
    if (kept.description != description) {
        kept.description = description;
        kept.line = joinListLine(kept.name, kept.description, kept.iconPath);
        listEdited(list);
    }
    return true;
}

bool ListStore::setListIcon(int list, const QString &iconPath)
{
    if (!isList(list) || !isListField(iconPath))
        return false;
    WebPageList &kept = m_lists[list];
    if (kept.iconPath != iconPath) {
        // Rebuilding through makeList reads the new icon and sets imageIndex; the pages are moved
        // over.
        WebPageList changedList = makeList(kept.name, kept.description, iconPath);
        changedList.pages = std::move(kept.pages);
        kept = std::move(changedList);
        listEdited(list);
    }
    return true;
}

bool ListStore::deleteList(int list)
{
    if (!isList(list))
        return false;
    emit listAboutToBeRemoved(list);
    // Times go under the name while the list still exists to give it.
    m_times.removeList(m_lists.at(list).name);
    m_lists.removeAt(list);
    emit listRemoved(list);
    m_listFileOutOfDate = true;
    emit changed();
    return true;
}

bool ListStore::addPage(int list, const QString &address)
{
    // Breaks are removed before the blank test, and an address already held in any letter case is
    // refused.
    const QString page = withoutLineBreaks(address);
    if (!isList(list) || page.trimmed().isEmpty())
        return false;
    QStringList &pages = m_lists[list].pages;
    const QString wanted = page.toLower();
    for (const QString &held : pages) {
        if (held.toLower() == wanted)
            return false;
    }
    const int at = int(pages.size());
    emit pageAboutToBeInserted(list, at);
    pages.append(page);
    m_times.setSeconds(m_lists.at(list), at, 0); // one left by a page another program removed
    emit pageInserted(list, at);
    emit changed();
    return true;
}

bool ListStore::removePage(int list, int page)
{
    if (!isList(list) || page < 0 || page >= m_lists.at(list).pages.size())
        return false;
    emit pageAboutToBeRemoved(list, page);
    // Times are taken while the pages are still in their old order, so removing the same position
    // keeps each time with its page.
    QList<int> seconds = m_times.secondsOf(m_lists.at(list));
    seconds.removeAt(page);
    m_lists[list].pages.removeAt(page);
    m_times.setSecondsOf(m_lists.at(list), seconds);
    emit pageRemoved(list, page);
    emit changed();
    return true;
}

bool ListStore::setPages(int list, const QStringList &pages)
{
    if (!isList(list))
        return false;
    QStringList cleaned;
    cleaned.reserve(pages.size());
    for (const QString &page : pages)
        cleaned.append(withoutLineBreaks(page));
    // An unchanged list sends no signals and does not mark the store modified.
    if (cleaned == m_lists.at(list).pages)
        return true;
    emit pagesAboutToBeReset(list);
    m_lists[list].pages = std::move(cleaned);
    emit pagesReset(list);
    emit changed();
    return true;
}

bool ListStore::movePage(int list, int from, int to)
{
    if (!isList(list))
        return false;
    const qsizetype pages = m_lists.at(list).pages.size();
    // Both positions must already exist; the page ends up at position to.
    if (from < 0 || from >= pages || to < 0 || to >= pages)
        return false;
    if (from == to)
        return true;
    emit pageAboutToBeMoved(list, from, to);
    // As in removePage, times are moved with the same step as the pages, taken before the pages
    // change.
    QList<int> seconds = m_times.secondsOf(m_lists.at(list));
    seconds.move(from, to);
    m_lists[list].pages.move(from, to);
    m_times.setSecondsOf(m_lists.at(list), seconds);
    emit pageMoved(list, from, to);
    emit changed();
    return true;
}

bool ListStore::isList(int list) const
{
    return list >= 0 && list < m_lists.size();
}

WebPageList ListStore::makeList(const QString &name, const QString &description,
                                const QString &iconPath)
{
    WebPageList list;
    list.name = name;
    list.description = description;
    list.iconPath = iconPath;
    if (!iconPath.trimmed().isEmpty())
        list.imageIndex = qMax(0, LoadListIcon(iconPath));
    // A list made here has a line built from its fields, since it was never read from the file.
    list.line = joinListLine(name, description, iconPath);
    return list;
}

// Any change to a list's own fields means its line in the list file has to be written again.
void ListStore::listEdited(int list)
{
    emit listChanged(list);
    m_listFileOutOfDate = true;
    emit changed();
}

QString ListStore::notWhole() const
{
    // Gives the reasons of both files, one per line; empty text means both were read whole.
    QStringList reasons;
    for (const KeptFile *file : {&m_listFile, &m_detailFile}) {
        if (!file->notWhole().isEmpty())
            reasons << file->notWhole();
    }
    return reasons.join(QLatin1Char('\n'));
}

bool ListStore::writeListFile(QString *error)
{
    QStringList lines;
    lines.reserve(m_lists.size());
    // Each list's kept line is written as it is, so the file holds the lists in their present
    // order.
    for (const WebPageList &list : std::as_const(m_lists))
        lines.append(list.line);
    if (!m_listFile.write(lines, error))
        return false;
    m_listFileOutOfDate = false;
    return true;
}

bool ListStore::writeDetailFile(QString *error) const
{
    // Counts every page first so the lines can be reserved at once.
    qsizetype count = 0;
    for (const WebPageList &list : m_lists)
        count += list.pages.size();
    QStringList lines;
    lines.reserve(count);
    // Under the full name: a list name cut at a hyphen could name another list.
    for (const WebPageList &list : m_lists) {
        const QString prefix = list.name + Separator;
        for (const QString &page : list.pages)
            lines.append(prefix + page);
    }
    return m_detailFile.write(lines, error);
}
