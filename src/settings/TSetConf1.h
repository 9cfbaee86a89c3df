#pragma once

#include "ui/ColourScheme.h"

#include <QDialog>
#include <QList>

class KavimoFrame;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Workspace;
struct KavimoContext;

// The colours and options dialog: the 25 colours, the program font, the start pages and
// the other options, and the mail addresses, each on a page of its own. OK keeps them,
// repaints the program and writes Colors.Ini; the options reach Options.INI at exit.
class TSetConf1 : public QDialog, public SchemePainted
{
    Q_OBJECT

public:
    // Binds the Utilities menu's "Set Application Colors", "Set Application Options" and
    // "Select Start Up Web Page".
    TSetConf1(KavimoFrame &frame, KavimoContext &context, Workspace &workspace, QWidget *parent = nullptr);

    // Shows the dialog on its colours page ("C", waiting for it) or its options page
    // ("O", without waiting).
    void showSettings(const QString &page);
    // The page last asked for: "C" or "O"; empty before the first.
    QString page() const { return m_page; }

    void InitColors() override;
    void OKBtn1Click();
    void HelpBtnClick();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();

    // A colour cell: an edit that shows nothing but the colour it holds.
    struct Cell
    {
        QLineEdit *edit;
        qint32 KeptSettings::*field; // a colour, as the option files keep it
        qint32 value;
    };
    const QList<Cell> &cells() const { return m_cells; }
    QLineEdit *cell(const QString &name) const;

    QTabWidget *PageControl1;
    QWidget *ColorsPage;
    QWidget *OptionsPage;
    QWidget *EMailPage;
    QCheckBox *CHKBOLD;
    QCheckBox *CHKGRID;
    QLineEdit *Text7;
    QLineEdit *Text1;
    QLineEdit *Text4;
    QLineEdit *Text5;
    QLineEdit *Text6;
    QLineEdit *Text2;
    QLineEdit *Text3;
    QLineEdit *THeight1;
    QLineEdit *TWidth1;
    QCheckBox *CHKBTNS;
    QCheckBox *CHKWINMAX;
    QCheckBox *CHKSTARTTIPS;
    QCheckBox *CHKLASTWINS;
    QLineEdit *FREMail1;
    QList<QLineEdit *> ToEMail; // ToEMail1 to ToEMail10
    QPushButton *OKBtn1;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildColorsPage();
    QWidget *buildOptionsPage();
    QWidget *buildEMailPage();
    void FormShow();
    void selectPage();
    void paintCell(const Cell &cell);
    void paintFontSample();
    void CellDblClick(Cell &cell);
    void Text7DblClick();
    void Text3DblClick();
    QLineEdit *editWithFocus() const;
    // A thumbnail size as its field shows it.
    static QString sizeText(double centimetres);
    // The size in a thumbnail field, or nothing (after telling the user) when it is not
    // a number from 0.5 to 5.0.
    bool readThumbnailSize(QLineEdit *edit, const QString &what, double current, double &size);

    KavimoFrame &m_frame;
    KavimoContext &m_context;
    Settings &m_settings;
    Workspace &m_workspace;
    QString m_page;
    QList<Cell> m_cells;
};
