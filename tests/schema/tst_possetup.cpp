/*
 * Runs the pos-setup program as a separate process against a fresh temporary shop folder and
 * checks what it prints, its exit code and which files it leaves behind. The run helper starts the
 * program with POS_HOME set to the folder under test and POS_DATABASE removed, so the file-based
 * set-up is exercised. Each test then inspects the folder, and one opens the created database
 * through DbConnection to count the sales it generated. Every test uses its own QTemporaryDir, so
 * no test depends on another's files.
 */
#include "core/DbConnection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The set-up program as a shop owner runs it.
class PosSetupTest : public QObject {
    Q_OBJECT
private:
    // The outcome of one run, with standard output and standard error decoded as UTF-8.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Starts the program, waits up to 60 seconds for it to finish, and collects its exit code and
    // both output streams.
    static Run run(const QString& home, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POS_HOME"), home);
        // The file edition's set-up (the server's is tested with the server edition).
        env.remove(QStringLiteral("POS_DATABASE"));
        p.setProcessEnvironment(env);
        // POS_PROGRAM_DIR is joined to the program name as a string literal at compile time, so it
        // must be a string macro.
        p.start(QStringLiteral(POS_PROGRAM_DIR "/pos-setup"), args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    void createsOnceAndRefusesToOverwrite()
    {
        QTemporaryDir dir;
        const Run first = run(dir.path(), {QStringLiteral("--demo")});
        QCOMPARE(first.exitCode, 0);
        QVERIFY2(first.out.contains(QStringLiteral("001")), qPrintable(first.out));
        QVERIFY(first.out.contains(QStringLiteral("123")));
        const QString file = dir.filePath(QStringLiteral("pos.mdb"));
        QVERIFY(QFile::exists(file));
        // The size is kept so the refused second run can be shown to leave the existing database
        // as it was.
        const qint64 size = QFileInfo(file).size();

        const Run second = run(dir.path(), {});
        QVERIFY(second.exitCode != 0);
        QVERIFY2(second.err.contains(QStringLiteral("已经存在")), qPrintable(second.err));
        QCOMPARE(QFileInfo(file).size(), size);
    }

    // A shop folder named by POS_HOME that does not exist yet is made, parents and all; one that
    // cannot be made is reported and nothing is left behind.
    void makesTheShopFolder()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("新店/收银"));
        const Run r = run(home, {});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(home + QStringLiteral("/pos.mdb")));

        // A plain file named "file" means no folder can be made at file/shop, which forces the
        // failure path.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run refused = run(dir.filePath(QStringLiteral("file/shop")), {});
        QVERIFY(refused.exitCode != 0);
        QVERIFY2(refused.err.contains(QStringLiteral("无法建立程序文件夹")), qPrintable(refused.err));
    }

    void helpAndBadArguments()
    {
        QTemporaryDir dir;
        const Run help = run(dir.path(), {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains(QStringLiteral("--demo")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pos.mdb"))));

        const Run bad = run(dir.path(), {QStringLiteral("--wipe")});
        QVERIFY(bad.exitCode != 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pos.mdb"))));
    }

    // --history needs --demo and a whole number of days from 1 to 366; otherwise nothing is made.
    void historyRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no days") << QStringList{"--demo", "--history"};
        QTest::newRow("zero") << QStringList{"--demo", "--history", "0"};
        QTest::newRow("over a year") << QStringList{"--demo", "--history", "367"};
        QTest::newRow("not a number") << QStringList{"--demo", "--history", "abc"};
        QTest::newRow("a fraction") << QStringList{"--demo", "--history", "1.5"};
        QTest::newRow("without --demo") << QStringList{"--history", "3"};
    }
    // Bad option values must give exit code 2 specifically, name --history in the error text, and
    // create no database.
    void historyRefused()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const Run r = run(dir.path(), args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("--history")), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pos.mdb"))));
    }

    // A shop with days of trading; the receipts went nowhere and the lock is gone.
    void demoWithHistory()
    {
        QTemporaryDir dir;
        const Run r = run(dir.path(), {QStringLiteral("--demo"), QStringLiteral("--history"), QStringLiteral("3")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("3 天")), qPrintable(r.out));
        // Receipts go to an LPT1 file in the shop folder when one is written, so its absence shows
        // none were written; pos.lock must also be gone once the run ends.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("LPT1"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pos.lock"))));
        DbConnection db(dir.filePath(QStringLiteral("pos.mdb")));
        QVERIFY(db.open());
        Query q(db);
        // With --history 3, the sales table must hold exactly 3 distinct dates and at least 8 rows
        // per day, so at least 24 rows.
        q.setSql(QStringLiteral("select count(distinct rq) as days,count(*) as n from xiaoshoud"));
        QVERIFY(q.open());
        QCOMPARE(q.integer(QStringLiteral("days")), 3);
        QVERIFY(q.integer(QStringLiteral("n")) >= 3 * 8);
        db.close();
    }

    // A step that fails (here the receipt file cannot be written) is named, and the half-made
    // shop is taken away.
    void failedHistoryLeavesNoShop()
    {
        QTemporaryDir dir;
        // A directory named bill.txt stands where the receipt file would go, so writing it fails
        // part-way through the history.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bill.txt")));
        const Run r = run(dir.path(), {QStringLiteral("--demo"), QStringLiteral("--history"), QStringLiteral("2")});
        // A failure while building gives exit code 1, unlike the code 2 given for bad arguments.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("没有留下")) && r.err.contains(QStringLiteral("销售")),
                 qPrintable(r.err));
        // The database, its SQLite -wal and -shm companions, the lock and LPT1 must all be gone.
        for (const char* name : {"pos.mdb", "pos.mdb-wal", "pos.mdb-shm", "pos.lock", "LPT1"})
            QVERIFY2(!QFile::exists(dir.filePath(QString::fromLatin1(name))), name);
        // Only what the program made is removed; the blocking directory is left in place.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("bill.txt"))).isDir());
    }
};

QTEST_GUILESS_MAIN(PosSetupTest)
#include "tst_possetup.moc"
