#include "ui/FileDropFilter.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

void FileDropFilter::install(QAbstractItemView *view, Accepts accepts, Dropped dropped)
{
    view->viewport()->installEventFilter(new FileDropFilter(view, std::move(accepts), std::move(dropped)));
    view->viewport()->setAcceptDrops(true);
}

FileDropFilter::FileDropFilter(QAbstractItemView *view, Accepts accepts, Dropped dropped)
    : QObject(view)
    , m_view(view)
    , m_accepts(std::move(accepts))
    , m_dropped(std::move(dropped))
{
}

QStringList FileDropFilter::files(const QMimeData *data, const Accepts &accepts)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile() || !accepts(url.toLocalFile()))
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

bool FileDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drag = static_cast<QDropEvent *>(event);
    // Items dragged within the program carry their files too; they keep their meaning.
    const QStringList paths = drag->source() ? QStringList() : files(drag->mimeData(), m_accepts);
    if (paths.isEmpty()) {
        const QAbstractItemView::DragDropMode mode = m_view->dragDropMode();
        if (mode == QAbstractItemView::DropOnly || mode == QAbstractItemView::DragDrop
            || mode == QAbstractItemView::InternalMove)
            return false; // the view's own drops
        event->ignore();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (type == QEvent::Drop)
        m_dropped(paths);
    return true;
}
