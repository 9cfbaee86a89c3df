#pragma once

#include <QDialog>

class QLabel;
class QTreeWidget;
class Settings;
struct Bookmark;

// Asks which folder of a bookmarks file becomes a page list: the file's folders as a
// tree, each with the number of pages it holds itself; only folders that hold pages
// can be chosen.
class BookmarkFolderDialog : public QDialog
{
    Q_OBJECT

public:
    // root must outlive the dialog; fileName names it for the user.
    BookmarkFolderDialog(const Bookmark &root, const QString &fileName, const Settings &settings,
                         QWidget *parent = nullptr);

    // The folder chosen; null when none is.
    const Bookmark *chosen() const;
    // Chooses the first folder titled title that can be chosen; false when there is none.
    bool choose(const QString &title);

    // The folders of root that hold pages of their own, root first when it does.
    static QList<const Bookmark *> folders(const Bookmark &root);

    QLabel *Label1;
    QTreeWidget *TreeView1;
};
