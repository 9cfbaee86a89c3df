#pragma once

#include <QObject>
#include <functional>
#include <memory>

// Each subsystem's test program runs every test class registered with KAVIMO_TEST.
class TestRegistry
{
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;
    static bool add(const char *name, Factory factory);
    static int runAll(int argc, char **argv);
};

#define KAVIMO_TEST(Class)                                                                 \
    static const bool kavimoTestRegistered_##Class = TestRegistry::add(                    \
        #Class, [] { return std::unique_ptr<QObject>(new Class); });
