// The server edition: where the books are, the statements as PostgreSQL spells them, one program
// per till, and a shop made on a server by pos-setup.

#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "core/ShopLock.h"
#include "schema/Schema.h"
#include "support/TestShop.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sets an environment variable for the lifetime of the object.
class EnvValue {
public:
    EnvValue(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class ServerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void target_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("error");
        QTest::newRow("file") << QStringLiteral("/shop/pos.mdb") << false << QString() << 5432 << QString() << QString()
                              << QString();
        QTest::newRow("full") << QStringLiteral("postgresql://pos:geheim@10.0.0.5:5433/cuihu") << true
                              << QStringLiteral("10.0.0.5") << 5433 << QStringLiteral("cuihu") << QStringLiteral("pos")
                              << QString();
        QTest::newRow("short scheme, default port")
            << QStringLiteral("postgres://pos@server/cuihu") << true << QStringLiteral("server") << 5432
            << QStringLiteral("cuihu") << QStringLiteral("pos") << QString();
        QTest::newRow("socket folder") << QStringLiteral("postgresql://pos@/cuihu?host=/run/postgresql") << true
                                       << QStringLiteral("/run/postgresql") << 5432 << QStringLiteral("cuihu")
                                       << QStringLiteral("pos") << QString();
        QTest::newRow("no database") << QStringLiteral("postgresql://pos@server") << true << QStringLiteral("server")
                                     << 5432 << QString() << QStringLiteral("pos")
                                     << QStringLiteral("没有写数据库名称");
    }
    void target()
    {
        QFETCH(QString, text);
        QFETCH(bool, server);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, error);
        const DatabaseTarget t = DatabaseTarget::fromText(text);
        QCOMPARE(t.server, server);
        QCOMPARE(t.host, host);
        QCOMPARE(t.port, port);
        QCOMPARE(t.databaseName, database);
        QCOMPARE(t.user, user);
        QVERIFY2(error.isEmpty() ? t.error.isEmpty() : t.error.contains(error), qPrintable(t.error));
        // The password is never shown.
        QVERIFY(!t.description().contains(QStringLiteral("geheim")));
        if (server && error.isEmpty())
            QVERIFY2(t.description().contains(database), qPrintable(t.description()));
    }

    // POS_DATABASE first, then pos.ini's database/url; the till from POS_TILL or till/number.
    void configuration()
    {
        QTemporaryDir home;
        EnvValue h("POS_HOME", home.path().toUtf8());
        EnvValue d("POS_DATABASE", QByteArray());
        EnvValue t("POS_TILL", QByteArray());
        QCOMPARE(DatabaseTarget::current().server, false);
        QCOMPARE(Till::number(), 1);
        QCOMPARE(Till::text(), QStringLiteral("01"));
        {
            QFile ini(home.filePath(QStringLiteral("pos.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[database]\nurl=postgresql://pos:pw@ini-host/ini_db\n[till]\nnumber=3\n");
        }
        QCOMPARE(DatabaseTarget::current().host, QStringLiteral("ini-host"));
        QCOMPARE(Till::text(), QStringLiteral("03"));
        {
            EnvValue d2("POS_DATABASE", "postgresql://pos@env-host/env_db");
            EnvValue t2("POS_TILL", "12");
            QCOMPARE(DatabaseTarget::current().databaseName, QStringLiteral("env_db"));
            QCOMPARE(Till::number(), 12);
        }
        for (const char* bad : {"0", "100", "x", "-1"}) {
            EnvValue t3("POS_TILL", bad);
            QString error;
            QCOMPARE(Till::number(&error), 0);
            QVERIFY2(error.contains(QString::fromLatin1(bad)) && error.contains(QStringLiteral("POS_TILL")),
                     qPrintable(error));
        }
        EnvValue d4("POS_DATABASE", "mysql://somewhere/db");
        QVERIFY(DatabaseTarget::current().server);
        QVERIFY(!DatabaseTarget::current().error.isEmpty());
    }

    void dialect_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("postgres");
        QTest::newRow("like ignores case")
            << QStringLiteral("select * from spinfo where spmc like :F escape '\\'")
            << QStringLiteral("select * from spinfo where spmc collate \"C\" ilike ? escape '\\'");
        QTest::newRow("literals untouched") << QStringLiteral("select 'a like b', ifnull(x,0) from t")
                                            << QStringLiteral("select 'a like b', coalesce(x,0) from t");
        QTest::newRow("mid") << QStringLiteral("select mid(djbh,5,8) from t")
                             << QStringLiteral("select substr(djbh,5,8) from t");
        QTest::newRow("subquery gets a name")
            << QStringLiteral("select spbh as k from (select * from spinfo) where spbh = :V order by spbh limit 1")
            << QStringLiteral(
                   "select spbh as k from (select * from spinfo) as q1 where spbh = ? order by spbh limit 1");
        QTest::newRow("subquery at the end") << QStringLiteral("select count(*) from (select 1 from t)")
                                             << QStringLiteral("select count(*) from (select 1 from t) as q1");
        QTest::newRow("named subquery kept") << QStringLiteral("select * from (select 1 as a) x where a=1")
                                             << QStringLiteral("select * from (select 1 as a) x where a=1");
        QTest::newRow("value subquery kept")
            << QStringLiteral("update t set a=(select max(b) from u) where c in (select d from v)")
            << QStringLiteral("update t set a=(select max(b) from u) where c in (select d from v)");
    }
    void dialect()
    {
        QFETCH(QString, sql);
        QFETCH(QString, postgres);
        QCOMPARE(SqlDialect::translate(sql, SqlDialect::Engine::PostgreSQL).sql, postgres);
        // The file edition keeps like and ifnull as they are.
        QVERIFY(!SqlDialect::translate(sql).sql.contains(QStringLiteral("ilike")));
    }

    void schemaStatements()
    {
        const QString table = Schema::createStatement({QStringLiteral("t"),
                                                       {{QStringLiteral("ID"), QStringLiteral("auto")},
                                                        {QStringLiteral("pinma"), QStringLiteral("text(10)")},
                                                        {QStringLiteral("je"), QStringLiteral("double")}}});
        const QString pg = SqlDialect::ddl(table);
        QVERIFY2(pg.contains(QStringLiteral("ID bigint generated by default as identity primary key")), qPrintable(pg));
        QVERIFY2(pg.contains(QStringLiteral("pinma text collate nocase CHECK(length(pinma) <= 10)")), qPrintable(pg));
        QVERIFY2(pg.contains(QStringLiteral("je double precision")), qPrintable(pg));
        QVERIFY2(pg.contains(QStringLiteral("rowid bigint generated by default as identity")), qPrintable(pg));
        QVERIFY2(!pg.contains(QStringLiteral("strict")), qPrintable(pg));
        QCOMPARE(SqlDialect::ddl(QStringLiteral("alter table t add column x REAL")),
                 QStringLiteral("alter table t add column x double precision"));
        QCOMPARE(SqlDialect::ddl(QStringLiteral("select REAL from t")), QStringLiteral("select REAL from t"));
    }

    // A server that is not there is refused with its host and the reason, in Chinese.
    void unreachableServer()
    {
        QTemporaryDir nowhere;
        DbConnection db(QStringLiteral("postgresql://pos@/cuihu?host=") + nowhere.path());
        QVERIFY(!db.open());
        QVERIFY2(db.lastError().startsWith(QStringLiteral("无法连接数据库服务器")), qPrintable(db.lastError()));
        QVERIFY2(db.lastError().contains(nowhere.path()) && db.lastError().contains(QStringLiteral("cuihu")),
                 qPrintable(db.lastError()));
        QVERIFY2(db.lastError().contains(QStringLiteral("服务器没有在运行")), qPrintable(db.lastError()));
    }

    // Both engines: the rows' order of insertion is kept, the schema version is current, and the
    // case-insensitive lookups find what was typed in another case.
    void shopOnEitherEngine()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QCOMPARE(Schema::fileVersion(shop.db()), Schema::currentVersion());
        for (const char* n : {"b", "c", "a"})
            QVERIFY(shop.exec(QStringLiteral("insert into xjls(neirong,ye) values(:N,1)"),
                              {{QStringLiteral("N"), QString::fromLatin1(n)}}));
        QCOMPARE(shop.scalar(QStringLiteral("select neirong from xjls order by rowid desc limit 1")).toString(),
                 QStringLiteral("a"));
        QVERIFY(shop.exec(QStringLiteral("insert into splb(lbbh,lbmc) values('Ab','x')")));
        QCOMPARE(shop.scalar(QStringLiteral("select lbmc from splb where lbbh=:B collate nocase"),
                             {{QStringLiteral("B"), QStringLiteral("aB")}})
                     .toString(),
                 QStringLiteral("x"));
        QCOMPARE(shop.scalar(QStringLiteral("select spbh from spinfo where pinma like :P"),
                             {{QStringLiteral("P"), QStringLiteral("kkkl")}})
                     .toString(),
                 QStringLiteral("1001"));
        // Text compares byte by byte on both: "B" before "a".
        QCOMPARE(
            shop.scalar(QStringLiteral("select min(x) from (select 'a' as x union all select 'B' as x)")).toString(),
            QStringLiteral("B"));
        // A number column refuses text, a text column an over-long value.
        QVERIFY(!shop.exec(QStringLiteral("insert into boxje(je) values(:JE)"),
                           {{QStringLiteral("JE"), QStringLiteral("abc")}}));
        QVERIFY(!shop.exec(QStringLiteral("insert into splb(lbbh,lbmc) values('123','x')")));
    }

    // One program per till on a server: the second with the same number is refused while the
    // first is connected; another till is not.
    void oneProgramPerTill()
    {
        if (!TestShop::serverRun())
            QSKIP("the file edition's lock file is tested with the start-up");
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        EnvValue t("POS_TILL", "02");
        ShopLock first;
        QVERIFY2(first.acquire(), qPrintable(first.error()));
        ShopLock second;
        QVERIFY(!second.acquire());
        QVERIFY2(second.error().startsWith(QStringLiteral("本收银台（02号）已经在运行")), qPrintable(second.error()));
        {
            EnvValue t3("POS_TILL", "03");
            ShopLock third;
            QVERIFY2(third.acquire(), qPrintable(third.error()));
        }
        first.release();
        QVERIFY2(second.acquire(), qPrintable(second.error()));
    }

    // pos-setup --server fills an empty database and refuses one that holds tables.
    void setupOnServer()
    {
        if (!TestShop::serverRun())
            QSKIP("needs the server edition's test run (POS_DATABASE)");
        const DatabaseTarget base = DatabaseTarget::fromText(qEnvironmentVariable("POS_DATABASE"));
        const QString name = QStringLiteral("setup_%1").arg(QCoreApplication::applicationPid());
        {
            DbConnection admin(base.uri);
            QVERIFY2(admin.open() && admin.exec(QStringLiteral("create database %1").arg(name)),
                     qPrintable(admin.lastError()));
        }
        const QString uri = base.uriWithDatabase(name);
        QTemporaryDir home;
        auto run = [&](const QStringList& args, QString* out) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("POS_HOME"), home.path());
            env.remove(QStringLiteral("POS_DATABASE"));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(POS_PROGRAM_DIR "/pos-setup"), args);
            p.waitForFinished(120000);
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode();
        };
        QString out;
        QCOMPARE(run({QStringLiteral("--server"), uri, QStringLiteral("--demo"), QStringLiteral("--history"),
                      QStringLiteral("3")},
                     &out),
                 0);
        QVERIFY2(out.contains(name) && !QFile::exists(home.filePath(QStringLiteral("pos.mdb"))), qPrintable(out));
        int sales = 0;
        {
            DbConnection db(uri);
            QVERIFY(db.open());
            QCOMPARE(Schema::fileVersion(db), Schema::currentVersion());
            Query q(db);
            q.setSql(QStringLiteral("select count(*) as n from xiaoshoud"));
            QVERIFY(q.open());
            sales = q.integer(QStringLiteral("n"));
            QVERIFY(sales > 0);
        }
        QCOMPARE(run({QStringLiteral("--server"), uri}, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("已经有")), qPrintable(out));
        {
            DbConnection db(uri);
            QVERIFY(db.open());
            Query q(db);
            q.setSql(QStringLiteral("select count(*) as n from xiaoshoud"));
            QVERIFY(q.open());
            QCOMPARE(q.integer(QStringLiteral("n")), sales);
        }
        DbConnection admin(base.uri);
        QVERIFY(admin.open() && admin.exec(QStringLiteral("drop database %1 with (force)").arg(name)));
    }
};

QTEST_GUILESS_MAIN(ServerTest)
#include "tst_server.moc"
