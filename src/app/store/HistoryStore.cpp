#include "app/store/HistoryStore.h"

#include "common/LineFile.h"

namespace {

const QLatin1String DayMark("## ");

bool isDayLine(const QString &line)
{
    return line.startsWith(DayMark);
}

// A page whose text begins like a day line would come back as a day, with the pages
// after it under it. One blank in front makes it a page for every reader of the file,
// the Windows program's included; the blank stays when it is read back.
QString pageLine(const QString &text)
{
    return isDayLine(text) ? QLatin1Char(' ') + text : text;
}

} // namespace

void HistoryStore::setObserver(Observer *observer)
{
    m_observer = observer;
}

const QList<HistoryDay> &HistoryStore::days() const
{
    return m_days;
}

HistoryStore::HistoryStore(QObject *parent)
    : QObject(parent)
{
    connect(this, &HistoryStore::changed, this, [this] { m_modified = true; });
}

bool HistoryStore::LoadHistory(const QString &path)
{
    m_file = KeptFile(path);
    if (!LineFile::exists(path))
        return false;
    bool ok = false;
    const QStringList lines = m_file.read(&ok);
    if (!ok)
        return false;

    // Sized up front and filled by ranges: this runs on every start with files of
    // a hundred thousand lines.
    const qsizetype count = lines.size();
    const bool headerless = count > 0 && !isDayLine(lines.first());
    qsizetype dayCount = headerless ? 1 : 0;
    for (const QString &line : lines)
        dayCount += isDayLine(line) ? 1 : 0;

    QList<HistoryDay> days;
    days.reserve(dayCount);
    qsizetype i = 0;
    while (i < count) {
        HistoryDay day;
        // Pages before the first day line are kept under a day without a text, so
        // that nothing a hand edit put there is lost.
        if (isDayLine(lines.at(i)))
            day.text = lines.at(i++).mid(DayMark.size());
        const qsizetype first = i;
        while (i < count && !isDayLine(lines.at(i)))
            ++i;
        day.pages = QStringList(lines.cbegin() + first, lines.cbegin() + i);
        days.append(std::move(day));
    }

    if (m_observer)
        m_observer->historyAboutToReset();
    m_days = std::move(days);
    m_today = -1;
    m_headerlessFirstDay = headerless;
    m_modified = false;
    if (m_observer)
        m_observer->historyReset();
    return true;
}

bool HistoryStore::SaveHistory(const QString &path, QString *error)
{
    qsizetype count = m_days.size();
    for (const HistoryDay &day : m_days)
        count += day.pages.size();
    QStringList lines;
    lines.reserve(count);
    for (qsizetype d = 0; d < m_days.size(); ++d) {
        const HistoryDay &day = m_days.at(d);
        if (d != 0 || !m_headerlessFirstDay)
            lines.append(DayMark + day.text);
        for (const QString &page : day.pages)
            lines.append(pageLine(page));
    }
    // Rewritten from the part that was read, the file would lose the rest.
    if (!m_file.writeTo(path, lines, error))
        return false;
    m_modified = false;
    return true;
}

bool HistoryStore::readInPart() const
{
    return m_file.readInPart();
}

int HistoryStore::FindHistoryDay(const QString &dateText) const
{
    const int day = findDay(dateText);
    return day < 0 ? -1 : absoluteIndex(day);
}

void HistoryStore::AddHistoryDay(const QString &dateText)
{
    const int day = findDay(dateText);
    if (day < 0)
        appendDay(dateText);
    else
        m_today = day;
}

int HistoryStore::FindHistoryPage(const QString &entryLower) const
{
    if (m_today < 0)
        return -1;
    // Days after today's only exist when the clock went back; they count as recent.
    int absolute = absoluteIndex(m_today);
    for (qsizetype d = m_today; d < m_days.size(); ++d) {
        ++absolute; // the day node itself
        const QStringList &pages = m_days.at(d).pages;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            if (pages.at(p).toLower() == entryLower)
                return absolute + int(p);
        }
        absolute += int(pages.size());
    }
    return -1;
}

bool HistoryStore::AddHistoryEntry(const QString &entry)
{
    if (m_today < 0 || FindHistoryPage(entry.toLower()) != -1)
        return false;
    QStringList &pages = m_days[m_today].pages;
    if (m_observer)
        m_observer->historyAboutToInsert(m_today, int(pages.size()));
    pages.append(entry);
    if (m_observer)
        m_observer->historyInserted();
    emit changed();
    return true;
}

int HistoryStore::TodayNodeIndex() const
{
    return m_today < 0 ? -1 : absoluteIndex(m_today);
}

int HistoryStore::todayDay() const
{
    return m_today;
}

int HistoryStore::absoluteIndex(int day, int page) const
{
    int index = 0;
    for (int d = 0; d < day; ++d)
        index += 1 + int(m_days.at(d).pages.size());
    return page < 0 ? index : index + 1 + page;
}

void HistoryStore::remove(int day, int page, const QString &todayText)
{
    if (day < 0 || day >= m_days.size())
        return;
    if (page >= 0) {
        QStringList &pages = m_days[day].pages;
        if (page >= pages.size())
            return;
        if (m_observer)
            m_observer->historyAboutToRemove(day, page);
        pages.removeAt(page);
        if (m_observer)
            m_observer->historyRemoved();
        emit changed();
        return;
    }

    if (m_observer)
        m_observer->historyAboutToRemove(day, -1);
    m_days.removeAt(day);
    if (day == 0)
        m_headerlessFirstDay = false;
    const bool wasToday = day == m_today;
    if (day < m_today)
        --m_today;
    else if (wasToday)
        m_today = -1;
    if (m_observer)
        m_observer->historyRemoved();
    // Visits of the rest of the session still need a day to go to.
    if (wasToday)
        appendDay(todayText);
    emit changed();
}

void HistoryStore::clear(const QString &todayText)
{
    if (m_observer)
        m_observer->historyAboutToReset();
    m_days.clear();
    m_days.append(HistoryDay{todayText, {}});
    m_today = 0;
    m_headerlessFirstDay = false;
    if (m_observer)
        m_observer->historyReset();
    emit changed();
}

QString HistoryStore::addressOfNode(const QString &nodeText)
{
    // A page node reads "title - address - date time"; titles and addresses may hold
    // " - " themselves, so the address is found from the end.
    const QLatin1String separator(" - ");
    const qsizetype last = nodeText.lastIndexOf(separator);
    if (last > 0) {
        const qsizetype previous = nodeText.lastIndexOf(separator, last - 1);
        if (previous >= 0)
            return nodeText.mid(previous + separator.size(),
                                last - previous - separator.size());
    }

    // Lines not written by this program: the text between the first two dashes.
    const qsizetype dash = nodeText.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {};
    QString address = nodeText.mid(dash + 1);
    const qsizetype next = address.indexOf(QLatin1Char('-'));
    if (next >= 0)
        address.truncate(qMax<qsizetype>(0, next - 1));
    return address;
}

int HistoryStore::findDay(const QString &dateText) const
{
    for (qsizetype d = 0; d < m_days.size(); ++d) {
        if (m_days.at(d).text.toUpper() == dateText)
            return int(d);
    }
    return -1;
}

void HistoryStore::appendDay(const QString &text)
{
    const int day = int(m_days.size());
    if (m_observer)
        m_observer->historyAboutToInsert(day, -1);
    m_days.append(HistoryDay{text, {}});
    m_today = day;
    if (m_observer)
        m_observer->historyInserted();
}
