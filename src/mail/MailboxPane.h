#pragma once

#include <QModelIndex>
#include <QWidget>

class MailboxModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;

// The left side of the mail window: the tree of the mailbox, a status line under it
// (the date of the message shown, or to whom a message went) and the progress of the
// work under way with its Cancel button.
class MailboxPane : public QWidget
{
    Q_OBJECT

public:
    explicit MailboxPane(MailboxModel &mailbox, QWidget *parent = nullptr);

    // The header selected; invalid when the selection is not a header.
    QModelIndex currentEntry() const;
    // Selects index, and scrolls it into sight when asked.
    void select(const QModelIndex &index, bool scroll = false);
    void setStatus(const QString &text);
    void hideStatus();
    void showProgress(const QString &text, int done, int total);
    void hideProgress();

signals:
    // An entry was clicked or activated.
    void entryChosen();
    // Delete was pressed in the tree.
    void deleteRequested();
    void cancelRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MailboxModel &m_mailbox;
    QTreeView *m_tree;
    QLabel *m_status;
    QLabel *m_progressText;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
};
