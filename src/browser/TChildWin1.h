#pragma once

#include <QWidget>

class BrowserControl;
class QToolBar;
class QToolButton;
class TGlobals;
class TKavimo1;

// A browser window inside the frame: a toolbar of eleven buttons over the browser
// control. It keeps its tile, its address box entry and its tab of the frame in step
// with its page.
class TChildWin1 : public QWidget
{
    Q_OBJECT

public:
    // The tag of a window opened for a list run.
    static constexpr int ListRunTag = 9999;

    TChildWin1(TKavimo1 &frame, TGlobals &globals, BrowserControl *control,
               QWidget *parent = nullptr);

    // Index of this window's tile in the Web Pages tiles and of its address box entry;
    // -1 until its first navigation has completed.
    int TileIndex = -1;
    // True from the window's show until its first activation has run.
    bool JustShown = false;
    int Tag = 0;

    BrowserControl *control() const { return m_control; }
    QSize sizeHint() const override { return QSize(780, 450); }
    QToolButton *button(const QString &name) const;

    // The frame calls these when the window becomes the active one and for the Edit menu.
    void FormActivate();
    void EditCut();
    void EditCopy();
    void EditPaste();

    void BackBtnClick();
    void FwrdBtnClick();
    void StopBtnClick();
    void HomeBtnClick();
    void RefreshBtnClick();
    void SearchBtnClick();
    void SaveBtnClick();
    void PrintBtnClick();
    void CaptureBtnClick();
    void PropTBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void TitleChange();
    void NavigateComplete();
    void DocumentComplete();
    void UpdateCurrentPage();
    void PaintColours();

    TKavimo1 &m_frame;
    TGlobals &G;
    BrowserControl *m_control;
    QToolBar *m_toolbar;
    bool m_shown = false;
};
