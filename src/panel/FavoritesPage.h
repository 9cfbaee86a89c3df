#pragma once

#include "panel/FavoriteIcons.h"

#include <QWidget>
#include <memory>

class FavoritesModel;
class KavimoFrame;
class Prompter;
class QLabel;
class QModelIndex;
class QTableView;
class QToolButton;
class Settings;

// The Favorites page of the side panel: the user's Favorites folder, one folder at a
// time, with up, home and new folder; a double click opens a favorite (or a folder);
// "Add to Favorites" keeps the current page as an Internet shortcut in the folder
// shown, or in the folder selected. Favorites are dragged onto the button dialog and
// onto a list's pages.
class FavoritesPage : public QWidget
{
    Q_OBJECT

public:
    // favoritesFolder is made when missing.
    FavoritesPage(KavimoFrame &frame, Settings &settings, Prompter &prompter,
                  const QString &favoritesFolder, QWidget *parent = nullptr);
    ~FavoritesPage() override;

    // The Favorites folder, and the folder the list shows.
    QString favoritesFolder() const { return m_home; }
    QString shownFolder() const { return m_shown; }
    // Shows folder, when it is the Favorites folder or one inside it.
    void showFolder(const QString &folder);
    // The item of the shown folder named name; invalid while the list has not read it.
    QModelIndex itemNamed(const QString &name) const;

    void FavUpBtnClick();
    void FavHomeBtnClick();
    void FavAddFldrBtnClick();
    void PTShellList1Click(const QModelIndex &index);
    void PTShellList1DblClick(const QModelIndex &index);
    // Adds the current page as a favorite.
    void TAddFavBtnClick();
    // Writes the current page as a favorite into folder; false when nothing was written.
    bool WriteShortcutFile(const QString &folder);

    // Draws grid lines in the list, or none.
    void setGridLines(bool on);

    FavoritesModel *model() const { return m_model.get(); }

    QLabel *Label1;
    QToolButton *FavUpBtn;
    QToolButton *FavHomeBtn;
    QToolButton *FavAddFldrBtn;
    QTableView *PTShellList1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();

    KavimoFrame &m_frame;
    Settings &m_settings;
    Prompter &m_prompter;
    // Made before the model and gone after it: the model reads them on its own thread.
    FavoriteIcons m_icons;
    std::unique_ptr<FavoritesModel> m_model;
    QString m_home;
    QString m_shown;
};
