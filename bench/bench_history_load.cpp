// Start-up cost of the History page: History.Ini with 100,000 visits over 1,000 days,
// from reading the file until a shown tree view has taken in the model.

#include "app/HistoryModel.h"
#include "app/store/HistoryStore.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 5;

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("History.Ini"));
    if (!dir.isValid() || !bench::writeHistory(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        HistoryStore store;
        if (!store.LoadHistory(path)) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(path));
            return 1;
        }
        HistoryModel model(store, QIcon(), QIcon(), QIcon());
        QTreeView view;
        view.setModel(&model);
        view.show();
        QCoreApplication::processEvents();
        const int rows = view.model()->rowCount();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (rows != bench::HistoryDays) {
            std::fprintf(stderr, "the view shows %d days, expected %d\n", rows, bench::HistoryDays);
            return 1;
        }
        std::fprintf(stderr, "run %d: %.1f ms\n", run + 1, times.back());
    }
    std::sort(times.begin(), times.end());
    std::printf("history_load_ms %.1f ms\n", times[times.size() / 2]);
    return 0;
}
