#pragma once

#include <QWidget>

class Clock;
class HistoryModel;
class HistoryStore;
class KavimoFrame;
class Prompter;
class QLabel;
class QModelIndex;
class QToolButton;
class QTreeView;

// The History page of the side panel: the days and the pages visited on each, a label
// with the chosen entry, and the button that clears it all.
class HistoryPage : public QWidget
{
    Q_OBJECT

public:
    HistoryPage(KavimoFrame &frame, HistoryStore &history, Prompter &prompter,
                const Clock &clock, QWidget *parent = nullptr);

    // Reads History.Ini at path and makes today's day.
    void loadHistory(const QString &path);
    // Records a visit of a completed page under today's day.
    void addVisit(const QString &title, const QString &address);

    // The current date and time as the history writes them.
    QString NowText() const;

    void TreeView5Click(const QModelIndex &index);
    void TreeView5DblClick(const QModelIndex &index);
    void TreeView5Delete();
    void THistClrBtnClick();

    HistoryModel *model() const { return m_model; }

    QTreeView *TreeView5;
    QLabel *HistoryLabel;
    QToolButton *THistClrBtn;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString TodayText() const;

    KavimoFrame &m_frame;
    HistoryStore &m_history;
    Prompter &m_prompter;
    const Clock &m_clock;
    HistoryModel *m_model;
};
