#pragma once

#include "common/KeptFile.h"
#include "settings/store/SavedPlacement.h"

#include <QChar>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtGlobal>

// A colour as the option files keep it: a Windows colour value, red in the low byte;
// values with the top byte 0xFF name a system colour (0xFF000000 + its index) and are
// therefore negative.
using TColor = qint32;


// What Options.INI and Colors.Ini keep: plain values, copied freely (a dialog edits a
// copy; the colour scheme keeps the defaults in one).
struct KeptSettings
{
    // Colours (Colors.Ini)
    TColor MainWindowColor = 0;
    TColor MainWindowColorTo = 0;
    TColor MainWindowTextColor = 0;
    TColor ToolbarColor = 0;
    TColor ToolbarColorTo = 0;
    TColor ToolbarTextColor = 0;
    TColor ListBoxColor = 0;
    TColor ListBoxTextColor = 0;
    TColor EntryFieldColor = 0;
    TColor EntryFieldTextColor = 0;
    TColor DisplayFieldColor = 0;
    TColor DisplayFieldTextColor = 0;
    TColor SelectionColor = 0;
    TColor SelectionColorTo = 0;
    TColor SelectionTextColor = 0;
    TColor QuickTipsColor = 0;
    TColor QuickTipsColorTo = 0;
    TColor QuickTipsTextColor = 0;
    TColor ButtonColor = 0;
    TColor ButtonColorTo = 0;
    TColor ButtonTextColor = 0;
    TColor ThumbnailColor = 0;
    TColor ThumbnailTextColor = 0;
    TColor ThumbnailSelectedColor = 0;
    TColor ThumbnailSelectedTextColor = 0;

    // Options (Options.INI)
    QString StartPage1;
    QString StartPage2;
    QString StartPage3;
    QString StartPage4;
    QString LastPage;
    QString SearchPage;
    QString MainWindowPicture;
    qint32 HelpWindowLeft = 0;
    qint32 HelpWindowTop = 0;
    qint32 HelpWindowHeight = 0;
    qint32 HelpWindowWidth = 0;
    QString FontName;
    qint32 FontSize = 0;
    TColor FontColor = 0;
    double ThumbnailHeightCm = 0.0;
    double ThumbnailWidthCm = 0.0;
    QString FromAddress;
    QString ToAddress[10];
    bool BoldText = false;
    bool FavoritesGridLines = false;
    bool MaximizeWindows = false;
    bool ShowTipsAtStart = false;
    bool ShowButtonsAtStart = false;

    // The default search site, set by SetDefaultOptions.
    static const QString DefaultSearchPage;
    // A real number in the 23-character form Options.INI keeps it in: 2.5 is
    // " 2.50000000000000E+0000".
    static QString RealText(double value);

    // Assigns the 24 colour defaults (every colour but ToolbarColorTo).
    void SetDefaultColors();
    // Assigns the option defaults (not the start pages, which the frame sets).
    void SetDefaultOptions();
};

// The settings: what the option files keep, the program's own options that the Windows
// files have no room for (Kavimo.ini), and the folders the program reads and writes.
// The program makes one and hands it to whoever shows or edits a setting; changed()
// tells them to follow it.
class Settings : public QObject, public KeptSettings
{
    Q_OBJECT

public:
    // The program's own option file in the data folder.
    static const QString OwnOptionsFile;

    explicit Settings(QObject *parent = nullptr);

    // The data folder, where the program writes.
    QString ProgramFolder;
    // Where the shipped files (Bmps, Help) are read; empty when they lie in ProgramFolder.
    QString ShippedFolder;

    // The path of a shipped file ("Bmps/Stop.Bmp", "Help").
    QString shippedFile(const QString &name) const
    {
        return (ShippedFolder.isEmpty() ? ProgramFolder : ShippedFolder) + QLatin1Char('/') + name;
    }

    // An option of Kavimo.ini by its key, or fallback when it has none (or, for a number
    // or a yes/no, none that reads as one).
    QString option(const QString &key, const QString &fallback = QString()) const;
    int intOption(const QString &key, int fallback) const;
    bool boolOption(const QString &key, bool fallback) const;
    // Sets an option of Kavimo.ini, kept when the program ends. Run-time state set often
    // (a run's position) goes through here too, so it tells nobody: a dialog that edits
    // options calls notifyChanged() once it is done.
    void setOption(const QString &key, const QString &value);
    void setOption(const QString &key, int value);
    void setOption(const QString &key, bool value);
    // Reads ProgramFolder + "/Kavimo.ini": "key=value" lines, UTF-8. Lines without "="
    // are ignored; a missing file leaves no options. False when there was a file that
    // could not be read whole.
    bool LoadOwnOptions();
    // Writes Kavimo.ini atomically when an option was set since it was read; false when
    // it could not, and *error says why. A file read only in part is not rewritten.
    bool SaveOwnOptions(QString *error = nullptr);

    // Tells the windows that show a setting that the settings changed (a dialog that
    // edited them calls it once it is done).
    void notifyChanged() { emit changed(); }

    // Reads Options.INI at path into the options and frame's placement. A line that
    // cannot be read (not a number where one belongs) leaves its field as it was and the
    // lines after it are still read; the fields of lines missing at the end are left as
    // they were too. Returns path when the file existed and each of its 36 lines gave
    // its value, else an empty string (a missing file, one that ends early, a bad line).
    // The start pages and LastPage, kept relative to ProgramFolder or ShippedFolder when
    // they are pages of the program's own folders, are read back as file: addresses in
    // the folder that has them.
    QString LoadOptions(const QString &path, SavedPlacement &frame);
    // Writes Options.INI at path (36 lines) atomically; false when it could not, and
    // *error (when given) says why. A start page or LastPage that is a file: address in
    // ProgramFolder or ShippedFolder, as the program makes them, is written relative to it.
    // An Options.INI that LoadOptions read only in part (larger than LineFile's size
    // limit), or found but could not read, is not rewritten.
    bool SaveOptions(const QString &path, const SavedPlacement &frame,
                     QString *error = nullptr) const;
    // Reads ProgramFolder + "/Colors.Ini" into the 25 colours. A line that cannot be
    // read keeps its colour and the lines after it are still read. True when each of the
    // 25 lines gave its colour; false for a missing or short file or a bad line.
    bool LoadColors();
    // Writes ProgramFolder + "/Colors.Ini" atomically; false when it could not, and
    // *error (when given) says why. A Colors.Ini read only in part, or found but not
    // read, is not rewritten.
    bool SaveColors(QString *error = nullptr) const;

signals:
    // A setting changed: windows that show one paint or lay themselves out again.
    void changed();

private:
    // The option files as last read: one read only in part, or not at all, is not
    // rewritten.
    KeptFile m_optionsFile;
    KeptFile m_colorsFile;
    KeptFile m_ownFile;
    QMap<QString, QString> m_own;
    bool m_ownModified = false;
};
