#pragma once

#include <QWidget>

class QListView;
class Workspace;

// The Web Pages page of the side panel: a tile per open page, the active one selected.
class WebPagesPage : public QWidget
{
    Q_OBJECT

public:
    explicit WebPagesPage(Workspace &workspace, QWidget *parent = nullptr);

    QListView *TileList1;
};
