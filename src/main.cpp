#include "app/KavimoProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavimo"));

    KavimoProgram program(QCoreApplication::applicationDirPath());
    program.start();
    return app.exec();
}
