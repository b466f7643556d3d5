#pragma once

#include "admin/DatabaseBackup.h"

#include <QString>

// Backing up and restoring the shop's database on a PostgreSQL server with the server's own
// tools from the client package (postgresql-client-15): pg_dump writes a backup in its custom
// format, from one snapshot of the database, so it is consistent while tills post; pg_restore
// reads it back.
//
// A restore never replaces anything with a backup it has not read through first: the archive's
// table of contents must hold this program's tables, every block of data must come out whole,
// and its version must not be newer than ours. The replacement then runs as one transaction on
// the server (psql --single-transaction): when any statement fails, the shop stays as it was.
namespace ServerBackup {

// Whether a file starts as pg_dump's custom format does ("PGDMP").
bool isArchive(const QString& file);

// Dumps the database `uri` into the new file `target` (never over an existing one; a failed
// dump leaves no file behind).
bool backup(const QString& uri, const QString& target, const DatabaseBackup::Progress& progress, QString* error);

// Whether `file` could be restored: a whole archive of this program's shop, not newer than us.
bool check(const QString& file, QString* reason);

// Replaces the shop in `uri` by the backup `file`; the data of now is kept in `keepCurrentAs`
// first (a pg_dump archive too). The database is brought to our version afterwards.
DatabaseBackup::RestoreResult restore(const QString& file, const QString& uri, const QString& keepCurrentAs,
                                      const DatabaseBackup::Progress& progress);

} // namespace ServerBackup
