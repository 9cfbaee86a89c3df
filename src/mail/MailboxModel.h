#pragma once

#include "mail/store/MailWorker.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <vector>

// The mailbox the mail window shows, one column deep: each account, under it its
// folders InBox, UnRead and Sent Messages, under the InBox the headers received and
// under Sent Messages what was sent this session. Headers are added a batch at a time,
// each batch one insertion, so that a view redraws once per batch and not per header.
class MailboxModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // What an entry keeps besides its text.
    enum Role { AccountRole = Qt::UserRole + 1, NumberRole, UidlRole, SenderRole, SubjectRole, KindRole };
    enum Kind { Account, Folder, Header, Sent };
    enum FolderRow { InBoxRow, UnReadRow, SentRow };

    static inline const QString InBox = QStringLiteral("InBox");
    static inline const QString UnRead = QStringLiteral("UnRead");
    static inline const QString SentMessages = QStringLiteral("Sent Messages");

    explicit MailboxModel(QObject *parent = nullptr);
    ~MailboxModel() override;

    // The pictures of the folders (in FolderRow order) and of a received header.
    void setPictures(const QList<QIcon> &folders, const QIcon &header);

    // Adds an account with its three empty folders, after those there are.
    QModelIndex addAccount(int accountId, const QString &title);
    // Adds headers to the InBox of the account; nothing when it is not listed.
    void addHeaders(int accountId, const QList<MailHeaderEntry> &headers);
    // Adds an entry to the first account's Sent Messages.
    QModelIndex addSent(const QString &text);
    // Removes a header or sent entry.
    void removeEntry(const QModelIndex &entry);
    // Removes every account.
    void clear();

    // The folder of an account's row, or of an entry's account.
    QModelIndex folder(int accountRow, FolderRow which) const;
    // The folder an entry is in; invalid for an account or a folder.
    QModelIndex folderOf(const QModelIndex &entry) const;
    // The last account's InBox, or its last header when it has one.
    QModelIndex lastInBoxEntry() const;
    // The headers listed in the InBox of the account.
    int headerCount(int accountId) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Node;
    Node *nodeOf(const QModelIndex &index) const;
    Node *accountNode(int accountId) const;
    QModelIndex indexOf(Node *node) const;

    std::vector<std::unique_ptr<Node>> m_accounts;
    QList<QIcon> m_folderPictures;
    QIcon m_headerPicture;
};
