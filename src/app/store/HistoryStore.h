#pragma once

#include "common/KeptFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One day of the browsing history: the day node's text and its page entries in the
// order they were recorded.
struct HistoryDay
{
    QString text;
    QStringList pages;
};

// The browsing history: a two-level tree of days and page visits, kept in History.Ini.
// Absolute indexes count nodes in depth-first order over the whole tree, as the
// History page numbers them.
class HistoryStore : public QObject
{
    Q_OBJECT

public:
    explicit HistoryStore(QObject *parent = nullptr);

    // Told before and after every change, so that a model can follow.
    class Observer
    {
    public:
        virtual ~Observer() = default;
        virtual void historyAboutToReset() = 0;
        virtual void historyReset() = 0;
        virtual void historyAboutToInsert(int day, int page) = 0; // page -1: a day
        virtual void historyInserted() = 0;
        virtual void historyAboutToRemove(int day, int page) = 0; // page -1: a day
        virtual void historyRemoved() = 0;
    };

    void setObserver(Observer *observer);

    const QList<HistoryDay> &days() const;

    // Reads History.Ini at path into the (empty) tree; false when the file is missing
    // or cannot be read. Of a file larger than LineFile's size limit only the part
    // within it is read (readInPart()).
    bool LoadHistory(const QString &path);
    // Rewrites History.Ini at path atomically; false (old file kept) when it could not,
    // and *error (when given) says why. A page whose text begins like a day line is
    // written with one blank in front, so that it reads back as a page (with that
    // blank). The file that LoadHistory read only in part, or found but could not
    // read, is never rewritten.
    bool SaveHistory(const QString &path, QString *error = nullptr);
    // True when the last LoadHistory read only part of its file.
    bool readInPart() const;
    // True when the history changed since it was last loaded or saved.
    bool isModified() const { return m_modified; }

    // The absolute index of the first day whose upper-cased text equals dateText, or -1.
    int FindHistoryDay(const QString &dateText) const;
    // Makes the day dateText (today's short date, upper-cased) today's node, appending
    // it when missing.
    void AddHistoryDay(const QString &dateText);
    // The absolute index of the first page node at or after today's node whose
    // lower-cased text equals entryLower, or -1.
    int FindHistoryPage(const QString &entryLower) const;
    // Appends entry under today's node unless FindHistoryPage finds it; true when added.
    bool AddHistoryEntry(const QString &entry);

    // The absolute index of today's node (-1 before AddHistoryDay).
    int TodayNodeIndex() const;
    // The position of today's node among the days (-1 before AddHistoryDay).
    int todayDay() const;

    // The absolute index of a day (page -1) or of one of its pages.
    int absoluteIndex(int day, int page = -1) const;

    // Removes a day with its pages (page -1) or one page. When today's node itself is
    // removed, a new one is made for todayText.
    void remove(int day, int page, const QString &todayText);
    // Empties the tree and makes a new today's node for todayText.
    void clear(const QString &todayText);

    // The address a double click on a node with this text opens, or an empty string.
    static QString addressOfNode(const QString &nodeText);

signals:
    // An entry was added, or entries removed or cleared: the kept file is out of date.
    // Loading the file and making today's day are not changes of the user's history.
    void changed();

private:
    int findDay(const QString &dateText) const;
    void appendDay(const QString &text);

    QList<HistoryDay> m_days;
    int m_today = -1;
    // The first day holds pages that came before any day line in the file; it is
    // written back without a day line.
    bool m_headerlessFirstDay = false;
    // The file as LoadHistory last read it: one read only in part, or not at all, is not
    // rewritten.
    KeptFile m_file;
    Observer *m_observer = nullptr;
    bool m_modified = false;
};
