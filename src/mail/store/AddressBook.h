#pragma once

#include "common/KeptFile.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

class ProgramPaths;

// The e-mail address book: named addresses kept one a line in MailAddr.MLS in the
// program folder, in the order they were added. Each entry is the name, " | " and the
// address, neither trimmed. The book is a list model, so that the address book window
// shows the entries themselves.
class AddressBook : public QAbstractListModel
{
    Q_OBJECT

public:
    // The most characters a name or an address may have.
    static constexpr int FieldWidth = 250;
    static inline const QString Separator = QStringLiteral(" | ");

    explicit AddressBook(const ProgramPaths &paths, QObject *parent = nullptr);

    // MailAddr.MLS, under whichever letter case it exists.
    QString path() const;
    const QStringList &entries() const { return m_entries; }

    // Reads the book from its file, in file order. False when the file is missing or
    // cannot be read; the book then keeps what it held.
    bool LoadEMailList();
    // Rewrites the file from the book atomically; false (old file kept) when it could
    // not, and *error (when given) says why. A file that the last load could not read,
    // or read only in part, is not rewritten: the entries it holds would be lost.
    bool SaveEMailList(QString *error = nullptr) const;
    // True when some entry, in upper case, equals entryUpper (which the caller passes
    // in upper case): the whole line counts, so the same address under another name is
    // no duplicate.
    bool ChkDuplicates(const QString &entryUpper) const;

    // Appends an entry; refuses (false) one that is already in the book in any letter
    // case.
    bool add(const QString &entry);
    // Removes the entry at row.
    void remove(int row);

    // The entry for a name and an address.
    static QString entry(const QString &name, const QString &address);
    // Why a name and an address cannot make an entry, or an empty text when they can:
    // a line break would split the entry in the file, a "|" in the name would move
    // where the address is read from, and the fields hold at most FieldWidth characters.
    static QString refusal(const QString &name, const QString &address);
    // The name of an entry: the text before its first "|", less the blank in front of
    // it. An entry without "|" has no name.
    static QString nameOf(const QString &entry);
    // The address of an entry as it stands: the text after its first "|", less the
    // blank after it. An entry without "|" is all address.
    static QString addressOf(const QString &entry);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    // An entry was added or removed, or the book was read again.
    void changed();

private:
    KeptFile m_file;
    QStringList m_entries;
};
