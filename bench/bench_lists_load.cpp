// Start-up cost of the Lists page: 1,000 lists of 100 pages each (100,000 detail lines),
// from reading the two files until a shown list view has taken in the tiles.

#include "BenchSupport.h"
#include "lists/store/ListStore.h"
#include "lists/ListTilesModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 5;
constexpr int Lists = 1000;
constexpr int PagesPerList = 100;

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid() || !bench::writeLists(dir.path(), Lists, PagesPerList)) {
        std::fprintf(stderr, "cannot write the list files in %s\n", qPrintable(dir.path()));
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        ListStore store(dir.path());
        if (!store.LoadWebPageLists()) {
            std::fprintf(stderr, "cannot load the lists in %s\n", qPrintable(dir.path()));
            return 1;
        }
        ListTilesModel model(store, QIcon(), QIcon());
        QListView view;
        view.setModel(&model);
        view.show();
        QCoreApplication::processEvents();
        const int rows = view.model()->rowCount();
        times.push_back(timer.nsecsElapsed() / 1e6);

        qsizetype pages = 0;
        for (const WebPageList &list : store.lists())
            pages += list.pages.size();
        if (rows != Lists || pages != qsizetype(Lists) * PagesPerList) {
            std::fprintf(stderr, "the view shows %d lists and the store holds %lld pages, "
                                 "expected %d and %d\n",
                         rows, qint64(pages), Lists, Lists * PagesPerList);
            return 1;
        }
        std::fprintf(stderr, "run %d: %.1f ms\n", run + 1, times.back());
    }
    std::sort(times.begin(), times.end());
    std::printf("lists_load_ms %.1f ms\n", times[times.size() / 2]);
    return 0;
}
