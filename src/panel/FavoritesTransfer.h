#pragma once

#include <QObject>
#include <QString>
#include <memory>

class FavoritesImport;
class FavoritesPage;
class KavimoFrame;
class Prompter;
class QMenu;
class QProgressDialog;
class QTimer;
class Settings;
struct Bookmark;

// Bookmarks in and out of the Favorites: "Import Favorites…" and "Export Favorites…" of
// the File menu and of the Favorites page's popup, and bookmarks files or address lists
// dropped on the page. An import runs a few hundred links at a time, with a progress
// bar and Cancel, and ends with what was imported and what was skipped.
class FavoritesTransfer : public QObject
{
    Q_OBJECT

public:
    // The links imported between two looks at the user's clicks.
    static constexpr int LinksPerStep = 200;

    FavoritesTransfer(KavimoFrame &frame, FavoritesPage &page, const Settings &settings, Prompter &prompter,
                      QObject *parent = nullptr);
    ~FavoritesTransfer() override;

    // File menu: a file into the Favorites folder; the whole Favorites tree into a file.
    void ImportFavorites1Click();
    void ExportFavorites1Click();
    // Popup: a file into the folder the page shows; the folder selected (or shown) into
    // a file.
    void ImportHereClick();
    void ExportFolderClick();

    // Imports the bookmarks file or address list at path into folder, after asking
    // whether into a new folder named after the file. False when nothing is imported:
    // the file is no bookmarks file or holds none (the user is told), the user said no,
    // or an import is running. The import ends with finished().
    bool importFile(const QString &path, const QString &folder);
    // Writes the favorites of folder to path as bookmarks; whole is the Favorites tree,
    // written without a folder of its own around it. The user is told how it went.
    bool exportFolder(const QString &folder, const QString &path, bool whole);

    bool isImporting() const;
    // The progress bar of the import running; null when none is.
    QProgressDialog *progressDialog() const { return m_progress; }

    QMenu *PopupMenu;

signals:
    // An import came to its end (or was stopped) and the user was told what it did.
    void finished();

private:
    void importFrom(const QString &folder);
    void exportFrom(const QString &folder, bool whole);
    void runStep();
    void end(bool stopped);

    FavoritesPage &m_page;
    const Settings &m_settings;
    Prompter &m_prompter;
    std::unique_ptr<Bookmark> m_root;
    std::unique_ptr<FavoritesImport> m_import;
    QString m_fileName;
    QString m_target;
    bool m_fileComplete = true;
    QTimer *m_steps;
    QProgressDialog *m_progress = nullptr;
};
