#pragma once

#include "common/KeptFile.h"
#include "lists/store/WebPageList.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

// How long a list run shows each page that has a time of its own, kept in ListTimes.ini
// in the data folder, one line a page: seconds "|@|" occurrence "|@|" list "|@|" address.
// The list files stay as the Windows program wrote them, so the times live apart from
// them and name their page the only way that survives a reload: by the list's full name
// (in any letter case), the address, and which of the list's pages of that address it
// is (1 for the first, 2 for the second ...). A page without a time runs for the run's
// interval.
class PageTimes
{
public:
    static const QString FileName;
    // A day: longer makes no sense for a run, and the timer counts in milliseconds.
    static constexpr int MaxSeconds = 24 * 60 * 60;

    explicit PageTimes(const QString &folder);

    // Replaces the times held by those of the file; a missing file holds none. Lines
    // that are not times (damaged, or out of range) are left out.
    void load();
    // Why the file may not be rewritten, naming it; empty when it may.
    QString notWhole() const { return m_file.notWhole(); }
    // True when the times changed since they were last loaded or saved.
    bool isModified() const { return m_modified; }

    // The number of each page among the pages of the same address before it, from 1.
    static QList<int> occurrences(const QStringList &pages);

    // The time of a page of list, or 0 when it has none.
    int seconds(const WebPageList &list, int page) const;
    // Gives a page of list its time; 0 takes it away. Times out of range are refused.
    bool setSeconds(const WebPageList &list, int page, int seconds);
    // The times of all pages of list, in page order.
    QList<int> secondsOf(const WebPageList &list) const;
    // Replaces the times of list by seconds, one for each of its pages: after the pages
    // moved or went, the times they had before the change go where the pages are now.
    void setSecondsOf(const WebPageList &list, const QList<int> &seconds);
    // The times of a list follow it to its new name.
    void renameList(const QString &from, const QString &to);
    void removeList(const QString &name);

    // Rewrites the file with the times of the pages of lists, in their order; times of
    // pages that are no longer there are dropped. False, and *error says why, when it
    // could not be written or was read only in part; the file then stays as it was.
    bool save(const QList<WebPageList> &lists, QString *error = nullptr);

private:
    using Key = std::pair<QString, int>; // address, occurrence
    using ListTimes = QHash<Key, int>;

    static QString keyOf(const QString &listName) { return listName.toUpper(); }
    static int occurrenceOf(const QStringList &pages, int page);

    KeptFile m_file;
    // By the list's full name, upper-cased.
    QHash<QString, ListTimes> m_times;
    bool m_modified = false;
};
