#include "app/KavimoProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavimo"));

    KavimoProgram program(QCoreApplication::applicationDirPath());
    if (!program.start())
        return 0; // another Kavimo runs on this program folder
    return app.exec();
}
