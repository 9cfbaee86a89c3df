#pragma once

#include "ui/ColourScheme.h"

#include <QWidget>

class Clock;
class KavimoFrame;
class Prompter;
class QAction;
class QImage;
class QListView;
class QMenu;
class TChildWin1;
class Settings;
class ThumbnailDelegate;
class ThumbnailModel;
class ThumbnailStore;
class TWebPict1;

// The ThumbNails page of the side panel: the page pictures of the thumbnail store, the
// capture of a browser window's page into a new one, and the picture window that shows
// one at full size.
class ThumbnailsPage : public QWidget, public SchemePainted
{
    Q_OBJECT

public:
    ThumbnailsPage(KavimoFrame &frame, ThumbnailStore &store, Settings &settings, Prompter &prompter,
                   const Clock &clock, QWidget *parent = nullptr);

    // Fills the page from the database and selects the first picture (the one that
    // was selected, when it is still there).
    void LoadThumbnails();
    // Takes the picture of window's page as it is shown, without its scroll bars, and
    // keeps it as a new record (once the window has the picture ready).
    void CapturePage(TChildWin1 *window);
    // Takes the thumbnail size and colours from the settings.
    void InitColors() override;

    // The popup menu's commands on the selected picture.
    void GoToWebPage1Click();
    void ViewAsPicture1Click();
    void DeleteThumbNail1Click();
    void Refresh1Click();

    // The selected picture's record ID, or 0 when none is selected.
    qint64 selectedId() const;

    ThumbnailModel *model() const { return m_model; }
    TWebPict1 *WebPict1() const { return m_webPict; }

    QListView *ImageEnMView1;
    QMenu *PopupMenu1;
    QAction *GoToWebPage1;
    QAction *ViewWebPageThumbnailasPicture1;
    QAction *DeleteThumbNail1;
    QAction *Refresh1;
    // "EMail Picture": asks for the selected picture to be mailed; offered once
    // offerMailPicture() said someone takes the request.
    QAction *EMailPicture1;
    void offerMailPicture() { m_mailOffered = true; }

signals:
    void mailPictureRequested(qint64 id);
    // A picture was captured: the frame brings this page forward.
    void showRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void select(qint64 id);
    // Keeps the picture of a page as a new record and selects it.
    void keepPicture(const QString &title, const QString &address, QImage picture);
    void fitCache();

    KavimoFrame &m_frame;
    ThumbnailStore &m_store;
    Settings &m_settings;
    Prompter &m_prompter;
    const Clock &m_clock;
    ThumbnailModel *m_model;
    ThumbnailDelegate *m_delegate;
    TWebPict1 *m_webPict;
    bool m_mailOffered = false;
};
