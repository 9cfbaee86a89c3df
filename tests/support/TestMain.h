#pragma once

#include <QApplication>
#include <QTest>

// Runs one test class inside an application set up as the program sets up its own: the
// web engine shares its OpenGL contexts, which must be asked for before the application
// exists, and the application bears the program's name, from which Qt and the web engine
// derive their own folders and default titles. Gives 1 when any test function failed.
template <typename Test>
int runTestClass(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kavimo"));
    Test test;
    return QTest::qExec(&test, argc, argv) == 0 ? 0 : 1;
}

// The main() of the test program of Class.
#define KAVIMO_TEST_MAIN(Class)                                                            \
    int main(int argc, char **argv) { return runTestClass<Class>(argc, argv); }
