#include "ui/FileDropFilter.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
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
    // Handed over once the drop is done: what it starts may ask the user, and the
    // program the files came from waits until the drop is.
    if (type == QEvent::Drop)
        QTimer::singleShot(0, this, [this, paths] { m_dropped(paths); });
    return true;
}
