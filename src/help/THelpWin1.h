#pragma once

#include "ui/ColourScheme.h"

#include <QWidget>

class KavimoFrame;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;
class Settings;

// The help window: a small browser over the help pages with Back, Forward, Home and
// Find, and an index panel the user can move, listing the topics with a search box. It
// shows the page it is given, and another one each time the frame asks.
class THelpWin1 : public QWidget, public SchemePainted
{
    Q_OBJECT

public:
    // Pages come through profile, which serves the Help folder; links to anything else
    // open in a browser window of the frame.
    // pagePath: the page shown first.
    THelpWin1(KavimoFrame &frame, Settings &settings, QWebEngineProfile *profile, const QString &pagePath,
              QWidget *parent = nullptr);

    // Loads the page at path (in the Help folder); shown first when the window opens.
    void NewPage(const QString &path);
    void InitColors() override;

    void TBackBtnClick();
    void TfrwdBtnClick();
    void THomeBtnClick();
    void TFindBtnClick();
    void CMBINDEXChange(const QString &text);
    void CMBINDEXEnter();
    void ListBox1DblClick();

    QWebEngineView *WebBrowser1;
    QWidget *ToolBar1;
    QToolButton *AdvGlowButton3;
    QToolButton *TfrwdBtn;
    QToolButton *THomeBtn;
    QToolButton *TFindBtn;
    QFrame *Panel1;
    QLabel *PanelGrip;
    QComboBox *CMBINDEX;
    QListWidget *ListBox1;
    bool IndexPanelShown = false;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void placeWindow();
    // The window's place goes into the settings as it changes, so that a window still
    // open when the program ends is found there again.
    void keepPlace();
    void setFindPicture(const char *name);

    KavimoFrame &m_frame;
    Settings &m_settings;
    QPoint m_grip; // where the panel was taken hold of while it is dragged
    bool m_shown = false;
    QString m_pagePath; // the page shown last
};
