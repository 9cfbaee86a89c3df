#pragma once

#include <QStringList>
#include <QtGlobal>

#include <optional>

class QMimeData;
class QObject;

// What a page dragged from a side-panel page carries to the place it is dropped on (the
// button dialog's fields, a list's pages): the page it comes from and the texts that
// page gives for the dragged items.
struct PageDrag
{
    enum class Source { WebPageTile = 1, ListPage, Favorite, OfflinePage, HistoryEntry };

    // The format on the clipboard of a drag.
    static const QString MimeType;

    Source source = Source::WebPageTile;
    // A tile's caption; a list page's address (empty for a list tile); the full paths of
    // the favorites; the full path of an offline page; a history entry's address (empty
    // for a day). In the order the items are shown.
    QStringList texts;
    // The window a Web Pages tile stands for, as windowKey() gives it. Zero for the
    // other pages and for a drag that comes from another program.
    quintptr window = 0;

    // Adds the drag to data, beside whatever else data holds.
    void addTo(QMimeData *data) const;
    // New drag data with the drag, and plainText for other programs.
    QMimeData *toMimeData(const QString &plainText) const;
    // The page drag data carries; none for any other drag.
    static std::optional<PageDrag> read(const QMimeData *data);
    // What identifies window within this program while it lives; never dereferenced.
    static quintptr windowKey(const QObject *window);
};
