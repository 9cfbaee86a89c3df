#pragma once

#include <QString>
#include <QStringList>

// What the program is asked on its command line: kavimo [--help] [--version]
// [ADDRESS|FILE]... Each address or file becomes an address to open; a file name is
// taken from the folder the program was started in.
class CommandLine
{
public:
    enum class Action { Run, Help, Version, Error };
    // More are refused rather than opened one window each.
    static constexpr int MaxAddresses = 20;

    // arguments: as the program got them, its own name first.
    CommandLine(const QStringList &arguments, const QString &workingFolder);

    // Help and Version win over everything else; Error when an argument is neither an
    // option nor an address.
    Action action() const { return m_action; }
    // The addresses to open, in the order given.
    QStringList addresses() const { return m_addresses; }
    // What to print for the action: the help, the version, or the error with the usage.
    QString text() const;

private:
    Action m_action = Action::Run;
    QStringList m_addresses;
    QString m_error;
};
