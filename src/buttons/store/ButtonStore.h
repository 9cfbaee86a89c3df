#pragma once

#include "common/KeptFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// WebButtons.Ini, the file of the 34 page buttons, in the program folder. One line per
// assigned button: its number, "##", and the address exactly as the user gave it, blanks
// included. The first "##" of a line splits it, so an address may hold "##" itself.
class ButtonStore
{
public:
    static constexpr int ButtonCount = 34;
    // The longest address a button takes: as much as an entry field holds.
    static constexpr int MaxAddressLength = 32767;
    static const QString FileName;

    // One button line of the file.
    struct ButtonLine
    {
        int number = 0;
        QString address;
    };
    // What reading the file found.
    struct Contents
    {
        bool exists = false;   // the file is there
        bool readable = false; // and could be read
        // The lines for buttons 1 to 34, in file order; a later line for the same button
        // wins. Lines for other numbers are left out.
        QList<ButtonLine> lines;
        // The numbers (from 1) of the lines that are no button line: no "##", a number
        // part that is not a whole number, an address longer than MaxAddressLength.
        // Blank lines are passed over without a word.
        QList<int> badLines;
        // Why the file may not be rewritten, naming it: it was read only in part, or
        // could not be read. Empty when it may.
        QString notWhole;
    };

    explicit ButtonStore(const QString &programFolder);

    // The path of WebButtons.Ini.
    QString path() const;

    // Reads the file with the reading rule.
    Contents read();
    // The button line line is, if it is one; *bad (when given) is set for a line that is
    // neither a button line nor blank. Numbers outside 1 to 34 are button lines too.
    static bool parseLine(const QString &line, ButtonLine *button, bool *bad = nullptr);

    // Rewrites the file from the fields of the 34 buttons (fields[0] is button 1): a line
    // for each field that is not blank, the field's text unchanged. False when it could
    // not; the old file then stays whole and *error (when given) says why. A file that
    // the last read() took only in part, or could not read, is not rewritten: its lines
    // past the part read would be lost.
    bool write(const QStringList &fields, QString *error = nullptr) const;

private:
    QString m_path;
    KeptFile m_file;
};
