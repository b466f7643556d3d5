#pragma once

#include <QString>

// The program folder holds the shop: pos.mdb, pos.ini, bill.txt, the lock and the backups.
// Run from its build tree the program keeps them beside its executable. Installed (the
// executable under /usr) that folder is not writable, so the shop lives in /var/lib/pos, which
// the package makes writable for the group pos. POS_HOME overrides both (tests, several
// demonstration shops on one machine).
//
// The files the program ships (report layouts, the background picture, the voice files) are read
// from the shop's folder when the shop has its own copy there, else from where they were
// installed: /usr/share/pos, or beside the executable in the build tree.
namespace ProgramFolder {

// Where an executable in `executableDir` keeps its shop and finds its shipped files, when
// POS_HOME holds `posHome` (empty when unset). The same for every program of the till.
struct Places {
    QString data;    // the shop's folder, no trailing separator
    QString shipped; // the folder of the files the program ships
    bool installed = false;
};
Places placesFor(const QString& executableDir, const QString& posHome);
// The shipped file `name` for those places: the shop's own copy when it has one, else the
// shipped one when it is there, else the shop's path (where a missing file is reported).
QString shippedIn(const Places& places, const QString& name);

// The shop folder of an installed program.
QString installedDataFolder();
// The group whose members may use an installed program's shop.
QString installedGroup();

// The folder path without a trailing separator.
QString path();
// path() + "/" + name
QString file(const QString& name);
// The database file: path() + "/pos.mdb".
QString databaseFile();
// A file or folder the program ships: the shop's own copy in path() when it is there, so a shop
// can adjust its layouts or sounds; otherwise the shipped one.
QString shipped(const QString& name);

// An installed program shares its shop with the other members of the group: what it creates
// there (the database, its journal, the receipt file, backups) is made writable for the group.
// Does nothing for a program run from its build tree or on a POS_HOME folder.
void shareWithGroup();

// A folder shared with a group (setgid, as the package makes /var/lib/pos) shares its files:
// `file` gets the group's read and write. SQLite makes a database file readable only, and its
// journal files take their mode from it.
void shareFile(const QString& file);

// Why a new shop cannot be made in path() (the folder cannot be made or written, with what to do
// about it when it is the installed shop's folder); empty when it can.
QString cannotCreateShop();

} // namespace ProgramFolder
