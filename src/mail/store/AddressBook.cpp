/*
 * Holds the address book's lines in memory, serves them as a flat list model, and loads or saves
 * them only as a whole list through the kept file. add() and remove() wrap each change in Qt's
 * begin and end row calls, and a load swaps in the file's lines inside a model reset; each of the
 * three then emits changed(). Entries stay plain lines, and nameOf() and addressOf() split one at
 * its first "|" when asked.
 */
#include "mail/store/AddressBook.h"

#include "common/ProgramPaths.h"

namespace {

const QString FileName = QStringLiteral("MailAddr.MLS");

} // namespace

AddressBook::AddressBook(const ProgramPaths &paths, QObject *parent)
    : QAbstractListModel(parent)
    , m_file(paths.file(FileName))
{
}

QString AddressBook::path() const
{
    return m_file.path();
}

// A failed read neither resets the model nor touches m_entries, so the view keeps showing the old
// book.
bool AddressBook::LoadEMailList()
{
    bool ok = false;
    QStringList lines = m_file.read(&ok);
    if (!ok)
        return false;
    beginResetModel();
    m_entries = std::move(lines);
    endResetModel();
    emit changed();
    return true;
}

bool AddressBook::SaveEMailList(QString *error) const
{
    return m_file.write(m_entries, error);
}

// Whole lines are compared, each upper-cased on every call: "Ann | a@x" matches "ANN | A@X", but
// "Bob | a@x" does not.
bool AddressBook::ChkDuplicates(const QString &entryUpper) const
{
    for (const QString &entry : m_entries)
        if (entry.toUpper() == entryUpper)
            return true;
    return false;
}

bool AddressBook::add(const QString &entry)
{
    if (ChkDuplicates(entry.toUpper()))
        return false;
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(entry);
    endInsertRows();
    emit changed();
    return true;
}

void AddressBook::remove(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.removeAt(row);
    endRemoveRows();
    emit changed();
}

QString AddressBook::entry(const QString &name, const QString &address)
{
    return name + Separator + address;
}

QString AddressBook::refusal(const QString &name, const QString &address)
{
    const auto hasBreak = [](const QString &text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    if (hasBreak(name) || hasBreak(address))
        return QStringLiteral("The name and the address must each be on one line.");
    if (name.contains(QLatin1Char('|')))
        return QStringLiteral("The name must not hold a \"|\": it separates the name from the address.");
    if (name.size() > FieldWidth || address.size() > FieldWidth)
        return QStringLiteral("The name and the address may each have at most %1 characters.").arg(FieldWidth);
    return QString();
}

QString AddressBook::nameOf(const QString &entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return QString();
    // The blank of the separator goes; a line edited by hand may lack it.
    const qsizetype end = bar > 0 && entry.at(bar - 1) == QLatin1Char(' ') ? bar - 1 : bar;
    return entry.left(end);
}

QString AddressBook::addressOf(const QString &entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return entry;
    // Only one blank after the bar is skipped: "Ann | a@x" gives "a@x", while "Ann |  a@x" gives "
    // a@x".
    const qsizetype start = bar + 1 < entry.size() && entry.at(bar + 1) == QLatin1Char(' ') ? bar + 2 : bar + 1;
    return entry.mid(start);
}

int AddressBook::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant AddressBook::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and indexes with a parent are refused, so the list never serves child rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_entries.at(index.row());
    return QVariant();
}
