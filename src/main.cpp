#include "app/KavimoProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavimo"));

    KavimoProgram program(QCoreApplication::applicationDirPath());
    program.start();
    return app.exec();
}
