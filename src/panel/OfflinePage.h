#pragma once

#include <QWidget>

class OfflineStore;
class QLabel;
class QTreeWidget;

// The OffLine page of the side panel: the saved pages of the WebPages folder.
class OfflinePage : public QWidget
{
    Q_OBJECT

public:
    explicit OfflinePage(OfflineStore &store, QWidget *parent = nullptr);

    QLabel *Label3;
    QTreeWidget *TreeView4;

private:
    void fill();
    void addNode(const QString &path);

    OfflineStore &m_store;
};
