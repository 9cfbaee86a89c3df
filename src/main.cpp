#include "app/CommandLine.h"
#include "app/KavimoProgram.h"
#include "common/ProgramPaths.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Help and the version are answered before anything starts: no display, no engine.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine asked(arguments, QDir::currentPath());
    if (asked.action() == CommandLine::Action::Help || asked.action() == CommandLine::Action::Version) {
        std::fputs(qPrintable(asked.text()), stdout);
        return 0;
    }

    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavimo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kavimo.Kavimo"));

    // Qt has taken out its own options (-platform, -style) by now.
    const CommandLine line(QCoreApplication::arguments(), QDir::currentPath());
    if (line.action() == CommandLine::Action::Error) {
        std::fputs(qPrintable(line.text()), stderr);
        return 2;
    }
    KavimoProgram program(ProgramPaths::forProgram(QCoreApplication::applicationDirPath()));
    if (!program.start(line.addresses()))
        return 0; // another Kavimo runs on this data folder and was handed the addresses
    return app.exec();
}
