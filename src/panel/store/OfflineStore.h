#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The saved pages of the WebPages folder that the OffLine page lists: the pages found
// there at start-up, and each page saved from a browser window since.
class OfflineStore : public QObject
{
    Q_OBJECT

public:
    explicit OfflineStore(const QString &folder, QObject *parent = nullptr);

    // The WebPages folder.
    QString folder() const { return m_folder; }
    // The paths of the known pages, in the order they were found or saved.
    const QStringList &pages() const { return m_pages; }

    // Lists the folder's saved pages (*.Htm, *.Html, *.mht, *.txt) by name, in any
    // letter case.
    void load();
    // A page was saved at path.
    void add(const QString &path);

signals:
    void reset();
    void pageAdded(const QString &path);

private:
    QString m_folder;
    QStringList m_pages;
};
