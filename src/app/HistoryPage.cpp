#include "app/HistoryPage.h"

#include "app/HistoryModel.h"
#include "app/store/HistoryStore.h"
#include "ui/PageLabel.h"
#include "browser/KavimoFrame.h"
#include "common/Clock.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

HistoryPage::HistoryPage(KavimoFrame &frame, HistoryStore &history, Prompter &prompter,
                         const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , TreeView5(new QTreeView)
    , HistoryLabel(PageLabel::make())
    , THistClrBtn(new QToolButton)
    , m_frame(frame)
    , m_history(history)
    , m_prompter(prompter)
    , m_clock(clock)
    , m_model(new HistoryModel(history, style()->standardIcon(QStyle::SP_DirIcon),
                               style()->standardIcon(QStyle::SP_FileIcon),
                               style()->standardIcon(QStyle::SP_FileLinkIcon), this))
{
    THistClrBtn->setObjectName(QStringLiteral("THistClrBtn"));
    THistClrBtn->setToolTip(QStringLiteral("Clear History List"));
    THistClrBtn->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    THistClrBtn->setAutoRaise(true);
    connect(THistClrBtn, &QToolButton::clicked, this, &HistoryPage::THistClrBtnClick);

    TreeView5->setObjectName(QStringLiteral("TreeView5"));
    TreeView5->setModel(m_model);
    TreeView5->setHeaderHidden(true);
    TreeView5->setUniformRowHeights(true);
    TreeView5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView5->setDragDropMode(QAbstractItemView::DragOnly);
    TreeView5->setDefaultDropAction(Qt::CopyAction);
    TreeView5->installEventFilter(this);
    connect(TreeView5, &QTreeView::clicked, this, &HistoryPage::TreeView5Click);
    connect(TreeView5, &QTreeView::doubleClicked, this, &HistoryPage::TreeView5DblClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    auto *top = new QHBoxLayout;
    top->addWidget(HistoryLabel, 1);
    top->addWidget(THistClrBtn, 0, Qt::AlignTop);
    layout->addLayout(top);
    layout->addWidget(TreeView5, 1);
}

void HistoryPage::loadHistory(const QString &path)
{
    HistoryLabel->clear();
    m_history.LoadHistory(path);
    m_history.AddHistoryDay(TodayText());
}

void HistoryPage::addVisit(const QString &title, const QString &address)
{
    m_history.AddHistoryEntry(title + QLatin1String(" - ") + address + QLatin1String(" - ") + NowText());
}

QString HistoryPage::TodayText() const
{
    return LocaleText::shortDate(m_clock.now().date()).toUpper();
}

QString HistoryPage::NowText() const
{
    return LocaleText::dateTime(m_clock.now());
}

void HistoryPage::TreeView5Click(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    HistoryLabel->setText(index.data().toString()); // shortened when long
    HistoryLabel->setToolTip(HistoryLabel->text());
}

void HistoryPage::TreeView5DblClick(const QModelIndex &index)
{
    if (!index.isValid() || m_model->pageOf(index) < 0)
        return; // a day opens and closes; it names no page
    const QString address = HistoryStore::addressOfNode(index.data(Qt::EditRole).toString());
    if (!address.isEmpty())
        m_frame.OpenWebPage(address);
}

void HistoryPage::TreeView5Delete()
{
    const QModelIndex index = TreeView5->currentIndex();
    if (!index.isValid())
        return;
    if (!m_prompter.question(QStringLiteral("Do You want to Delete the Web Page from History - ")
                             + index.data().toString() + QStringLiteral(" ?")))
        return;
    m_history.remove(m_model->dayOf(index), m_model->pageOf(index), TodayText());
    // The label named the node just deleted.
    HistoryLabel->clear();
    HistoryLabel->setToolTip(QString());
}

void HistoryPage::THistClrBtnClick()
{
    if (!m_prompter.question(QStringLiteral("Do You want to Clear All Browsing History ?")))
        return;
    m_history.clear(TodayText());
    HistoryLabel->clear();
    HistoryLabel->setToolTip(QString());
}

bool HistoryPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeView5 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        TreeView5Delete();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
