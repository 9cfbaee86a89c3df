#pragma once

#include "app/store/HistoryStore.h"

#include <QAbstractItemModel>
#include <QIcon>

// Shows the history store as a two-level tree: days, and under each its pages. A node's
// text is in full as Qt::EditRole and shortened, when long, for what is drawn.
// The store must outlive the model; the model is its observer while it lives.
class HistoryModel : public QAbstractItemModel, private HistoryStore::Observer
{
    Q_OBJECT

public:
    HistoryModel(HistoryStore &store, const QIcon &dayIcon, const QIcon &pageIcon,
                 const QIcon &pageSelectedIcon, QObject *parent = nullptr);
    ~HistoryModel() override;

    HistoryStore &store();

    // The day of a day or page row, or -1 for an invalid index.
    int dayOf(const QModelIndex &index) const;
    // The page of a page row, or -1 for a day row or an invalid index.
    int pageOf(const QModelIndex &index) const;
    // The row of a day (page -1) or of one of its pages; invalid when out of range.
    QModelIndex indexOf(int day, int page = -1) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A dragged entry carries its page's address (a day, an empty one).
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    void historyAboutToReset() override;
    void historyReset() override;
    void historyAboutToInsert(int day, int page) override;
    void historyInserted() override;
    void historyAboutToRemove(int day, int page) override;
    void historyRemoved() override;

    HistoryStore &m_store;
    QIcon m_dayIcon;
    QIcon m_pageIcon;
};
