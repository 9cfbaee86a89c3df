#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QMimeData;

// Lets files from other programs be dropped on a list view: it takes drags of local
// files that accepts() approves of, one and all, and hands their paths to dropped() once
// the drop is over. Any other drag, and any drag from within the program, keeps the
// meaning the view gives it; a view that takes no drops refuses it.
class FileDropFilter : public QObject
{
    Q_OBJECT

public:
    using Accepts = std::function<bool(const QString &path)>;
    using Dropped = std::function<void(const QStringList &paths)>;

    // The filter lives as long as view.
    static void install(QAbstractItemView *view, Accepts accepts, Dropped dropped);

    // The local files data carries when accepts() approves of every one; none otherwise.
    static QStringList files(const QMimeData *data, const Accepts &accepts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FileDropFilter(QAbstractItemView *view, Accepts accepts, Dropped dropped);

    QAbstractItemView *m_view;
    Accepts m_accepts;
    Dropped m_dropped;
};
