// The server edition when the connection goes: the server ends the till's session (as at a
// restart or a pulled cable), and the till connects again; a write cut off on its way ends done
// once or not at all, and the person is told which.

#include "core/DbConnection.h"
#include "core/FormState.h"
#include "core/ShopLock.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

namespace {

// A screen's write, as every screen makes it.
class Screen : public FormState {
public:
    explicit Screen(Ui& ui) : FormState(ui) {}
    using FormState::write;
};

// The session of a connection on the server.
int backendOf(DbConnection& db)
{
    Query q(db);
    q.setSql(QStringLiteral("select pg_backend_pid() as pid"));
    return q.open() ? q.integer(QStringLiteral("pid")) : 0;
}

// Ends a session from another connection, as the server's administrator would, and waits until
// it is gone.
bool cutOff(TestShop& shop, int pid)
{
    if (!shop.scalar(QStringLiteral("select pg_terminate_backend(:P)"), {{"P", pid}}).toBool())
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        if (shop.count(QStringLiteral("pg_stat_activity"), QStringLiteral("pid = %1").arg(pid)) == 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool insertHeader(DbConnection& db, const QString& number, QString* error)
{
    Query q(db);
    q.setSql(QStringLiteral("insert into xiaoshoud(djbh,rq,hjje,lkje) values(:DJBH,'2026-12-10',12.5,20)"));
    q.bind(QStringLiteral("DJBH"), number);
    if (q.execute())
        return true;
    *error = q.lastError();
    return false;
}

} // namespace

class ReconnectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        if (!TestShop::serverRun())
            QSKIP("server edition only: runs in the server test run");
    }

    // A screen whose session the server ended reads on: the next select connects again, and the
    // connection no longer counts as lost.
    void readsAfterTheConnectionWent()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        DbConnection till;
        QVERIFY(till.open());
        Query q(till);
        q.setSql(QStringLiteral("select count(*) as n from spinfo"));
        QVERIFY(q.open());
        const int products = q.integer(QStringLiteral("n"));
        QVERIFY(products > 0);
        const int first = backendOf(till);
        QVERIFY(cutOff(shop, first));

        // The statement prepared on the old session, and one never prepared.
        QVERIFY2(q.open(), qPrintable(q.lastError()));
        QCOMPARE(q.integer(QStringLiteral("n")), products);
        QVERIFY(!till.connectionLost());
        QVERIFY(backendOf(till) != first);
        QVERIFY(cutOff(shop, backendOf(till)));
        q.setSql(QStringLiteral("select count(*) as n from hyinfo"));
        QVERIFY2(q.open(), qPrintable(q.lastError()));
        // A write that meets the loss is not sent again (it may have been done): it says what
        // happened, and the next one runs on a new session.
        QVERIFY(cutOff(shop, backendOf(till)));
        QString error;
        QVERIFY(!insertHeader(till, QStringLiteral("XS01202612100001"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("与数据库服务器")) && error.contains(QStringLiteral("连接断开了")),
                 qPrintable(error));
        QVERIFY(till.connectionLost());
        QVERIFY2(insertHeader(till, QStringLiteral("XS01202612100001"), &error), qPrintable(error));
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud")), 1);
    }

