/*
 * Builds the left pane of the mail window: a tree view over the shared MailboxModel, a status
 * label, and a progress row with its Cancel button, stacked top to bottom. Clicks, activations and
 * the Cancel button are passed on as the pane's own signals. The event filter catches the Delete
 * key in the tree and turns it into deleteRequested. The model's rowsInserted signal drives
 * expansion, so accounts, their InBox and their folders open as the model is filled. The status
 * label and the progress row start hidden and appear only through setStatus and showProgress.
 */
#include "mail/MailboxPane.h"

#include "mail/MailTreeDelegate.h"
#include "mail/MailboxModel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

MailboxPane::MailboxPane(MailboxModel &mailbox, QWidget *parent)
    : QWidget(parent)
    , m_mailbox(mailbox)
    , m_tree(new QTreeView)
    , m_status(new QLabel)
    , m_progressText(new QLabel)
    , m_progress(new QProgressBar)
    , m_cancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("MailboxPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree->setObjectName(QStringLiteral("MailTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every row is one line: the view need not measure thousands of them.
    m_tree->setUniformRowHeights(true);
    m_tree->setMouseTracking(true); // hot tracking
    // With no delay, a folder under the cursor opens at once while something is dragged over the
    // tree.
    m_tree->setAutoExpandDelay(0);
    // The pane filters the tree's events so that eventFilter can catch Delete before the tree
    // handles it.
    m_tree->installEventFilter(this);
    // The delegate is told which model roles hold the sender and the subject. It is parented to
    // the tree, so it is deleted with it.
    m_tree->setItemDelegate(new MailTreeDelegate(MailboxModel::SenderRole, MailboxModel::SubjectRole, m_tree));
    m_tree->setModel(&m_mailbox);
    layout->addWidget(m_tree, 1);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    // A long status ("EMail Sent To - " and many addresses) is cut, never widens the pane.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Hidden until setStatus is first called. After that, an empty setStatus leaves the label
    // shown but blank.
    m_status->hide();
    layout->addWidget(m_status);

    auto *progress = new QHBoxLayout;
    m_progressText->setObjectName(QStringLiteral("ProgressText"));
    m_progressText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(12);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    auto *progressText = new QVBoxLayout;
    progressText->addWidget(m_progressText);
    progressText->addWidget(m_progress);
    progress->addLayout(progressText, 1);
    progress->addWidget(m_cancel);
    layout->addLayout(progress);
    // The progress row starts hidden. showProgress reveals the text, bar and button together, and
    // hideProgress hides all three.
    hideProgress();

    connect(m_tree, &QTreeView::clicked, this, &MailboxPane::entryChosen);
    connect(m_tree, &QTreeView::activated, this, &MailboxPane::entryChosen);
    connect(m_cancel, &QPushButton::clicked, this, &MailboxPane::cancelRequested);
    // A new account opens with its InBox; a folder that gets an entry opens.
    connect(&m_mailbox, &MailboxModel::rowsInserted, this, [this](const QModelIndex &parent, int first) {
        // A valid parent means entries went under an account or a folder. Only a folder parent is
        // expanded, so new headers come into sight while other parents keep their state.
        if (parent.isValid()) {
            if (parent.data(MailboxModel::KindRole).toInt() == MailboxModel::Folder)
                m_tree->expand(parent);
            return;
        }
        // A top-level row is a new account: first is its row, and both that account and its InBox
        // folder are expanded.
        const QModelIndex account = m_mailbox.index(first, 0);
        m_tree->expand(account);
        m_tree->expand(m_mailbox.folder(first, MailboxModel::InBoxRow));
    });
}

QModelIndex MailboxPane::currentEntry() const
{
    const QModelIndex entry = m_tree->currentIndex();
    // Accounts and folders carry another KindRole, so selecting one gives an invalid index and
    // callers do nothing with it.
    return entry.data(MailboxModel::KindRole).toInt() == MailboxModel::Header ? entry : QModelIndex();
}

void MailboxPane::select(const QModelIndex &index, bool scroll)
{
    m_tree->setCurrentIndex(index);
    if (scroll)
        m_tree->scrollTo(index);
}

void MailboxPane::setStatus(const QString &text)
{
    m_status->setVisible(true);
    m_status->setText(text);
}

void MailboxPane::hideStatus()
{
    m_status->hide();
}

void MailboxPane::showProgress(const QString &text, int done, int total)
{
    m_progressText->setText(text);
    // A progress bar repaints the window at once when its value moves; held back, it
    // is painted with the rest of the window, once per turn of the event loop.
    m_progress->setUpdatesEnabled(false);
    // Example: ShowMessage passes done 0 and total 0. A range of 0 to 0 is drawn by a QProgressBar
    // as a busy indicator instead of a filled share.
    m_progress->setRange(0, total);
    m_progress->setValue(done);
    m_progress->setUpdatesEnabled(true);
    for (QWidget *widget : {static_cast<QWidget *>(m_progressText), static_cast<QWidget *>(m_progress),
                            static_cast<QWidget *>(m_cancel)})
        widget->show();
}

void MailboxPane::hideProgress()
{
    m_progressText->hide();
    m_progress->hide();
    m_cancel->hide();
}

bool MailboxPane::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in the tree is consumed here, so the tree never sees it. Every other event goes on to
    // the base filter.
    if (watched == m_tree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
