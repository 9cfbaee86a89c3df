#pragma once

#include "common/KeptFile.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

// A colour as the option files keep it: a Windows colour value, red in the low byte;
// values with the top byte 0xFF name a system colour (0xFF000000 + its index) and are
// therefore negative.
using TColor = qint32;

// The frame's placement as Options.INI keeps it (lines 5 to 8).
struct SavedPlacement
{
    qint32 SavedLeft = 0;
    qint32 SavedTop = 0;
    qint32 SavedHeight = 0;
    qint32 SavedWidth = 0;
};

// The one settings object: colours, options and the fields through which windows meet.
// Windows read and write its fields directly. The program creates exactly one and
// passes it to whoever needs it.
class Settings
{
public:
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

    // Run-time fields, never written to a file
    QString ProgramFolder;
    // Where the shipped files (Bmps, Help) are read; empty when they lie in ProgramFolder.
    QString ShippedFolder;
    QString PendingURL;
    QString PageTitle;
    QString CurrentURL;
    QString CurrentTitle;
    QString CurrentList;
    QString HelpPagePath;
    QString SettingsPage;
    bool OpenInNewWindow = true;
    bool HelpWindowOpen = false;
    bool ThumbnailsChanged = false;
    bool ListsChanged = false;
    bool ListRunning = false;
    bool ListRunWindow = false;
    bool AutoCollect = false;
    bool HistoryChanged = false;

    // The path of a shipped file ("Bmps/Stop.Bmp", "Help").
    QString shippedFile(const QString &name) const
    {
        return (ShippedFolder.isEmpty() ? ProgramFolder : ShippedFolder) + QLatin1Char('/') + name;
    }

    // The default search site, set by SetDefaultOptions.
    static const QString DefaultSearchPage;
    // A real number in the 23-character form Options.INI keeps it in: 2.5 is
    // " 2.50000000000000E+0000".
    static QString RealText(double value);

    // Assigns the 24 colour defaults (every colour but ToolbarColorTo).
    void SetDefaultColors();
    // Assigns the option defaults (not the start pages, which the frame sets).
    void SetDefaultOptions();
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

private:
    // The option files as last read: one read only in part, or not at all, is not
    // rewritten.
    KeptFile m_optionsFile;
    KeptFile m_colorsFile;
};
