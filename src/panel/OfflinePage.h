#pragma once

#include <QWidget>

class KavimoFrame;
class OfflineStore;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The OffLine page of the side panel: the saved pages of the WebPages folder. A click
// shows the page's name, a double click opens it; pages are dragged onto the button
// dialog.
class OfflinePage : public QWidget
{
    Q_OBJECT

public:
    OfflinePage(KavimoFrame &frame, OfflineStore &store, QWidget *parent = nullptr);

    void TreeView4Click(QTreeWidgetItem *node);
    void TreeView4DblClick(QTreeWidgetItem *node);
    // The full path of the page of node.
    static QString pathOf(const QTreeWidgetItem *node);

    QLabel *Label3;
    QTreeWidget *TreeView4;

private:
    void fill();
    void addNode(const QString &path);

    KavimoFrame &m_frame;
    OfflineStore &m_store;
};
