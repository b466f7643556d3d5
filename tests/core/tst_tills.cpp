/*
 * Runs the multi-till tests against a TestShop database. One case checks which boxje row a
 * cash-box move lands on for the till named in POS_TILL. Another uses two connections to force a
 * write conflict and watches DbConnection::transaction run the work again or give up. The largest
 * case starts till and clerk worker processes at the same time, adds the amounts each prints on
 * standard output into a Posted tally, and compares that tally with the stored stock, box, member
 * and xjls rows. Cases that need the server skip themselves when TestShop::serverRun() is false.
 */
#include "core/Books.h"
#include "support/TestShop.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>
#include <memory>

// Several tills on one set of books: four till processes sell and take goods back, with and
// without members, while a clerk process receives goods and pays suppliers, all at the same
// time on one server database. Afterwards every total is exactly what the processes say they
// posted: nothing lost to two writers meeting on the same row, nothing counted twice.
class TillsTest : public QObject {
    Q_OBJECT

    struct Worker {
        QString name;
        // QTemporaryDir removes its directory when destroyed, so holding it here keeps each
        // worker's home until the test ends; unique_ptr lets a Worker be moved into the vector.
        std::unique_ptr<QTemporaryDir> home;
        std::unique_ptr<QProcess> process;
    };

    // What the workers report, added up.
    struct Posted {
        // Keyed by product number: the signed stock changes the workers reported, summed and later
        // added to the starting 1000.
        std::map<QString, double> stock;
        // Keyed by the till number printed on box lines: the summed change of that till's box.
        std::map<QString, double> box;
        // Per member card: first is the summed amount, compared with ljje, and second the summed
        // points, compared with ljjf.
        std::map<QString, std::pair<double, double>> member;
        // Sum of the journal changes, compared with the final running balance of xjls.
        double journal = 0;
        // Kept as a list, not a set, so a number reported twice can be detected.
        QStringList vouchers;
    };

