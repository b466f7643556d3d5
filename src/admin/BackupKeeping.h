#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Backups the program makes by itself pile up: the daily backup of the timer, the copies kept
// before an initialization and before a restore. Of each kind the last 30 days are kept (today
// and the 29 days before); older ones go once a new one of that kind has been written.
// Only files the program named itself ("pos-<kind>-yyyy-MM-dd-hhmmss.bak", see
// DatabaseBackup::safetyFile) are ever removed: backups a person named are theirs.
namespace BackupKeeping {

constexpr int kDays = 30;

// The day a backup of `kind` was made, read from its file name; invalid when the name is not
// one the program gives to that kind.
QDate dayOf(const QString& fileName, const QString& kind);

// The names among `fileNames` that go on `today`: of `kind`, made before the last `days` days.
// A day after today (a clock that was wrong) is kept.
QStringList expired(const QStringList& fileNames, const QString& kind, const QDate& today, int days = kDays);

// After `newBackup` was written: removes the expired backups of its kind in its folder. The
// names of those that could not be removed go to *failed.
QStringList pruneBeside(const QString& newBackup, const QDate& today, QStringList* failed = nullptr);

} // namespace BackupKeeping
