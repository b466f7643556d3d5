/*
 * Tests the keeping rule for backups the program makes itself. BackupKeeping::expired is checked
 * against a table of file names, kinds and one fixed date. pruneBeside is checked on files in a
 * temporary folder. The pos-setup program is run as a child process, with POS_HOME pointing at a
 * temporary shop, to check daily backups end to end. dailyBackup depends on order: a backup must
 * fail first, and a run with no arguments must exit 0 before a backup can succeed.
 */
#include "admin/BackupKeeping.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The backups the program makes by itself keep the last 30 days: the daily ones of the timer and
// the copies kept before an initialization or a restore.
class BackupKeepingTest : public QObject {
    Q_OBJECT
private:
    // Creates the file holding one byte so it shows up in folder listings; a failed open makes
    // QVERIFY record the failure and return from this helper only.
    static void touch(const QString& file)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    // Exit code and both outputs of one pos-setup run, decoded as UTF-8 so the tests can search
    // for the Chinese messages.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Starts pos-setup from POS_PROGRAM_DIR with POS_HOME set to the given folder, then waits for
    // it to finish for at most 60 seconds.
    static Run posSetup(const QString& home, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POS_HOME"), home);
        // The child inherits the test runner's environment, so any POS_DATABASE set there is
        // dropped and cannot reach the child.
        env.remove(QStringLiteral("POS_DATABASE"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(POS_PROGRAM_DIR "/pos-setup"), args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    // Today is 2026-12-10: the last 30 days run from 2026-11-11.
    void keepingRule_data()
    {
        // Columns: the file name, the kind passed to expired, and whether that name must appear in
        // the returned list.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("goes");

        QTest::newRow("today") << "pos-每日-2026-12-10-020000.bak"
                               << "每日" << false;
        QTest::newRow("yesterday") << "pos-每日-2026-12-09-020000.bak"
                                   << "每日" << false;
        QTest::newRow("29 days ago, last kept") << "pos-每日-2026-11-11-235959.bak"
                                                << "每日" << false;
        // 2026-12-10 minus 30 days is 2026-11-10, the first day outside the window; the row above
        // shows that the last second of 2026-11-11 is still kept.
        QTest::newRow("30 days ago") << "pos-每日-2026-11-10-000000.bak"
                                     << "每日" << true;
        QTest::newRow("a year ago") << "pos-每日-2025-12-10-020000.bak"
                                    << "每日" << true;
        QTest::newRow("across the year") << "pos-每日-2026-01-01-020000.bak"
                                         << "每日" << true;
        // The -2 after the time still marks a dated backup of this kind, and 2026-10-01 is old
        // enough to go.
        QTest::newRow("second one in a second") << "pos-每日-2026-10-01-020000-2.bak"
                                                << "每日" << true;
        // A date after today is kept, not treated as expired.
        QTest::newRow("tomorrow (clock was wrong)") << "pos-每日-2026-12-11-020000.bak"
                                                    << "每日" << false;
        QTest::newRow("before a restore") << "pos-恢复前-2026-10-01-101500.bak"
                                          << "恢复前" << true;
        // 2026-11-20 falls inside the window.
        QTest::newRow("before an initialization") << "pos-初始化前-2026-11-20-101500.bak"
                                                  << "初始化前" << false;
        // Other kinds and names a person chose are never touched by this kind's keeping.
        QTest::newRow("other kind") << "pos-恢复前-2026-10-01-101500.bak"
                                    << "每日" << false;
        // With no kind and no dashed stamp, this name is not matched.
        QTest::newRow("proposed name of the dialog") << "pos2026-10-01.bak"
                                                     << "每日" << false;
        QTest::newRow("person's own name") << "pos-每日-old.bak"
                                           << "每日" << false;
        QTest::newRow("not a backup") << "pos-每日-2026-10-01-020000.bak.txt"
                                      << "每日" << false;
        // February 30 is not a valid date, so the file is not taken as a dated backup and stays.
        QTest::newRow("impossible date") << "pos-每日-2026-02-30-020000.bak"
                                         << "每日" << false;
    }

    void keepingRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, goes);
        // Passing the date keeps the table independent of the real clock.
        const QStringList gone = BackupKeeping::expired({name}, kind, QDate(2026, 12, 10));
        QCOMPARE(gone.contains(name), goes);
    }

    // In a folder: only the expired backups of the new one's kind go.
    void pruneBeside()
    {
        QTemporaryDir dir;
        const QStringList names = {"pos-恢复前-2026-12-10-090000.bak",
                                   "pos-恢复前-2026-11-01-090000.bak",
                                   "pos-恢复前-2026-11-11-090000.bak",
                                   "pos-初始化前-2026-01-01-090000.bak",
                                   "pos2026-01-01.bak",
                                   "pos.mdb"};
        for (const QString& n : names)
            touch(dir.filePath(n));
        // Only the new file's path is given; its folder and its kind 恢复前 decide what is pruned. Of
        // the three 恢复前 files, only 2026-11-01 is older than 2026-11-11. The January 初始化前 file is
        // of another kind, so it stays.
        const QStringList removed = BackupKeeping::pruneBeside(
            dir.filePath(QStringLiteral("pos-恢复前-2026-12-10-090000.bak")), QDate(2026, 12, 10));
        // The returned list must hold exactly the removed name.
        QCOMPARE(removed, QStringList{QStringLiteral("pos-恢复前-2026-11-01-090000.bak")});
        const QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        // Five of the six files remain.
        QCOMPARE(left.size(), names.size() - 1);
        QVERIFY(!left.contains(QStringLiteral("pos-恢复前-2026-11-01-090000.bak")));
    }

    // pos-setup --backup FOLDER/ as the timer runs it: a new daily backup, the expired daily ones
    // gone; a backup that fails says so on the error output and leaves every backup there.
    void dailyBackup()
    {
        QTemporaryDir dir;
        const QString shop = dir.filePath(QStringLiteral("shop"));
        const QString folder = dir.filePath(QStringLiteral("backup"));
        QVERIFY(QDir().mkpath(folder));
        // The 2000 file is far outside the window. The recent file is dated three days before the
        // real date, so it must survive.
        const QString old = folder + QStringLiteral("/pos-每日-2000-01-01-020000.bak");
        const QString recent = folder + QStringLiteral("/pos-每日-") +
                               QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd")) +
                               QStringLiteral("-020000.bak");
        touch(old);
        touch(recent);

        // The shop folder has not been created yet. The backup must fail, print 备份失败 on the error
        // output, and delete neither file.
        const Run failed = posSetup(shop, {QStringLiteral("--backup"), folder + QLatin1Char('/')});
        QVERIFY(failed.exitCode != 0);
        QVERIFY2(failed.err.contains(QStringLiteral("备份失败")), qPrintable(failed.err));
        QVERIFY(QFile::exists(old) && QFile::exists(recent));

        QCOMPARE(posSetup(shop, {}).exitCode, 0);
        const Run done = posSetup(shop, {QStringLiteral("--backup"), folder + QLatin1Char('/')});
        QVERIFY2(done.exitCode == 0, qPrintable(done.err));
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(recent));
        const QStringList now = QDir(folder).entryList({QStringLiteral("pos-每日-*.bak")}, QDir::Files);
        // The two files are the recent one and the new one.
        QCOMPARE(now.size(), 2);
        // Matches a new daily backup named with today's date and a six-digit time.
        static const QRegularExpression fresh(QStringLiteral("^pos-每日-%1-\\d{6}\\.bak$")
                                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        QVERIFY2(now.indexOf(fresh) >= 0, qPrintable(now.join(' ')));

        // A second run the same day makes a second file; the first stays.
        const Run again = posSetup(shop, {QStringLiteral("--backup"), folder});
        // This run passes the folder without the trailing slash, so both forms are covered.
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        // Three files: the recent one and the two made today.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("pos-每日-*.bak")}, QDir::Files).size(), 3);
    }
};

// Runs the tests under QCoreApplication; no GUI is needed to start child processes or read files.
QTEST_GUILESS_MAIN(BackupKeepingTest)
#include "tst_backupkeeping.moc"
