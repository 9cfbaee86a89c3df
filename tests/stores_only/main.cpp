// Links the store layer alone, with Qt Core, Gui and Sql but not Qt Widgets: a store that
// used a widget would leave a symbol this program cannot resolve. It also exercises each
// store once on a temporary folder, so the linker pulls every store in.

#include "settings/store/Settings.h"
#include "app/store/HistoryStore.h"
#include "buttons/store/ButtonStore.h"
#include "common/Clock.h"
#include "common/ProgramPaths.h"
#include "database/store/Database.h"
#include "lists/store/ListStore.h"
#include "mail/store/AddressBook.h"
#include "mail/store/MailLog.h"
#include "panel/store/ShortcutFile.h"
#include "panel/store/ThumbnailStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

// Each store is written and read back once; any failure ends the program with a nonzero code, so a
// run that returns 0 has both linked and worked.
int main(int argc, char **argv)
{
    // QCoreApplication, not QApplication, keeps Qt Widgets out of the link.
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Without a temporary folder nothing can be written, so the run stops with code 1.
    if (!dir.isValid())
        return 1;

    Settings settings;
    settings.ProgramFolder = dir.path();
    // Defaults are set first so that the saved options and colours are complete.
    settings.SetDefaultColors();
    settings.SetDefaultOptions();
    // The last value, 400, must come back as SavedWidth when the options are read again.
    SavedPlacement placement{1, 2, 300, 400};
    const QString options = dir.filePath(QStringLiteral("Options.INI"));
    if (!settings.SaveOptions(options, placement) || !settings.SaveColors())
        return 2;
    Settings reread;
    reread.ProgramFolder = dir.path();
    SavedPlacement back;
    // An empty result from LoadOptions is treated as a failed read.
    if (reread.LoadOptions(options, back).isEmpty() || !reread.LoadColors() || back.SavedWidth != 400)
        return 3;

    HistoryStore history;
    history.AddHistoryDay(QStringLiteral("1/2/26"));
    history.AddHistoryEntry(QStringLiteral("A - http://a/ - now"));
    const QString historyPath = dir.filePath(QStringLiteral("History.Ini"));
    HistoryStore reloaded;
    // A fresh store reloads the file and must find the one day that was added.
    if (!history.SaveHistory(historyPath) || !reloaded.LoadHistory(historyPath) || reloaded.days().size() != 1)
        return 4;

    ListStore lists(dir.path());
    // The first list added gets index 0, which addPage and the lookup below rely on.
    const int news = lists.addList(QStringLiteral("News"), QStringLiteral("Daily"), QString());
    ListStore relisted(dir.path());
    // The lookup uses "NEWS" for a list added as "News", and must return 0.
    if (news != 0 || !lists.addPage(news, QStringLiteral("http://a/"))
        || !lists.SaveWebPageListDetails() || !relisted.LoadWebPageLists()
        || relisted.FindPageInList(QStringLiteral("http://a/"), QStringLiteral("NEWS")) != 0)
        return 5;

    Database database(dir.path());
    ThumbnailStore thumbnails(database);
    ThumbnailRecord record;
    record.PictureName = ThumbnailStore::ThumbnailName(QStringLiteral("www.example.org"));
    // The picture bytes stored with the record must come back the same when read through the
    // record's ID.
    if (!thumbnails.load() || thumbnails.add(record, "jpeg") != 0 || thumbnails.picture(thumbnails.records().at(0).ID) != "jpeg")
        return 6;

    ButtonStore buttons(dir.path());
    if (!buttons.write({QStringLiteral("http://one/")}) || buttons.read().lines.size() != 1)
        return 6;

    const QString shortcut = dir.filePath(QStringLiteral("A.url"));
    QString address;
    // The address written into the shortcut must be read back unchanged.
    if (!ShortcutFile::write(shortcut, QStringLiteral("http://a/")) || !ShortcutFile::ReadShortcutURL(shortcut, address)
        || address != QStringLiteral("http://a/"))
        return 7;

    const ProgramPaths paths(dir.path());
    AddressBook book(paths);
    AddressBook rebook(paths);
    MailLog log(paths);
    // The address book is saved by one instance and loaded by another; the mail log is built from
    // one folder and one address and must hold one entry.
    if (!book.add(AddressBook::entry(QStringLiteral("A"), QStringLiteral("a@x"))) || !book.SaveEMailList()
        || !rebook.LoadEMailList() || rebook.rowCount() != 1
        || !log.BuildEMailLog(MailLog::SetUpLog({QStringLiteral("/f")}, {QStringLiteral("a@x")}, Clock()))
        || log.GetEMailLog().size() != 1)
        return 8;

    // Printed only when every store has passed.
    std::puts("the stores link and work without Qt Widgets");
    return 0;
}
