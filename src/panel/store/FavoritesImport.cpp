#include "panel/store/FavoritesImport.h"

#include "common/LineFile.h"
#include "panel/store/ShortcutFile.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The longest file name, in bytes, that Linux file systems take.
constexpr qsizetype MaxNameBytes = 255;

QSet<QString> entriesOf(const QString &path)
{
    QSet<QString> names;
    const QStringList entries = QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &entry : entries)
        names.insert(entry.toLower());
    return names;
}

} // namespace

FavoritesImport::FavoritesImport(const Bookmark &root, const QString &folder)
    : m_total(root.linkCount())
{
    enter(root, QDir::cleanPath(folder), true);
}

std::optional<FavoritesImport::Skip> FavoritesImport::skipReason(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return Skip::NoAddress;
    // Bookmarklets run in the page shown; a query lists other bookmarks. Neither is a page.
    if (trimmed.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
        return Skip::Script;
    if (trimmed.startsWith(QLatin1String("place:"), Qt::CaseInsensitive))
        return Skip::Query;
    if (trimmed.size() > MaxAddressLength)
        return Skip::TooLong;
    return std::nullopt;
}

QString FavoritesImport::reasonText(Skip reason)
{
    switch (reason) {
    case Skip::Script: return QStringLiteral("a script (javascript:), not a page");
    case Skip::Query: return QStringLiteral("a search of bookmarks (place:), not a page");
    case Skip::TooLong: return QStringLiteral("an address longer than %1 characters").arg(MaxAddressLength);
    case Skip::NoAddress: return QStringLiteral("no address");
    case Skip::NotWritten: return QStringLiteral("its name cannot be a file there");
    }
    return {};
}

QString FavoritesImport::skippedText(const QList<Skipped> &skipped)
{
    constexpr int Shown = 10;
    QStringList lines;
    for (const Skipped &link : skipped.mid(0, Shown)) {
        const QString name = link.title.isEmpty() ? link.address.left(60) : link.title.left(60);
        lines << QStringLiteral("    %1: %2").arg(name, reasonText(link.reason));
    }
    if (skipped.size() > Shown)
        lines << QStringLiteral("    and %1 more").arg(skipped.size() - Shown);
    return lines.join(QLatin1Char('\n'));
}

QString FavoritesImport::folderName(const QString &title)
{
    // Named as a favorite is, with the address out of play.
    return ShortcutFile::favoriteName(title.trimmed().isEmpty() ? QStringLiteral("New Folder") : title,
                                      QString());
}

QString FavoritesImport::freeName(const QString &name, const QString &extension, QSet<QString> &taken)
{
    QString candidate = name;
    for (int n = 2;; ++n) {
        const QString file = candidate + extension;
        if (!taken.contains(file.toLower())) {
            taken.insert(file.toLower());
            return candidate;
        }
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        QString base = name;
        // Cut at a whole character so that the name with its number still fits.
        while (!base.isEmpty() && (base + suffix + extension).toUtf8().size() > MaxNameBytes)
            base.chop(base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
        candidate = base + suffix;
    }
}

bool FavoritesImport::setModified(const QString &path, qint64 seconds)
{
    if (seconds <= 0)
        return false;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool FavoritesImport::step(int count)
{
    // One flush to disk for the step's files, not one each.
    LineFile::Batch batch;
    while (!m_levels.isEmpty()) {
        Level &level = m_levels.last();
        if (level.next >= level.folder->children.size()) {
            leave();
            continue;
        }
        const Bookmark &entry = level.folder->children.at(level.next++);
        if (entry.kind == Bookmark::Kind::Link) {
            if (count <= 0) {
                --level.next; // the next step starts with it
                return true;
            }
            importLink(entry, level);
            --count;
        } else if (entry.kind == Bookmark::Kind::Folder) {
            const QString name = freeName(folderName(entry.title), QString(), level.taken);
            const QString path = level.path + QLatin1Char('/') + name;
            if (QDir().mkdir(path))
                enter(entry, path, false);
            else
                skipAll(entry, Skip::NotWritten);
        }
    }
    return false;
}

void FavoritesImport::finish()
{
    while (!m_levels.isEmpty())
        leave();
}

void FavoritesImport::enter(const Bookmark &folder, const QString &path, bool existing)
{
    m_levels.append({&folder, 0, path, existing ? entriesOf(path) : QSet<QString>()});
}

void FavoritesImport::leave()
{
    const Level level = m_levels.takeLast();
    // Set last: each file written in a folder changes its time.
    if (!m_levels.isEmpty())
        setModified(level.path, level.folder->changedAt());
}

void FavoritesImport::importLink(const Bookmark &link, Level &level)
{
    ++m_done;
    if (const auto reason = skipReason(link.address)) {
        m_skipped.append({link.title, link.address, *reason});
        return;
    }
    const QString address = link.address.trimmed();
    const QString name = freeName(ShortcutFile::favoriteName(link.title, address), ShortcutFile::Extension,
                                  level.taken);
    const QString path = level.path + QLatin1Char('/') + name + ShortcutFile::Extension;
    if (!ShortcutFile::write(path, address)) {
        m_skipped.append({link.title, link.address, Skip::NotWritten});
        return;
    }
    setModified(path, link.changedAt());
    ++m_imported;
}

void FavoritesImport::skipAll(const Bookmark &folder, Skip reason)
{
    for (const Bookmark &entry : folder.children) {
        if (entry.kind == Bookmark::Kind::Link) {
            ++m_done;
            m_skipped.append({entry.title, entry.address, reason});
        } else if (entry.kind == Bookmark::Kind::Folder) {
            skipAll(entry, reason);
        }
    }
}
