#pragma once

#include <QFileIconProvider>

// The pictures and type texts of the Favorites list, made without asking the desktop's
// file type database, which would be read at start-up for three words and two pictures.
// The list asks for them on a thread of its own, so the pictures are made beforehand;
// it must outlive the model that uses it.
class FavoriteIcons : public QFileIconProvider
{
public:
    FavoriteIcons();

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    const QIcon m_folder;
    const QIcon m_file;
};
