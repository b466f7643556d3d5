/*
 * Runs the shop's backup and restore from the user's side: it asks for a file through Ui, works
 * out whether the shop is pos.mdb or a server database, hands the work to DatabaseBackup and turns
 * the outcome into messages. Both flows call `started` only after a file has been chosen, so a
 * cancelled dialog never triggers it. A restore on a server first refuses while other tills are
 * running, and every restore names a file where the current data is to be kept.
 */
#include "admin/ShopBackup.h"

#include "core/Clock.h"
#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "core/ProgramFolder.h"
#include "core/ShopLock.h"
#include "core/Ui.h"

#include <QDir>

namespace ShopBackup {

namespace {

// The shop's database as DatabaseBackup takes it: pos.mdb, or the server database's URI.
QString shopDatabase()
{
    // The returned text is both the target and the switch: restore tests it with
    // DatabaseTarget::isUri to decide whether the other tills must be checked.
    const DatabaseTarget target = DatabaseTarget::current();
    return target.server ? target.uri : ProgramFolder::databaseFile();
}

// On a server, the other tills must be closed before their data is replaced under them; this
// till's own program is the one restoring. Empty when the restore may go ahead.
QString otherTillsRunning(const QString& uri)
{
    // A separate connection to the server; if it cannot be opened, its error becomes the reason
    // not to restore.
    DbConnection db(uri);
    if (!db.open())
        return db.lastError();
    QList<int> tills;
    QString error;
    if (!ShopLock::runningTills(db, &tills, &error))
        return error;
    // Example: tills 1 and 3 are running and this is till 1, so only till 3 is left and named.
    tills.removeAll(Till::number());
    if (tills.isEmpty())
        return QString();
    QStringList names;
    for (int t : tills)
        names << Till::text(t);
    return QStringLiteral("收银台 %1 的收银程序正在使用本店的数据，请先关闭它们再恢复。")
        .arg(names.join(QStringLiteral("、")));
}

} // namespace

QString backupBusyText()
{
    return QStringLiteral("系统正在备份，请等待...");
}

QString restoreBusyText()
{
    return QStringLiteral("系统正在恢复，请等待...");
}

QString proposedFile()
{
    return ProgramFolder::file(DatabaseBackup::proposedName(Clock::today()) + QStringLiteral(".bak"));
}

QString backupTitle()
{
    return QStringLiteral("备份文件");
}

QString restoreTitle()
{
    return QStringLiteral("恢复文件");
}

QString fileFilter()
{
    return QStringLiteral("Backup files (*.bak)");
}

bool backup(Ui& ui, const DatabaseBackup::Progress& progress, const std::function<void()>& started)
{
    // An empty name means the dialog was cancelled: nothing is started or shown.
    QString target = ui.saveFileName(backupTitle(), fileFilter(), QStringLiteral("bak"));
    if (target.isEmpty())
        return false;
    // "x" and "x.bak" both give x.bak.
    if (!target.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive))
        target += QStringLiteral(".bak");
    if (started)
        started();
    QString error;
    if (!DatabaseBackup::backup(shopDatabase(), target, progress, &error)) {
        ui.showError(QStringLiteral("备份失败，请重试！\n%1").arg(error));
        return false;
    }
    ui.showMessage(QStringLiteral("备份成功！"));
    return true;
}

bool restore(Ui& ui, const DatabaseBackup::Progress& progress, const std::function<void()>& started)
{
    const QString file = ui.openFileName(restoreTitle(), fileFilter());
    if (file.isEmpty())
        return false;
    if (started)
        started();
    const QString database = shopDatabase();
    if (DatabaseTarget::isUri(database)) {
        if (const QString busy = otherTillsRunning(database); !busy.isEmpty()) {
            ui.showError(QStringLiteral("恢复失败，请重试！\n%1\n当前数据没有改动。").arg(busy));
            return false;
        }
    }
    // The safety file goes to the program folder and carries the current time.
    const QString keep = DatabaseBackup::safetyFile(ProgramFolder::path(), QStringLiteral("恢复前"), Clock::now());
    const DatabaseBackup::RestoreResult r = DatabaseBackup::restore(file, database, keep, progress);
    if (!r.ok) {
        // The text promises unchanged data, which rests on DatabaseBackup::restore failing before
        // it replaces anything.
        ui.showError(QStringLiteral("恢复失败，请重试！\n%1\n当前数据没有改动。").arg(r.reason));
        return false;
    }
    QString text = QStringLiteral("成功恢复数据！");
    // keptAs can be empty even on success, and then no kept file is mentioned.
    if (!r.keptAs.isEmpty())
        text += QStringLiteral("\n恢复前的数据已备份到 %1").arg(QDir::toNativeSeparators(r.keptAs));
    ui.showMessage(text);
    // A failed reopen still returns true, because the data has already been replaced; the user is
    // told to restart instead.
    if (r.reopenFailed)
        ui.showError(QStringLiteral("数据已恢复，但无法重新打开数据库：\n%1\n请退出后重新启动本系统。").arg(r.reason));
    return true;
}

} // namespace ShopBackup