    // Totals are sums of doubles, so they are compared within 1e-6 instead of with ==.
    static bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

private Q_SLOTS:
    // Each till moves its own row of the cash box; the file edition is till 01 whatever it is told.
    void tillsOwnBox()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // Every existing box row starts at 10, so till 01's row shows whether the move touched it.
        QVERIFY(shop.exec(QStringLiteral("update boxje set je=10")));
        // POS_TILL is set only around the transaction and unset right after, so the following
        // tests run under the default till again.
        qputenv("POS_TILL", "02");
        DbConnection db(shop.database());
        QVERIFY(db.open());
        QString error;
        // The fifth decimal makes the rounding visible: 2.50005 is stored as 2.5001, and on the
        // file edition 10 + 2.50005 becomes 12.5001.
        const bool moved = db.transaction([&] { return Books::moveCashBox(db, 2.50005, &error); });
        qunsetenv("POS_TILL");
        QVERIFY2(moved, qPrintable(error));
        const QString till01 = QStringLiteral("select je from boxje where syt='01'");
        if (shop.onServer()) {
            // On the server, till 02 gets a row of its own next to till 01's, which keeps its 10.
            QCOMPARE(shop.count(QStringLiteral("boxje")), 2);
            QCOMPARE(shop.scalar(till01).toDouble(), 10.0);
            // Kept to four decimals, as every amount of the box.
            QCOMPARE(shop.scalar(QStringLiteral("select je from boxje where syt='02'")).toDouble(), 2.5001);
        } else {
            // The file edition keeps a single row, so the move is added to till 01's amount.
            QCOMPARE(shop.count(QStringLiteral("boxje")), 1);
            QCOMPARE(shop.scalar(till01).toDouble(), 12.5001);
        }
    }

    // Another till changes the row between this transaction's read and its write: the server
    // refuses the write, and the whole work runs again from its first read, unseen. When the
    // other till never stops, the last refusal is reported and nothing of the work stays.
    void conflictRunsAgain_data()
    {
        QTest::addColumn<int>("interruptions");
        QTest::newRow("once") << 1;
        // With 1000, every try is expected to be interrupted, so runs ends equal to
        // DbConnection::transactionTries().
        QTest::newRow("every time") << 1000;
    }
    void conflictRunsAgain()
    {
        QFETCH(int, interruptions);
        if (!TestShop::serverRun())
            QSKIP("the file edition's transaction holds the file from its start: no other writer comes between");
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(shop.exec(QStringLiteral("update boxje set je=100")));
        DbConnection mine(shop.database());
        DbConnection other(shop.database());
        QVERIFY(mine.open() && other.open());
        // The retry counter is static and grows across the process, so only its growth during this
        // test is checked.
        const qint64 retriesBefore = DbConnection::transactionRetries();
        int runs = 0;
        QString error;
        const bool ok = mine.transaction([&] {
            // runs counts every execution of the lambda, including the ones transaction() starts
            // again after a conflict.
            ++runs;
            Query q(mine);
            // This insert shows whether a refused attempt's writes are undone: boxjl must end with
            // one row after a retry and with none after giving up.
            q.setSql(QStringLiteral("insert into boxjl(lx,yy) values('调整','conflict test')"));
            if (!q.execute())
                return error = q.lastError(), false;
            double box = 0;
            // The box is read before the other connection changes it, so setCashBox then writes
            // over a row changed since that read.
            if (!Books::cashBox(mine, &box, &error))
                return false;
            // Only the first interruptions attempts let the other connection add 1 to the box
            // between the read and the write.
            if (runs <= interruptions && !other.exec(QStringLiteral("update boxje set je=je+1")))
                return error = other.lastError(), false;
            // Returning false ends the attempt; error carries the reason out of the lambda.
            return Books::setCashBox(mine, box + 5, &error);
        });
        const double box = shop.scalar(QStringLiteral("select je from boxje")).toDouble();
        if (interruptions == 1) {
            QVERIFY2(ok, qPrintable(error));
            QCOMPARE(runs, 2);
            QCOMPARE(DbConnection::transactionRetries() - retriesBefore, qint64(1));
            // 106 = 100 + 1 from the single interruption + 5 from the second run, which read 101;
            // the first run's +5 left nothing behind.
            QCOMPARE(box, 106.0);
            QCOMPARE(shop.count(QStringLiteral("boxjl")), 1);
        } else {
            QVERIFY(!ok);
            QCOMPARE(runs, DbConnection::transactionTries());
            QVERIFY2(error.startsWith(QStringLiteral("其他收银台同时在修改同样的数据")), qPrintable(error));
            // Each refused run still leaves the other connection's +1, so the box is 100 plus one
            // per run, and none of mine's +5 remains.
            QCOMPARE(box, 100.0 + runs);
            QCOMPARE(shop.count(QStringLiteral("boxjl")), 0);
        }
    }

    void fourTillsAndAClerk()
    {
        if (!TestShop::serverRun())
            QSKIP("the file edition serves one till; several tills at once run on the server edition");
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));

        const QStringList products{QStringLiteral("9001"), QStringLiteral("9002"), QStringLiteral("9003"),
                                   QStringLiteral("9004"), QStringLiteral("9005")};
        const QList<double> prices{1.5, 2.35, 3.1, 0.85, 12.4};
        const QStringList members{QStringLiteral("M901"), QStringLiteral("M902"), QStringLiteral("M903")};
        const QString supplier = QStringLiteral("昆明惠民食品批发部");
        // No stock check at the counter, a point for every yuan, empty boxes and journal.
        QVERIFY(shop.exec(QStringLiteral("update xtsz set ku=0")));
        QVERIFY(shop.exec(QStringLiteral("update jfjs set js=1")));
        QVERIFY(shop.exec(QStringLiteral("delete from boxje")));
        QVERIFY(shop.exec(QStringLiteral("delete from xjls")));
        for (int i = 0; i < products.size(); ++i) {
            const QVariantMap v{{QStringLiteral("SPBH"), products.at(i)}, {QStringLiteral("SALE1"), prices.at(i)}};
            // The three sale columns get the same price, so the expected totals do not depend on
            // which of them a sale reads.
            QVERIFY(shop.exec(QStringLiteral("insert into spinfo(spbh,spmc,spjl,jinjia,sale1,sale2,sale3) "
                                             "values(:SPBH,:SPBH,'个',1,:SALE1,:SALE1,:SALE1)"),
                              v));
            // Every product starts with 1000 in kucun, the base that the reported stock changes
            // are added to below.
            QVERIFY(shop.exec(QStringLiteral("insert into kucun(spbh,spmc,spjl,jinjia,sl,shoujia) "
                                             "values(:SPBH,:SPBH,'个',1,1000,:SALE1)"),
                              v));
        }
        for (const QString& card : members)
            QVERIFY(shop.exec(QStringLiteral("insert into hyinfo(hykh,hyxm,ljje,ljjf,yyjf) values(:K,:K,0,0,0)"),
                              {{QStringLiteral("K"), card}}));

        // Counts the headers in xiaoshoud, xiaoshoudth and jinhuodan; the growth over the run must
        // equal the number of vouchers reported.
        auto headers = [&] {
            return shop.count(QStringLiteral("xiaoshoud")) + shop.count(QStringLiteral("xiaoshoudth")) +
                   shop.count(QStringLiteral("jinhuodan"));
        };
        const int headersBefore = headers();

        std::vector<Worker> workers;
        // Each worker gets the shared database, its own till number, and its own home and receipt
        // device inside its temporary directory, so the database is the only thing workers share.
        auto start = [&](const QString& name, const QString& till, const QStringList& args) {
            Worker w;
            w.name = name;
            w.home = std::make_unique<QTemporaryDir>();
            w.process = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("POS_DATABASE"), shop.database());
            env.insert(QStringLiteral("POS_TILL"), till);
            env.insert(QStringLiteral("POS_HOME"), w.home->path());
            env.insert(QStringLiteral("POS_RECEIPT_DEVICE"), w.home->filePath(QStringLiteral("printer")));
            w.process->setProcessEnvironment(env);
            // Standard error goes straight to the test console, while standard output is kept for
            // the report lines parsed below.
            w.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // POS_TILL_WORKER is a macro that must expand to a string literal, as QStringLiteral
            // requires.
            w.process->start(QStringLiteral(POS_TILL_WORKER), args);
            workers.push_back(std::move(w));
        };
        const QString productList = products.join(QLatin1Char(','));
        // Tills 02 to 05 each run in till mode with 40 and their own number, which together with
        // the clerk's 20 gives the 4 × 40 + 20 vouchers expected below.
        for (int till = 2; till <= 5; ++till) {
            start(QStringLiteral("till %1").arg(till), QStringLiteral("0%1").arg(till),
                  {QStringLiteral("till"), QStringLiteral("40"), QString::number(till), productList,
                   members.join(QLatin1Char(','))});
        }
        // The clerk runs as till 09, and the box check below expects no box row for it.
        start(QStringLiteral("clerk"), QStringLiteral("09"),
              {QStringLiteral("clerk"), QStringLiteral("20"), QStringLiteral("9"), productList, supplier});

        Posted posted;
        // The workers already run together, so waiting for them in start order, up to 300000 ms
        // each, does not make them run one after another.
        for (Worker& w : workers) {
            QVERIFY2(w.process->waitForFinished(300000), qPrintable(w.name));
            const QString output = QString::fromUtf8(w.process->readAllStandardOutput());
            QVERIFY2(w.process->exitStatus() == QProcess::NormalExit && w.process->exitCode() == 0,
                     qPrintable(w.name + QStringLiteral(": ") + output.right(600)));
            // Report lines are space-separated: voucher number; stock product change; box till
            // change; member card amount points; journal change. Lines starting with any other
            // word are ignored.
            for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList f = line.split(QLatin1Char(' '));
                if (f.at(0) == QLatin1String("voucher"))
                    posted.vouchers << f.at(1);
                else if (f.at(0) == QLatin1String("stock"))
                    posted.stock[f.at(1)] += f.at(2).toDouble();
                else if (f.at(0) == QLatin1String("box"))
                    posted.box[f.at(1)] += f.at(2).toDouble();
                else if (f.at(0) == QLatin1String("member")) {
                    posted.member[f.at(1)].first += f.at(2).toDouble();
                    posted.member[f.at(1)].second += f.at(3).toDouble();
                } else if (f.at(0) == QLatin1String("journal"))
                    posted.journal += f.at(1).toDouble();
            }
        }
        // 160 vouchers from four tills of 40 each, plus 20 from the clerk.
        QCOMPARE(posted.vouchers.size(), 4 * 40 + 20);

        // Stock per product: 1000, less what was sold, plus what came back and what was received.
        for (const QString& spbh : products) {
            const double stock =
                shop.scalar(QStringLiteral("select sl from kucun where spbh=:S"), {{QStringLiteral("S"), spbh}})
                    .toDouble();
            QVERIFY2(
                near(stock, 1000 + posted.stock[spbh]),
                qPrintable(
                    QStringLiteral("%1: %2 in stock, %3 posted").arg(spbh).arg(stock).arg(1000 + posted.stock[spbh])));
            // Writes meeting on the same product must not have created a second kucun row for it.
            QCOMPARE(shop.count(QStringLiteral("kucun"), QStringLiteral("spbh='%1'").arg(spbh)), 1);
        }
        // Every till's own box, one row each; the clerk's number has none.
        QCOMPARE(shop.count(QStringLiteral("boxje")), 4);
        for (const auto& [till, amount] : posted.box) {
            const double box =
                shop.scalar(QStringLiteral("select je from boxje where syt=:T"), {{QStringLiteral("T"), till}})
                    .toDouble();
            QVERIFY2(near(box, amount),
                     qPrintable(QStringLiteral("till %1: box %2, posted %3").arg(till).arg(box).arg(amount)));
        }
        // Four keys in the tally together with four boxje rows means every box row was compared
        // with a reported amount.
        QCOMPARE(int(posted.box.size()), 4);
        for (const QString& card : members) {
            const double amount =
                shop.scalar(QStringLiteral("select ljje from hyinfo where hykh=:K"), {{QStringLiteral("K"), card}})
                    .toDouble();
            const double points =
                shop.scalar(QStringLiteral("select ljjf from hyinfo where hykh=:K"), {{QStringLiteral("K"), card}})
                    .toDouble();
            QVERIFY2(near(amount, posted.member[card].first), qPrintable(card));
            QVERIFY2(near(points, posted.member[card].second), qPrintable(card));
        }
        // One journal, one running balance: each row is the one before it plus its own change.
        DbConnection& db = shop.db();
        Query q(db);
        // Rows are read in rowid order, and jiaje and jianje are both added, so jianje must be
        // stored with its sign for each ye to equal the running sum; 20 rows are expected, since
        // the table was emptied before the run.
        q.setSql(QStringLiteral("select jiaje,jianje,ye from xjls order by rowid"));
        QVERIFY(q.open());
        QCOMPARE(q.recordCount(), 20);
        double balance = 0;
        for (int row = 0; row < q.recordCount(); ++row) {
            balance += q.number(row, QStringLiteral("jiaje")) + q.number(row, QStringLiteral("jianje"));
            QVERIFY2(near(q.number(row, QStringLiteral("ye")), balance), qPrintable(QString::number(row)));
        }
        // The last balance must equal the sum of the journal changes the workers reported.
        QVERIFY(near(balance, posted.journal));

        // Voucher numbers: none twice, each till under its own number, each in the books once.
        QCOMPARE(QSet<QString>(posted.vouchers.cbegin(), posted.vouchers.cend()).size(), posted.vouchers.size());
        // Only XS and XT numbers are checked for a till: characters 2 and 3 must be one of the
        // four tills, never 01 or the clerk's 09.
        for (const QString& djbh : posted.vouchers) {
            if (djbh.startsWith(QLatin1String("XS")) || djbh.startsWith(QLatin1String("XT")))
                QVERIFY2(QStringList({"02", "03", "04", "05"}).contains(djbh.mid(2, 2)), qPrintable(djbh));
        }
        // Each reported voucher must have added exactly one header row: none lost and none extra.
        QCOMPARE(headers() - headersBefore, int(posted.vouchers.size()));
    }
};

QTEST_GUILESS_MAIN(TillsTest)
#include "tst_tills.moc"
