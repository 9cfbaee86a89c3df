#pragma once

class ButtonStore;
class Clock;
class Database;
class HistoryStore;
class ListStore;
class MailServices;
class OfflineStore;
class ProgramPaths;
class Prompter;
class Settings;
class ThumbnailStore;

// What the program builds once and hands down to its windows: the settings object,
// the stores, the prompter, the clock and the program's file paths.
struct KavimoContext
{
    Settings &settings;
    Prompter &prompter;
    const Clock &clock;
    const ProgramPaths &paths;
    HistoryStore &history;
    ListStore &lists;
    OfflineStore &offline;
    Database &database;
    ThumbnailStore &thumbnails;
    ButtonStore &buttons;
    MailServices &mail;
};
