#include "ui/PageDropFilter.h"

#include "ui/PageDrag.h"

#include <QDropEvent>
#include <QWidget>

PageDropFilter::PageDropFilter(QWidget *target, Accepts accepts, Dropped dropped)
    : QObject(target)
    , m_accepts(std::move(accepts))
    , m_dropped(std::move(dropped))
{
}

void PageDropFilter::install(QWidget *target, Accepts accepts, Dropped dropped)
{
    target->setAcceptDrops(true);
    target->installEventFilter(new PageDropFilter(target, std::move(accepts), std::move(dropped)));
}

bool PageDropFilter::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // A drag enter or move is a drop event too, as far as what it carries goes.
    auto *drag = static_cast<QDropEvent *>(event);
    const std::optional<PageDrag> page = PageDrag::read(drag->mimeData());
    if (!page || !m_accepts(*page)) {
        drag->ignore();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (type == QEvent::Drop)
        m_dropped(drag->mimeData());
    return true;
}
