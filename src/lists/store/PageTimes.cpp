/*
 * Holds the run time of each page that has one, in memory as a table per upper-cased list name
 * keyed by address and occurrence, and reads and writes it as lines of the times file. load fills
 * the table from the file through splitLine and skips lines that fail to parse. The setters change
 * entries and raise m_modified only when a value really changes. save builds every line again from
 * the lists it is given, so times of pages that are gone drop out, and clears m_modified only
 * after a successful write. Numbering the copies of an address lets repeated pages keep separate
 * times.
 */
#include "lists/store/PageTimes.h"

#include <QSet>

namespace {

const QLatin1String Separator("|@|");

// The seconds, the occurrence and the list name lie before the address; a list name
// holds no separator, so the address is the rest of the line, whatever it holds.
bool splitLine(const QString &line, int &seconds, int &occurrence, QString &list, QString &address)
{
    QStringView fields[3];
    qsizetype from = 0;
    for (QStringView &field : fields) {
        const qsizetype at = line.indexOf(Separator, from);
        if (at < 0)
            return false;
        field = QStringView(line).mid(from, at - from);
        from = at + Separator.size();
    }
    bool secondsOk = false, occurrenceOk = false;
    seconds = fields[0].toInt(&secondsOk);
    occurrence = fields[1].toInt(&occurrenceOk);
    list = fields[2].toString();
    address = line.mid(from);
    // Non-numeric fields, seconds of 0 or above MaxSeconds, an occurrence below 1 and an empty
    // address all reject the line, so load leaves it out.
    return secondsOk && occurrenceOk && seconds > 0 && seconds <= PageTimes::MaxSeconds && occurrence > 0
        && !address.isEmpty();
}

} // namespace

const QString PageTimes::FileName = QStringLiteral("ListTimes.ini");

PageTimes::PageTimes(const QString &folder)
    : m_file(folder + QLatin1Char('/') + FileName)
{
}

void PageTimes::load()
{
    m_times.clear();
    // The table now matches the file, so nothing is pending.
    m_modified = false;
    for (const QString &line : m_file.read()) {
        int seconds = 0, occurrence = 0;
        QString list, address;
        // A second line for the same list, address and occurrence replaces the first: the later
        // line wins.
        if (splitLine(line, seconds, occurrence, list, address))
            m_times[keyOf(list)].insert({address, occurrence}, seconds);
    }
}

QList<int> PageTimes::occurrences(const QStringList &pages)
{
    QList<int> numbers;
    numbers.reserve(pages.size());
    QHash<QString, int> seen;
    // seen starts each address at 0 and the comparison is exact, so pages "a", "b", "a" get 1, 1,
    // 2.
    for (const QString &page : pages)
        numbers.append(++seen[page]);
    return numbers;
}

int PageTimes::occurrenceOf(const QStringList &pages, int page)
{
    // Counts the equal addresses before page, giving the same number occurrences() would. page
    // must be in range, which the callers check first.
    const QString &address = pages.at(page);
    int occurrence = 1;
    for (int i = 0; i < page; ++i)
        occurrence += pages.at(i) == address ? 1 : 0;
    return occurrence;
}

int PageTimes::seconds(const WebPageList &list, int page) const
{
    if (page < 0 || page >= list.pages.size())
        return 0;
    const auto times = m_times.constFind(keyOf(list.name));
    if (times == m_times.constEnd())
        return 0;
    // No entry for this address and occurrence means the page has no time of its own: 0.
    return times->value({list.pages.at(page), occurrenceOf(list.pages, page)}, 0);
}

bool PageTimes::setSeconds(const WebPageList &list, int page, int seconds)
{
    if (page < 0 || page >= list.pages.size() || seconds < 0 || seconds > MaxSeconds)
        return false;
    const Key key{list.pages.at(page), occurrenceOf(list.pages, page)};
    // Zero removes the entry and still succeeds when there was none; only an actual removal marks
    // a change.
    if (seconds == 0) {
        const auto times = m_times.find(keyOf(list.name));
        if (times != m_times.end() && times->remove(key))
            m_modified = true;
        return true;
    }
    // operator[] creates the list's table and a 0 entry when absent; seconds is above 0 here, so a
    // new entry always counts as a change.
    int &kept = m_times[keyOf(list.name)][key];
    if (kept != seconds) {
        kept = seconds;
        m_modified = true;
    }
    return true;
}

QList<int> PageTimes::secondsOf(const WebPageList &list) const
{
    QList<int> seconds(list.pages.size(), 0);
    const auto times = m_times.constFind(keyOf(list.name));
    if (times == m_times.constEnd() || times->isEmpty())
        return seconds;
    // Occurrences are counted for the pages in their present order, so a moved duplicate is looked
    // up under its new number.
    const QList<int> occurrence = occurrences(list.pages);
    for (qsizetype i = 0; i < list.pages.size(); ++i)
        seconds[i] = times->value({list.pages.at(i), occurrence.at(i)}, 0);
    return seconds;
}

void PageTimes::setSecondsOf(const WebPageList &list, const QList<int> &seconds)
{
    // Values out of range, and pages beyond the end of seconds, get no time; extra values are
    // ignored.
    ListTimes times;
    const QList<int> occurrence = occurrences(list.pages);
    for (qsizetype i = 0; i < list.pages.size() && i < seconds.size(); ++i) {
        if (seconds.at(i) > 0 && seconds.at(i) <= MaxSeconds)
            times.insert({list.pages.at(i), occurrence.at(i)}, seconds.at(i));
    }
    const QString key = keyOf(list.name);
    // value() gives an empty table for a list without times, so an empty result for such a list is
    // no change and leaves m_modified alone.
    if (times == m_times.value(key))
        return;
    if (times.isEmpty())
        m_times.remove(key);
    else
        m_times.insert(key, std::move(times));
    m_modified = true;
}

void PageTimes::renameList(const QString &from, const QString &to)
{
    const QString fromKey = keyOf(from);
    const QString toKey = keyOf(to);
    // Keys are upper-cased, so a rename that changes only letter case leaves the times where they
    // are.
    if (fromKey == toKey)
        return;
    ListTimes times = m_times.take(fromKey);
    // Times left under the new name by a list of that name that is gone are not this
    // list's.
    if (m_times.remove(toKey) || !times.isEmpty())
        m_modified = true;
    if (!times.isEmpty())
        m_times.insert(toKey, std::move(times));
}

void PageTimes::removeList(const QString &name)
{
    if (m_times.remove(keyOf(name)))
        m_modified = true;
}

bool PageTimes::save(const QList<WebPageList> &lists, QString *error)
{
    QStringList lines;
    // Only the first list of a name gets its pages from the detail file; a second one
    // of the same name would repeat its times.
    QSet<QString> written;
    for (const WebPageList &list : lists) {
        const QString key = keyOf(list.name);
        // Lists without times add no lines; a repeated name is written only once.
        if (!m_times.contains(key) || written.contains(key))
            continue;
        written.insert(key);
        const QList<int> seconds = secondsOf(list);
        const QList<int> occurrence = occurrences(list.pages);
        const QString name = list.name + Separator;
        for (qsizetype i = 0; i < list.pages.size(); ++i) {
            if (seconds.at(i) > 0)
                lines.append(QString::number(seconds.at(i)) + Separator + QString::number(occurrence.at(i))
                             + Separator + name + list.pages.at(i));
        }
    }
    // On a failed write m_modified stays set, so the times are still pending.
    if (!m_file.write(lines, error))
        return false;
    m_modified = false;
    return true;
}
