// pos-setup: creates pos.mdb in the program folder; backs it up and restores it.

#include "admin/DatabaseBackup.h"
#include "admin/DemoTrading.h"
#include "core/Clock.h"
#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "core/ProgramFolder.h"
#include "core/ShopLock.h"
#include "schema/Setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// --backup and --restore for a shop on a server: pg_dump and pg_restore. A restore waits until
// no till's program is connected, as one on a file waits for the till to close.
int serverBackupOrRestore(const DatabaseTarget& target, bool backup, const QString& file, QTextStream& out,
                          QTextStream& err)
{
    // A backup goes ahead without asking which tills are connected; only a restore checks that,
    // below.
    if (backup) {
        QString error;
        if (!DatabaseBackup::backup(target.uri, file, {}, &error)) {
            err << "pos-setup: 备份失败：" << error << "\n";
            return 1;
        }
        out << "已把 " << target.description() << " 备份到 " << QDir::toNativeSeparators(file) << "\n";
        return 0;
    }
    QString error;
    QList<int> tills;
    {
        DbConnection db(target.uri);
        if (!db.open() || !ShopLock::runningTills(db, &tills, &error)) {
            // runningTills' own error is printed when it set one; otherwise the failure came from
            // opening the connection, and its lastError is printed.
            err << "pos-setup: 恢复失败：" << (error.isEmpty() ? db.lastError() : error) << "\n";
            return 1;
        }
    }
    // Any connected till stops the restore before anything is written. The tills are listed
    // through Till::text, joined with the Chinese enumeration comma, and the exit status is 1.
    if (!tills.isEmpty()) {
        QStringList names;
        for (int t : tills)
            names << Till::text(t);
        err << "pos-setup: 恢复失败：收银台 " << names.join(QStringLiteral("、"))
            << " 的收银程序正在运行。请先关闭所有收银程序再恢复。" << target.description() << " 没有改动。\n";
        return 1;
    }
    // The name offered for a copy of the data as it was before the restore, built from the program
    // folder, a label and the current time; restore reports in keptAs where it put the copy, and
    // an empty keptAs means none is reported.
    const QString keep = DatabaseBackup::safetyFile(ProgramFolder::path(), QStringLiteral("恢复前"), Clock::now());
    const DatabaseBackup::RestoreResult r = DatabaseBackup::restore(file, target.uri, keep, {});
    if (!r.ok) {
        err << "pos-setup: 恢复失败：" << r.reason << "\n" << target.description() << " 没有改动。\n";
        return 1;
    }
    out << "已用 " << QDir::toNativeSeparators(file) << " 恢复 " << target.description() << "\n";
    if (!r.keptAs.isEmpty())
        out << "恢复前的数据已备份到 " << QDir::toNativeSeparators(r.keptAs) << "\n";
    // The data can be restored and still not be upgraded: the success lines above are printed all
    // the same, but the exit status is 1, so a script still sees a failure.
    if (r.reopenFailed) {
        err << "pos-setup: 数据已恢复，但没有升级到本程序的版本：" << r.reason << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The program name is dropped. The --server pair is taken out of this list below, so every
    // later check sees only the remaining arguments.
    QStringList args = app.arguments().mid(1);

    // --server URI: the shop goes into that PostgreSQL database, as POS_DATABASE would say; every
    // step below (the demonstration's trading too) then works on it.
    if (const int at = int(args.indexOf(QStringLiteral("--server"))); at >= 0) {
        // --server may stand anywhere. args.value gives an empty string when no value follows, and
        // the size check refuses that case before isUri is asked: "pos-setup --demo --server"
        // exits with status 2.
        const QString uri = args.value(at + 1);
        if (at + 1 >= args.size() || !DatabaseTarget::isUri(uri)) {
            err << "pos-setup: --server 需要一个 PostgreSQL 连接地址，例如 postgresql://用户:密码@主机:5432/数据库"
                   "（用 --help 查看用法）\n";
            return 2;
        }
        // POS_DATABASE is set before DatabaseTarget::current() is read below, so every later step
        // goes to the server. The two arguments are then removed so the option loop does not
        // report them as unknown.
        qputenv("POS_DATABASE", uri.toUtf8());
        args.remove(at, 2);
    }
    const DatabaseTarget target = DatabaseTarget::current();
    // Status 2 is used for every wrong use of the command line, and 1 for failures while working.
    if (target.server && !target.error.isEmpty()) {
        err << "pos-setup: " << target.error << "\n";
        return 2;
    }

    // Backup and restore, for a nightly job and for getting a shop back.
    if (!args.isEmpty() && (args.first() == QLatin1String("--backup") || args.first() == QLatin1String("--restore"))) {
        if (args.size() != 2 || args.at(1).isEmpty()) {
            err << "pos-setup: " << args.first() << " 需要一个文件名（用 --help 查看用法）\n";
            return 2;
        }
        if (target.server)
            return serverBackupOrRestore(target, args.first() == QLatin1String("--backup"),
                                         QFileInfo(args.at(1)).absoluteFilePath(), out, err);
        const QString database = ProgramFolder::databaseFile();
        const QString file = QFileInfo(args.at(1)).absoluteFilePath();
        if (args.first() == QLatin1String("--backup")) {
            QString error;
            if (!DatabaseBackup::backup(database, file, {}, &error)) {
                err << "pos-setup: 备份失败：" << error << "\n";
                return 1;
            }
            out << "已备份到 " << QDir::toNativeSeparators(file) << "\n";
            return 0;
        }
        // Screens of a running till would go on showing the old data: the till is closed first,
        // and stays away until the restore is done.
        ShopLock lock;
        // Taking the shop's lock is how a running till is found. If the till holds the lock,
        // acquire fails and the restore is refused with the lock's message, and the database is
        // left as it was. The lock stays in scope until main returns.
        if (!lock.acquire()) {
            err << "pos-setup: 恢复失败：" << lock.error() << "\n"
                << "请先关闭收银程序再恢复。数据库 " << QDir::toNativeSeparators(database) << " 没有改动。\n";
            return 1;
        }
        const QString keep = DatabaseBackup::safetyFile(ProgramFolder::path(), QStringLiteral("恢复前"), Clock::now());
        // Here only ok decides the exit status; when keptAs is set, it is reported after the
        // success line.
        const DatabaseBackup::RestoreResult r = DatabaseBackup::restore(file, database, keep, {});
        if (!r.ok) {
            err << "pos-setup: 恢复失败：" << r.reason << "\n"
                << "数据库 " << QDir::toNativeSeparators(database) << " 没有改动。\n";
            return 1;
        }
        out << "已用 " << QDir::toNativeSeparators(file) << " 恢复数据库 " << QDir::toNativeSeparators(database)
            << "\n";
        if (!r.keptAs.isEmpty())
            out << "恢复前的数据已备份到 " << QDir::toNativeSeparators(r.keptAs) << "\n";
        return 0;
    }

    Setup::Options options;
    int historyDays = 0;
    // Options are read left to right, and the first problem ends the program: "pos-setup --bogus
    // --help" exits with status 2, while "pos-setup --demo --help" prints the help and exits with
    // 0 without creating anything.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << "用法: pos-setup [--server 地址] [--demo [--history 天数]]\n"
                   "      pos-setup --backup 文件\n"
                   "      pos-setup --restore 文件\n"
                   "\n"
                   "在程序文件夹中建立收银系统的数据库文件 pos.mdb：全部数据表、系统设置、\n"
                   "钱箱、积分基数和管理员用户 001。\n"
                   "\n"
                   "  --server 地址\n"
                   "           在 PostgreSQL 服务器的一个空数据库中建立本店（多台收银机共用），\n"
                   "           地址写作 postgresql://用户:密码@主机:端口/数据库；也可以用环境变量\n"
                   "           POS_DATABASE 或程序文件夹中 pos.ini 的 database/url 指定。已经有\n"
                   "           数据表的数据库不会被改动。\n"
                   "  --demo   另外加入一个演示超市：商品类别、计量单位、供应商、仓库、\n"
                   "           几十种日常商品（价格、条形码、拼音码、库存）、一位会员和\n"
                   "           收银员 002。\n"
                   "  --history 天数\n"
                   "           和 --demo 一起用：演示超市再营业到昨天为止的这些天（1 到 366），\n"
                   "           全部通过收银系统自己的操作录入：每逢周一两家供应商送货入库，\n"
                   "           同时用营业款结清上一次的货款；每天 8 到 15 笔销售（隔天有会员\n"
                   "           购物），晚上交班；其间有一次退货给供应商（收回退款）和一次商品\n"
                   "           报废；两种卖得慢的商品不再进货，卖完后出现在库存报警中。录入\n"
                   "           时小票不打印、钱箱不弹开、不播报语音。\n"
                   "  --backup 文件\n"
                   "           把 pos.mdb 备份到一个新文件（已经存在的文件不会被覆盖）。收银\n"
                   "           系统运行时也可以备份：备份的是某一时刻完整一致的数据。服务器上\n"
                   "           的数据库用 PostgreSQL 的 pg_dump 备份（软件包 postgresql-client-15）。\n"
                   "  --restore 文件\n"
                   "           用备份文件恢复 pos.mdb。先检查备份文件（是本系统的数据库、\n"
                   "           没有损坏、版本不比本程序新），不合格时 pos.mdb 不变；恢复前的\n"
                   "           数据另存为程序文件夹中的 pos-恢复前-日期-时间.bak。收银程序运行\n"
                   "           时不能恢复。服务器上的数据库用 pg_restore 恢复，先完整读一遍备份\n"
                   "           文件，再在一个事务中替换全部数据表；有收银台连着时不能恢复。\n"
                   "  --help   显示本说明。\n"
                   "\n"
                   "程序文件夹是 pos-setup 所在的文件夹；环境变量 POS_HOME 可以指定别的文件夹，\n"
                   "还不存在时就建立它。\n"
                   "已经存在的 pos.mdb 不会被覆盖；建立失败时不留下 pos.mdb。\n";
            return 0;
        }
        if (a == QLatin1String("--demo")) {
            options.demo = true;
        } else if (a == QLatin1String("--history")) {
            const QString value = args.value(i + 1);
            bool isNumber = false;
            const int days = value.toInt(&isNumber);
            // The day count must follow and must parse as a whole number from 1 to
            // DemoTrading::kMaxDays. "--history 0", "--history ten" or a trailing "--history" give
            // status 2; "--history 30" is kept, and ++i skips its value.
            if (i + 1 >= args.size() || !isNumber || days < 1 || days > DemoTrading::kMaxDays) {
                err << "pos-setup: --history 的天数“" << value << "”不正确，应为1到" << DemoTrading::kMaxDays
                    << "之间的整数（用 --help 查看用法）\n";
                return 2;
            }
            historyDays = days;
            ++i;
        } else {
            err << "pos-setup: 不认识的参数 " << a << "（用 --help 查看用法）\n";
            return 2;
        }
    }
    // This is checked after the loop, so --history may come before or after --demo.
    if (historyDays > 0 && !options.demo) {
        err << "pos-setup: --history 只能和 --demo 一起用：营业记录要用演示超市的商品和供应商\n";
        return 2;
    }

    // A new shop's folder (POS_HOME) need not exist yet: it is made, with its parents.
    const QString folder = ProgramFolder::path();
    // A server shop has no folder to make. For a file shop, mkpath also succeeds when the folder
    // already exists.
    if (!target.server && !QDir().mkpath(folder)) {
        err << "pos-setup: 无法建立程序文件夹 " << QDir::toNativeSeparators(folder) << "\n";
        return 1;
    }
    // createDatabase gets either the connection address or the file path, with the same options,
    // so one call builds both kinds of shop.
    const QString file = target.server ? target.uri : ProgramFolder::databaseFile();
    QString error;
    if (!Setup::createDatabase(file, options, &error)) {
        err << "pos-setup: " << error << "\n";
        return 1;
    }
    if (historyDays > 0) {
        // Nobody opens the till on the shop while its days are entered; if a step fails the
        // half-made shop goes, with the receipt file its sales wrote.
        const QString bill = ProgramFolder::file(QStringLiteral("bill.txt"));
        // Whether bill.txt existed is noted before any trading, so a failure deletes only a
        // receipt file this run created and leaves an older one alone.
        const bool hadBill = QFileInfo::exists(bill);
        ShopLock lock;
        // traded carries both kinds of failure: when the lock cannot be taken, error holds the
        // lock's message; otherwise DemoTrading::run fills error. The lock is released before the
        // half-made database is removed.
        bool traded = lock.acquire();
        if (!traded)
            error = lock.error();
        else
            traded = DemoTrading::run(historyDays, &error);
        lock.release();
        if (!traded) {
            Setup::removeDatabase(file);
            if (!hadBill)
                QFile::remove(bill);
            err << "pos-setup: 演示超市的营业记录没有建成：" << error << "\n"
                << (target.server ? "已经删除 " + target.description() + " 中建立的数据表。\n"
                                  : "没有留下数据库文件 " + QDir::toNativeSeparators(file) + "。\n");
            return 1;
        }
    }
    out << "已建立数据库 " << target.description() << (options.demo ? "（含演示数据）" : "") << "\n";
    if (historyDays > 0)
        out << "演示超市已营业 " << historyDays << " 天（到昨天为止）。\n";
    out << "登录用户编号: " << Setup::adminNumber() << "  密码: " << Setup::adminPassword() << "\n";
    if (options.demo)
        out << "收银员用户编号: 002  密码: 123\n";
    return 0;
}
