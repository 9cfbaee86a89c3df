// A program that takes the system's requests to end as Kavimo does, for tst_EndSignals.
// Arguments: "loop" (its event loop runs) or "stuck" (its user-interface thread never
// comes back to the loop), then the grace in seconds. It prints "ready" once it runs,
// and "ended" when its end handler is called.

#include "app/EndSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const unsigned grace = argc > 2 ? QByteArray(argv[2]).toUInt() : EndSignals::DefaultGraceSeconds;
    EndSignals ends(
        [&app] {
            std::puts("ended");
            std::fflush(stdout);
            app.exit(0);
        },
        grace);
    QTimer::singleShot(0, [mode] {
        std::puts("ready");
        std::fflush(stdout);
        while (mode == "stuck")
            ::pause();
    });
    return app.exec();
}
