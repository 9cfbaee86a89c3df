// Start-up cost of the History page: History.Ini with 100,000 visits over 1,000 days,
// from reading the file until a shown tree view has taken in the model.

#include "app/HistoryModel.h"
#include "app/HistoryStore.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Days = 1000;
constexpr int PagesPerDay = 100;
constexpr int Runs = 5;

bool writeHistory(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(Days * PagesPerDay * 80);
    for (int d = 0; d < Days; ++d) {
        const QByteArray date =
            QDate(2024, 1, 1).addDays(d).toString(QStringLiteral("MM/dd/yy")).toLatin1();
        bytes += "## " + date + "\r\n";
        for (int p = 0; p < PagesPerDay; ++p) {
            const QByteArray n = QByteArray::number(d * PagesPerDay + p);
            bytes += "Some Page Title " + n + " - https://www.example.org/path/" + n + " - "
                     + date + " 10:" + QByteArray::number(10 + p % 50) + ":"
                     + QByteArray::number(10 + d % 50) + "\r\n";
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("History.Ini"));
    if (!dir.isValid() || !writeHistory(path)) {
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
        if (rows != Days) {
            std::fprintf(stderr, "the view shows %d days, expected %d\n", rows, Days);
            return 1;
        }
        std::fprintf(stderr, "run %d: %.1f ms\n", run + 1, times.back());
    }
    std::sort(times.begin(), times.end());
    std::printf("history_load_ms %.1f ms\n", times[times.size() / 2]);
    return 0;
}
