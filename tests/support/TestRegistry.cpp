#include "TestRegistry.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<const char *, TestRegistry::Factory>> &registry()
{
    static std::vector<std::pair<const char *, TestRegistry::Factory>> classes;
    return classes;
}

} // namespace

bool TestRegistry::add(const char *name, Factory factory)
{
    registry().emplace_back(name, std::move(factory));
    return true;
}

// "-class Name" picks one test class; every other argument goes to QTest.
int TestRegistry::runAll(int argc, char **argv)
{
    QStringList args;
    QString only;
    for (int i = 0; i < argc; ++i) {
        if (qstrcmp(argv[i], "-class") == 0 && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
        else
            args << QString::fromLocal8Bit(argv[i]);
    }
    int failures = 0;
    for (auto &[name, factory] : registry()) {
        if (!only.isEmpty() && only != QLatin1String(name))
            continue;
        std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), args);
    }
    return failures;
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kavimo"));
    return TestRegistry::runAll(argc, argv) == 0 ? 0 : 1;
}
