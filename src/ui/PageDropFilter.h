#pragma once

#include <QObject>
#include <functional>

class QMimeData;
class QWidget;
struct PageDrag;

// Makes a widget a place to drop pages dragged from the side panel: it takes the drags
// accepts() approves, as copies (the item stays where it was dragged from), refuses any
// other drag, and hands each drop to dropped().
class PageDropFilter : public QObject
{
    Q_OBJECT

public:
    using Accepts = std::function<bool(const PageDrag &)>;
    using Dropped = std::function<void(const QMimeData *)>;

    // The filter lives as long as target.
    static void install(QWidget *target, Accepts accepts, Dropped dropped);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PageDropFilter(QWidget *target, Accepts accepts, Dropped dropped);

    Accepts m_accepts;
    Dropped m_dropped;
};
