/*
 * Turns the program's arguments into one action and a list of addresses, and gives the text to
 * print for that action. Options are read until a lone "--". Every other argument goes through
 * QUrl::fromUserInput against the working folder, and only the first error met is kept.
 */
#include "app/CommandLine.h"

#include <QUrl>

namespace {

const QString Usage = QStringLiteral("Usage: kavimo [--help] [--version] [ADDRESS|FILE]...\n");

} // namespace

CommandLine::CommandLine(const QStringList &arguments, const QString &workingFolder)
{
    // Cleared by a lone "--", so after it an argument such as "-x" is taken as an address rather
    // than refused as an option.
    bool options = true;
    for (const QString &argument : arguments.mid(1)) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            m_action = Action::Help;
        } else if (options && argument == QLatin1String("--version")) {
            // Help wins whichever comes first: "--version --help" ends in Help, because the later
            // --help overwrites, and "--help --version" stays Help.
            if (m_action != Action::Help)
                m_action = Action::Version;
        } else if (options && argument.startsWith(QLatin1Char('-'))) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("kavimo: unknown option %1\n").arg(argument);
        } else {
            const QUrl address = QUrl::fromUserInput(argument, workingFolder);
            if (address.isValid())
                m_addresses << address.toString();
            else if (m_error.isEmpty())
                m_error = QStringLiteral("kavimo: \"%1\" is not an address or a file\n").arg(argument);
        }
    }
    // Checked only when no argument failed, so the message names the first problem met; 21 valid
    // addresses give this error.
    if (m_error.isEmpty() && m_addresses.size() > MaxAddresses)
        m_error = QStringLiteral("kavimo: at most %1 addresses at once\n").arg(MaxAddresses);
    // Help or Version, once asked for, win over any error: "--help --bogus" still prints the help
    // and no error.
    if (m_action == Action::Run && !m_error.isEmpty())
        m_action = Action::Error;
}

QString CommandLine::text() const
{
    switch (m_action) {
    case Action::Help:
        return Usage
            + QStringLiteral("A web browser that keeps many pages open at once in one frame.\n\n"
                             "Opens each ADDRESS or FILE in a browser window. When Kavimo already runs on\n"
                             "the same data folder, it is handed the addresses, opens them and comes forward.\n\n"
                             "  -h, --help     show this help and exit\n"
                             "      --version  show the version and exit\n");
    case Action::Version:
        return QStringLiteral("Kavimo " KAVIMO_VERSION "\n");
    case Action::Error:
        return m_error + Usage;
    case Action::Run:
        break;
    }
    return QString();
}
