#include "mail/MailboxModel.h"

#include <algorithm>

struct MailboxModel::Node
{
    Kind kind = Account;
    Node *parent = nullptr;
    int folderRow = 0; // of a folder: its place under the account
    int accountId = 0;
    QString text;
    int number = 0;
    QByteArray uidl;
    QString sender;
    QString subject;
    std::vector<std::unique_ptr<Node>> children;
};

MailboxModel::MailboxModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

MailboxModel::~MailboxModel() = default;

void MailboxModel::setPictures(const QList<QIcon> &folders, const QIcon &header)
{
    m_folderPictures = folders;
    m_headerPicture = header;
}

MailboxModel::Node *MailboxModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

MailboxModel::Node *MailboxModel::accountNode(int accountId) const
{
    for (const auto &account : m_accounts)
        if (account->accountId == accountId)
            return account.get();
    return nullptr;
}

QModelIndex MailboxModel::indexOf(Node *node) const
{
    if (!node)
        return {};
    if (node->kind == Folder)
        return createIndex(node->folderRow, 0, node);
    const auto &siblings = node->parent ? node->parent->children : m_accounts;
    const auto at = std::find_if(siblings.begin(), siblings.end(), [node](const auto &n) { return n.get() == node; });
    return at == siblings.end() ? QModelIndex() : createIndex(int(at - siblings.begin()), 0, node);
}

QModelIndex MailboxModel::addAccount(int accountId, const QString &title)
{
    const int row = int(m_accounts.size());
    beginInsertRows(QModelIndex(), row, row);
    auto account = std::make_unique<Node>();
    account->accountId = accountId;
    account->text = title;
    int folderRow = 0;
    for (const QString &name : {InBox, UnRead, SentMessages}) {
        auto folder = std::make_unique<Node>();
        folder->kind = Folder;
        folder->parent = account.get();
        folder->folderRow = folderRow++;
        folder->accountId = accountId;
        folder->text = name;
        account->children.push_back(std::move(folder));
    }
    m_accounts.push_back(std::move(account));
    endInsertRows();
    return index(row, 0);
}

void MailboxModel::addHeaders(int accountId, const QList<MailHeaderEntry> &headers)
{
    Node *account = accountNode(accountId);
    if (!account || headers.isEmpty())
        return;
    Node *inbox = account->children.at(InBoxRow).get();
    const int first = int(inbox->children.size());
    beginInsertRows(indexOf(inbox), first, first + int(headers.size()) - 1);
    inbox->children.reserve(inbox->children.size() + size_t(headers.size()));
    for (const MailHeaderEntry &header : headers) {
        auto entry = std::make_unique<Node>();
        entry->kind = Header;
        entry->parent = inbox;
        entry->accountId = accountId;
        entry->number = header.number;
        entry->uidl = header.uidl;
        entry->sender = header.sender;
        entry->subject = header.subject;
        entry->text = header.sender + QLatin1String(" | ") + header.subject + QLatin1String(" | ")
            + QString::number(header.number);
        inbox->children.push_back(std::move(entry));
    }
    endInsertRows();
}

QModelIndex MailboxModel::addSent(const QString &text)
{
    if (m_accounts.empty())
        return {};
    Node *sent = m_accounts.front()->children.at(SentRow).get();
    const int row = int(sent->children.size());
    beginInsertRows(indexOf(sent), row, row);
    auto entry = std::make_unique<Node>();
    entry->kind = Sent;
    entry->parent = sent;
    entry->accountId = sent->accountId;
    entry->text = text;
    sent->children.push_back(std::move(entry));
    endInsertRows();
    return index(row, 0, indexOf(sent));
}

void MailboxModel::removeEntry(const QModelIndex &entry)
{
    Node *node = nodeOf(entry);
    if (!node || (node->kind != Header && node->kind != Sent) || entry.model() != this)
        return;
    Node *folder = node->parent;
    beginRemoveRows(entry.parent(), entry.row(), entry.row());
    folder->children.erase(folder->children.begin() + entry.row());
    endRemoveRows();
}

void MailboxModel::clear()
{
    if (m_accounts.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_accounts.size()) - 1);
    m_accounts.clear();
    endRemoveRows();
}

QModelIndex MailboxModel::folder(int accountRow, FolderRow which) const
{
    return index(int(which), 0, index(accountRow, 0));
}

QModelIndex MailboxModel::folderOf(const QModelIndex &entry) const
{
    const Node *node = nodeOf(entry);
    return node && (node->kind == Header || node->kind == Sent) ? entry.parent() : QModelIndex();
}

QModelIndex MailboxModel::lastInBoxEntry() const
{
    if (m_accounts.empty())
        return {};
    const QModelIndex inbox = folder(int(m_accounts.size()) - 1, InBoxRow);
    const int headers = rowCount(inbox);
    return headers > 0 ? index(headers - 1, 0, inbox) : inbox;
}

int MailboxModel::headerCount(int accountId) const
{
    const Node *account = accountNode(accountId);
    return account ? int(account->children.at(InBoxRow)->children.size()) : 0;
}

QModelIndex MailboxModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.model() != this))
        return {};
    const Node *above = nodeOf(parent);
    const auto &rows = above ? above->children : m_accounts;
    return row < int(rows.size()) ? createIndex(row, 0, rows[size_t(row)].get()) : QModelIndex();
}

QModelIndex MailboxModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    return node ? indexOf(node->parent) : QModelIndex();
}

int MailboxModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node *node = nodeOf(parent);
    return int(node ? node->children.size() : m_accounts.size());
}

int MailboxModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant MailboxModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->text;
    case Qt::ToolTipRole:
        return node->kind == Header ? QVariant(node->text) : QVariant();
    case Qt::DecorationRole:
        if (node->kind == Folder)
            return m_folderPictures.value(node->folderRow);
        return node->kind == Header ? QVariant(m_headerPicture) : QVariant();
    case AccountRole:
        return node->accountId;
    case KindRole:
        return int(node->kind);
    case NumberRole:
        return node->kind == Header ? QVariant(node->number) : QVariant();
    case UidlRole:
        return node->kind == Header ? QVariant(node->uidl) : QVariant();
    case SenderRole:
        return node->kind == Header ? QVariant(node->sender) : QVariant();
    case SubjectRole:
        return node->kind == Header ? QVariant(node->subject) : QVariant();
    default:
        return {};
    }
}
