// Bookmarks in and out of the Favorites: 10,000 links in 200 folders imported from a
// bookmarks file into Internet shortcut files on disk, beside the floor of writing the
// same 10,000 files with the same atomic writes; then the tree exported to a file.
// The files go into the build folder: a tmpfs would hide what the disk costs.

#include "common/LineFile.h"
#include "panel/store/BookmarkFile.h"
#include "panel/store/FavoritesExport.h"
#include "panel/store/FavoritesImport.h"
#include "panel/store/ShortcutFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 5;
constexpr int Folders = 200;
constexpr int LinksPerFolder = 50;

QByteArray bookmarksFile()
{
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                      "charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
    for (int f = 0; f < Folders; ++f) {
        html += "    <DT><H3 ADD_DATE=\"1600000000\" LAST_MODIFIED=\"1600000100\">Folder " + QByteArray::number(f)
            + "</H3>\n    <DL><p>\n";
        for (int l = 0; l < LinksPerFolder; ++l)
            html += "        <DT><A HREF=\"https://www.site" + QByteArray::number(l) + ".example/section/page-"
                + QByteArray::number(f) + ".html?ref=bookmarks\" ADD_DATE=\"16000" + QByteArray::number(10000 + l)
                + "\" ICON=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAGElEQVQ4\">"
                  "A page of site " + QByteArray::number(l) + " &amp; more</A>\n";
        html += "    </DL><p>\n";
    }
    return html + "</DL><p>\n";
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QStringLiteral(KAVIMO_BUILD_DIR "/bench-bookmarks-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("bookmarks.html"));
    {
        QFile out(file);
        if (!dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(bookmarksFile()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }

    // Reading the file alone: what the import adds to the writes.
    std::vector<double> parses;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const BookmarkFile::Contents contents = BookmarkFile::read(file);
        parses.push_back(timer.nsecsElapsed() / 1e6);
        if (contents.root.linkCount() != Folders * LinksPerFolder)
            return 1;
    }

    // Once each: the files go to disk for good at the end of each step, and the figures
    // move with how slow the disk is.
    const QString into = dir.filePath(QStringLiteral("import"));
    const QString floor = dir.filePath(QStringLiteral("floor"));
    QDir().mkpath(into);
    QDir().mkpath(floor);
    QElapsedTimer timer;
    timer.start();
    const BookmarkFile::Contents contents = BookmarkFile::read(file);
    FavoritesImport import(contents.root, into);
    while (import.step(200)) {
    }
    const double importMs = timer.nsecsElapsed() / 1e6;
    if (import.imported() != Folders * LinksPerFolder) {
        std::fprintf(stderr, "imported %d favorites, expected %d\n", import.imported(), Folders * LinksPerFolder);
        return 1;
    }

    // The same folders and files, written with nothing else to do, flushed to disk in
    // batches of 200 as the import's steps are.
    timer.restart();
    std::optional<LineFile::Batch> batch;
    int written = 0;
    for (int f = 0; f < Folders; ++f) {
        const QString folder = floor + QStringLiteral("/Folder %1").arg(f);
        QDir().mkdir(folder);
        for (int l = 0; l < LinksPerFolder; ++l) {
            if (written++ % 200 == 0)
                batch.emplace();
            ShortcutFile::write(folder + QStringLiteral("/A page of site %1 & more.Url").arg(l),
                                QStringLiteral("https://www.site%1.example/section/page-%2.html?ref=bookmarks").arg(l).arg(f));
        }
    }
    batch.reset();
    const double floorMs = timer.nsecsElapsed() / 1e6;

    std::vector<double> exports;
    for (int run = 0; run < Runs; ++run) {
        timer.restart();
        const Bookmark tree = FavoritesExport::read(into);
        std::fprintf(stderr, "export %d: %.0f ms reading the favorites\n", run + 1, timer.nsecsElapsed() / 1e6);
        const bool written = BookmarkFile::write(dir.filePath(QStringLiteral("export.html")), tree, QStringLiteral("Favorites"));
        exports.push_back(timer.nsecsElapsed() / 1e6);
        if (!written || tree.linkCount() != Folders * LinksPerFolder) {
            std::fprintf(stderr, "exported %lld favorites, expected %d\n", qint64(tree.linkCount()), Folders * LinksPerFolder);
            return 1;
        }
    }
    std::printf("bookmarks_import_10k_ms %.0f ms\n", importMs);
    std::printf("bookmarks_import_10k_floor_ms %.0f ms\n", floorMs);
    std::printf("bookmarks_parse_10k_ms %.1f ms\n", median(parses));
    std::printf("bookmarks_export_10k_ms %.0f ms\n", median(exports));
    return 0;
}