    // Cut off in the middle of a posting: the server dropped the transaction with the session, so
    // nothing was written; the person is told so, and the second try posts once.
    void cutOffBeforeTheCommit()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        ScriptedUi ui;
        Screen screen(ui);
        QVERIFY(screen.openConnection());
        const QString number = QStringLiteral("XS01202612100007");
        bool cut = false;
        auto posting = [&](QString* error) {
            if (!insertHeader(screen.db(), number, error))
                return false;
            if (!cut) {
                cut = true;
                if (!cutOff(shop, backendOf(screen.db())))
                    return *error = QStringLiteral("the session did not end"), false;
            }
            Query q(screen.db());
            q.setSql(QStringLiteral("update boxje set je=je+12.5"));
            if (!q.execute())
                return *error = q.lastError(), false;
            return true;
        };
        QString error;
        QVERIFY(!screen.write(posting, &error));
        QVERIFY2(error.contains(QStringLiteral("已经重新连上")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("刚才的操作没有保存，请再做一次")), qPrintable(error));
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud")), 0);
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 0.0);

        QVERIFY2(screen.write(posting, &error), qPrintable(error));
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud"), QStringLiteral("djbh='%1'").arg(number)), 1);
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 12.5);
        QVERIFY(ui.shown.isEmpty());
    }

    // Cut off while the COMMIT is on its way: only a look at the data says whether it was
    // written. Here a trigger that runs at the commit ends the session: nothing was written,
    // the look says so, and the second try posts once. When the look finds the work done (here
    // written by another connection meanwhile), the screen goes on as posted and says so.
    void cutOffAtTheCommit()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(shop.exec(QStringLiteral("create sequence cut_eight")));
        QVERIFY(shop.exec(QStringLiteral("create sequence cut_nine")));
        // Voucher …0008 is cut off at its first two commits, …0009 at its first.
        QVERIFY2(
            shop.exec(QStringLiteral("create function cut_off() returns trigger language plpgsql as $$ begin "
                                     "if (new.djbh = 'XS01202612100008' and nextval('cut_eight') <= 2) or "
                                     "(new.djbh = 'XS01202612100009' and nextval('cut_nine') <= 1) then "
                                     "perform pg_terminate_backend(pg_backend_pid()); end if; return null; end $$")),
            qPrintable(shop.error()));
        QVERIFY2(shop.exec(QStringLiteral("create constraint trigger cut_off after insert on xiaoshoud deferrable "
                                          "initially deferred for each row execute function cut_off()")),
                 qPrintable(shop.error()));
        ScriptedUi ui;
        Screen screen(ui);
        QVERIFY(screen.openConnection());
        const QString number = QStringLiteral("XS01202612100008");
        int looks = 0;
        auto paid = [&](bool* written) {
            ++looks;
            *written = shop.count(QStringLiteral("xiaoshoud"), QStringLiteral("djbh='%1'").arg(number)) > 0;
            return true;
        };
        QString error;
        const auto posting = [&](QString* failure) { return insertHeader(screen.db(), number, failure); };
        QVERIFY(!screen.write(posting, &error, paid));
        QCOMPARE(looks, 1);
        QVERIFY2(error.contains(QStringLiteral("刚才的操作没有保存，请再做一次")), qPrintable(error));
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud")), 0);

        // Without a way to look, the person is told that it cannot be known.
        QVERIFY(!screen.write(posting, &error));
        QVERIFY2(error.contains(QStringLiteral("是否已经保存无法确定")), qPrintable(error));
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud")), 0);

        // The work is found done: posted, once.
        const auto elsewhere = [&](QString* failure) {
            QString ignored;
            insertHeader(shop.db(), number, &ignored);
            return insertHeader(screen.db(), QStringLiteral("XS01202612100009"), failure);
        };
        QVERIFY2(screen.write(elsewhere, &error, paid), qPrintable(error));
        QCOMPARE(ui.texts().size(), 1);
        QVERIFY2(ui.texts().first().contains(QStringLiteral("刚才的操作已经保存（只保存了一次）")),
                 qPrintable(ui.texts().first()));
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud"), QStringLiteral("djbh='%1'").arg(number)), 1);

        // Afterwards the screen writes as ever.
        QVERIFY2(screen.write(
                     [&](QString* failure) {
                         return insertHeader(screen.db(), QStringLiteral("XS01202612100010"), failure);
                     },
                     &error, paid),
                 qPrintable(error));
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud")), 2);
    }

    // The till's lock goes with its session; kept up, it is taken again on a new one, so that a
    // second program with the same till number is still refused after the server came back.
    void tillLockTakenAgain()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const QByteArray old = qgetenv("POS_TILL");
        qputenv("POS_TILL", "05");
        ShopLock lock;
        QVERIFY2(lock.acquire(), qPrintable(lock.error()));
        QVERIFY(lock.keep());
        const auto holder = [&] {
            return shop
                .scalar(QStringLiteral("select pid from pg_locks where locktype = 'advisory' and objid = 5 "
                                       "and objsubid = 2 and granted"))
                .toInt();
        };
        QVERIFY(holder() != 0);
        QVERIFY(cutOff(shop, holder()));
        QCOMPARE(holder(), 0);
        QVERIFY2(lock.keep(), qPrintable(lock.error()));
        QVERIFY(holder() != 0);
        ShopLock second;
        QVERIFY(!second.acquire());
        QVERIFY2(second.error().startsWith(ShopLock::tillRunningText(5)), qPrintable(second.error()));
        qputenv("POS_TILL", old);
    }
};

QTEST_GUILESS_MAIN(ReconnectTest)
#include "tst_reconnect.moc"
