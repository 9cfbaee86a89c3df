#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

// Every question, message box and file dialog of the program goes through a Prompter,
// so that tests can answer them.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A Yes/No question captioned with the application title; true for Yes.
    virtual bool question(const QString &text) = 0;
    // A question answered by one of choices, a button each, captioned with the
    // application title; the index of the choice, or -1 when the box was closed.
    virtual int choose(const QString &text, const QStringList &choices) = 0;
    // An information box captioned "Kavimo Information".
    virtual void information(const QString &text) = 0;
    // A box with only an OK button, captioned with the application title.
    virtual void message(const QString &text) = 0;
    // An error box captioned "Kavimo Error".
    virtual void error(const QString &text) = 0;
    // Asks for a password, typed masked, in a box captioned with the application title;
    // empty when the user cancels.
    virtual QString password(const QString &text) = 0;
    // A file-open dialog titled title; an empty result when the user cancels.
    virtual QString openFileName(const QString &folder, const QString &filter,
                                 const QString &title = QString()) = 0;
    // A file-save dialog proposing suggestedPath; an empty result when the user cancels.
    virtual QString saveFileName(const QString &suggestedPath, const QString &filter) = 0;
    // A colour dialog showing initial; an invalid colour when the user cancels.
    virtual QColor chooseColor(const QColor &initial) = 0;
    // A font dialog showing font; false when the user cancels, else font is the choice.
    virtual bool chooseFont(QFont &font) = 0;
};
