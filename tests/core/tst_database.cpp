/*
 * Exercises the database layer end to end: SqlDialect's rewriting of named parameters and mid, the
 * Query cycle of add, bind, open and execute with its row cursor, and type and length refusals. It
 * also covers transactions, the schema and each migration step, password hashing, the Chinese
 * error texts and the refusal of bad files. Nearly every test builds its own TestShop, so no test
 * sees another's rows. The same tests run against a file or a server, branching on onServer or
 * isServer where the engines differ and skipping what belongs to one engine only. Migration tests
 * damage a fresh shop to look older, stamp the old number with setVersion and run Schema::migrate,
 * several of them twice to show a second run changes nothing.
 */
#include "core/DbConnection.h"
#include "core/DbErrorText.h"
#include "core/Login.h"
#include "core/Passwords.h"
#include "schema/Schema.h"
#include "schema/Setup.h"
#include "support/TestShop.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The statement pattern, the dialect, the type rules and the schema of pos.mdb, and of a shop on
// a server where the server run gives one.
class DatabaseTest : public QObject {
    Q_OBJECT

    // Stamps a schema version as an older or newer program would have left it: in the file's
    // header, or in the server's version table.
    static bool setVersion(DbConnection& db, int version)
    {
        return db.exec(db.isServer() ? QStringLiteral("update pos_version set version = %1").arg(version)
                                     : QStringLiteral("pragma user_version = %1").arg(version));
    }

private Q_SLOTS:
    // Each row gives the input, the expected text with every named parameter turned into ?, and
    // the parameter names in the order their ? marks appear. That is the order in which values
    // must be bound.
    void translate_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("named") << QStringLiteral("select * from spinfo where spbh=:SPBH")
                               << QStringLiteral("select * from spinfo where spbh=?")
                               << QStringList{QStringLiteral("SPBH")};
        // Names come back upper-cased, so :SPlb is listed as SPLB.
        QTest::newRow("mixed case") << QStringLiteral("values(:SPBH,:SPlb)") << QStringLiteral("values(?,?)")
                                    << QStringList{QStringLiteral("SPBH"), QStringLiteral("SPLB")};
        // mid used as a function call becomes substr with the same arguments.
        QTest::newRow("mid") << QStringLiteral("where mid(djbh,5,8)=:DJBH")
                             << QStringLiteral("where substr(djbh,5,8)=?") << QStringList{QStringLiteral("DJBH")};
        // Upper-case MID with a blank before the parenthesis is still a call. With no parameters,
        // the name list is empty.
        QTest::newRow("MID upper with blank")
            << QStringLiteral("select MID (a,1,2)") << QStringLiteral("select substr (a,1,2)") << QStringList{};
        // A bare column named mid and a qualified t.mid( are left as they are.
        QTest::newRow("column named mid") << QStringLiteral("select mid, t.mid(x) from t")
                                          << QStringLiteral("select mid, t.mid(x) from t") << QStringList{};
        // Inside a quoted literal neither the colon nor mid( counts; only :Y outside the quotes
        // becomes a parameter.
        QTest::newRow("literal untouched")
            << QStringLiteral("select ':X mid(' as a, :Y") << QStringLiteral("select ':X mid(' as a, ?")
            << QStringList{QStringLiteral("Y")};
        // A doubled quote stays inside the literal, so :A is text and only :B is a parameter.
        QTest::newRow("doubled quote") << QStringLiteral("select 'it''s :A', :B")
                                       << QStringLiteral("select 'it''s :A', ?") << QStringList{QStringLiteral("B")};
        // The colons of a time literal are not parameters.
        QTest::newRow("time literal") << QStringLiteral("select '12:30:00'") << QStringLiteral("select '12:30:00'")
                                      << QStringList{};
    }
    void translate()
    {
        QFETCH(QString, sql);
        QFETCH(QString, translated);
        QFETCH(QStringList, names);
        // Both parts must match: a right text with names in the wrong order would bind values to
        // the wrong marks.
        const SqlDialect::Translated t = SqlDialect::translate(sql);
        QCOMPARE(t.sql, translated);
        QCOMPARE(t.paramNames, names);
    }

    void statementPattern()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // One Query on the shop's connection is reused for every statement below.
        Query q(shop.db());
        // Lines added in pieces make one statement; names bind in any case.
        q.close();
        q.clear();
        q.add(QStringLiteral("insert into splb(lbbh,lbmc)"));
        // add appends to the text already held, so the two pieces form one insert.
        q.add(QStringLiteral(" values(:LBbh,:lbmc)"));
        // bind takes the name with or without its colon and in any case: LBBH fills :LBbh, and
        // :LBMC fills :lbmc.
        q.bind(QStringLiteral("LBBH"), QStringLiteral("01"));
        q.bind(QStringLiteral(":LBMC"), QStringLiteral("饮料"));
        QVERIFY2(q.execute(), qPrintable(q.lastError()));
        QCOMPARE(q.rowsAffected(), 1);
        QVERIFY(shop.exec(QStringLiteral("insert into splb(lbbh,lbmc) values('02','食品')")));
        QVERIFY(shop.exec(QStringLiteral("insert into splb(lbbh,lbmc) values('03','日用品')")));

        q.close();
        q.clear();
        q.add(QStringLiteral("select * from splb where lbbh<>:X order by lbbh"));
        // Lower-case x fills :X. The select skips 02 and leaves 01 and 03.
        q.bind(QStringLiteral("x"), QStringLiteral("02"));
        QVERIFY(q.open());
        QCOMPARE(q.recordCount(), 2);
        // After open the current row is the first in order, 01. Field names are looked up in any
        // case.
        QCOMPARE(q.text(QStringLiteral("LBMC")), QStringLiteral("饮料"));
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("lbbh")), QStringLiteral("03"));
        // next past the last row returns false and leaves eof set.
        QVERIFY(!q.next());
        QVERIFY(q.eof());
        // first jumps back to 01 and last on to 03.
        QVERIFY(q.first());
        QCOMPARE(q.text(QStringLiteral("lbbh")), QStringLiteral("01"));
        QVERIFY(q.last());
        QCOMPARE(q.text(QStringLiteral("lbbh")), QStringLiteral("03"));

        // A select that matches nothing still opens, with no current row.
        q.setSql(QStringLiteral("select * from splb where lbbh='99'"));
        // setSql replaces the text without close or clear. The select still opens, with no rows.
        QVERIFY(q.open());
        QCOMPARE(q.recordCount(), 0);
        // With no current row, text gives an empty string and number gives 0.0 for any field.
        QCOMPARE(q.text(QStringLiteral("lbmc")), QString());
        QCOMPARE(q.number(QStringLiteral("lbmc")), 0.0);

        // A parameter left unbound is an error, not a silent NULL.
        q.setSql(QStringLiteral("select * from splb where lbbh=:LBBH"));
        // open fails rather than running with NULL, and the error names the missing parameter.
        QVERIFY(!q.open());
        QVERIFY(q.lastError().contains(QStringLiteral("LBBH")));
    }

    void dialect()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // sum and max over no rows: one row whose value is empty and reads as 0.
        Query q(shop.db());
        // One aggregate row comes back even though no record matches the djbh.
        q.setSql(QStringLiteral("select sum(sl) as sl,sum(jine) as jine from  xiaoshoudrecord where djbh=:DJBH"));
        q.bind(QStringLiteral("DJBH"), QStringLiteral("XS01202403050001"));
        QVERIFY(q.open());
        QCOMPARE(q.recordCount(), 1);
        // The sum over no rows is NULL: text reads it as empty and number as 0.
        QVERIFY(q.value(QStringLiteral("sl")).isNull());
        QCOMPARE(q.text(QStringLiteral("sl")), QString());
        QCOMPARE(q.number(QStringLiteral("jine")), 0.0);

        // Field texts bound into number columns are converted by the database.
        for (const auto& [sl, jine] : {std::pair{"2", 5.0}, std::pair{"1.5", 3.0}}) {
            q.setSql(QStringLiteral(
                "insert into xiaoshoudrecord(spbh,sl,jine,djbh,rq) values('1001',:SL,:JINE,:DJBH,'2024-03-05')"));
            // sl is bound as text ("2", then "1.5") and jine as a double; the column's type turns
            // the text into a number.
            q.bind(QStringLiteral("SL"), QString::fromLatin1(sl));
            q.bind(QStringLiteral("JINE"), jine);
            q.bind(QStringLiteral("DJBH"), QStringLiteral("XS01202403050001"));
            QVERIFY2(q.execute(), qPrintable(q.lastError()));
        }
        q.setSql(QStringLiteral("select sum(sl) as sl,sum(jine) as jine from  xiaoshoudrecord where djbh=:DJBH"));
        q.bind(QStringLiteral("DJBH"), QStringLiteral("XS01202403050001"));
        QVERIFY(q.open());
        // 2 + 1.5 gives 3.5; 5.0 + 3.0 gives 8, which text shows without a fraction.
        QCOMPARE(q.text(QStringLiteral("sl")), QStringLiteral("3.5"));
        QCOMPARE(q.text(QStringLiteral("jine")), QStringLiteral("8"));

        // mid, like, max with an alias, a join in the where clause with arithmetic.
        QVERIFY(
            shop.exec(QStringLiteral("insert into xiaoshoud(djbh,rq,qkje) values('XS01202403050007','2024-03-05',0)")));
        QVERIFY(
            shop.exec(QStringLiteral("insert into xiaoshoud(djbh,rq,qkje) values('XS01202403050012','2024-03-05',0)")));
        // mid(djbh,5,8) of XS01202403050007 takes characters 5 to 12, giving 20240305. Both rows
        // give the same, and scalar returns the first.
        QCOMPARE(shop.scalar(QStringLiteral("select mid(djbh,5,8) as d from xiaoshoud")).toString(),
                 QStringLiteral("20240305"));
        // max compares the texts, and ...0012 sorts after ...0007.
        QCOMPARE(shop.scalar(QStringLiteral("select max(djbh) as djbh from xiaoshoud where rq=:RQ"),
                             {{QStringLiteral("RQ"), QStringLiteral("2024-03-05")}})
                     .toString(),
                 QStringLiteral("XS01202403050012"));
        // like takes its pattern through a bound parameter; XS01% matches both bills.
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from xiaoshoud where djbh like :P"),
                             {{QStringLiteral("P"), QStringLiteral("XS01%")}})
                     .toInt(),
                 2);
        QVERIFY(shop.exec(QStringLiteral("insert into spinfo(spbh,spmc,kucun1) values('1001','可乐',10)")));
        QVERIFY(shop.exec(QStringLiteral("insert into kucun(spbh,sl,jinjia) values('1001',4,1.5)")));
        // The join holds because 4 <= 10, so c1 is 1.5 * 4 = 6.
        QCOMPARE(
            shop.scalar(QStringLiteral("select (b.jinjia*b.sl) as c1 from spinfo a,kucun b where b.sl<=a.kucun1 and "
                                       "a.spbh=b.spbh"))
                .toDouble(),
            6.0);

        // Insert from a select, update and delete without a where clause.
        QVERIFY(
            shop.exec(QStringLiteral("insert into spinfotm(spbh,sale1,tiaoma) select spbh,sale1,tiaoma from spinfo")));
        // spinfo has one row, so the insert-select copies one.
        QCOMPARE(shop.count(QStringLiteral("spinfotm")), 1);
        // boxje holds one row from setup, so the update without a where clause sets that row to
        // 12.5.
        QVERIFY(shop.exec(QStringLiteral("update boxje set je=12.5")));
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 12.5);
        QVERIFY(shop.exec(QStringLiteral("delete from spinfotm")));
        QCOMPARE(shop.count(QStringLiteral("spinfotm")), 0);
    }

    // Each row gives a statement, a value bound to :V, and whether the column's declared type lets
    // the value in.
    void typeRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        const QString intoNumber = QStringLiteral("insert into xiaoshoudrecord(sl) values(:V)");
        const QString intoName = QStringLiteral("insert into splb(lbmc) values(:V)");
        const QString intoShort = QStringLiteral("insert into jfjs(js) values(:V)");
        QTest::newRow("number text into double") << intoNumber << QVariant(QStringLiteral("2.5")) << true;
        QTest::newRow("letters into double") << intoNumber << QVariant(QStringLiteral("abc")) << false;
        // Twenty copies of one CJK character are accepted, while twenty-one ASCII letters are not.
        // So the limit counts characters, not bytes.
        QTest::newRow("20 characters into text(20)") << intoName << QVariant(QString(20, QChar(0x6C34))) << true;
        QTest::newRow("21 characters into text(20)") << intoName << QVariant(QString(21, QLatin1Char('a'))) << false;
        // An integer column refuses a fraction instead of rounding it.
        QTest::newRow("fraction into small integer") << intoShort << QVariant(QStringLiteral("1.5")) << false;
        // 40000 lies above 32767, the top of the range the error texts below name for this column.
        QTest::newRow("40000 into small integer") << intoShort << QVariant(40000) << false;
    }
    void typeRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        // Each row gets a fresh shop, so an accepted insert does not reach the next row.
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        Query q(shop.db());
        q.setSql(sql);
        q.bind(QStringLiteral("V"), value);
        QCOMPARE(q.execute(), accepted);
        // A refusal must come with the engine's text, not a bare false.
        if (!accepted)
            QVERIFY2(!q.lastError().isEmpty(), "the engine's error text reaches the caller");
    }

    void transactionRollsBackOnFailure()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        DbConnection& db = shop.db();
        // transaction runs the lambda and commits only when it returns true. Here the update adds
        // 100 to je, then the text in sl is refused, so the lambda returns false and the update is
        // undone.
        const bool committed = db.transaction([&] {
            Query q(db);
            q.setSql(QStringLiteral("update boxje set je=je+100"));
            if (!q.execute())
                return false;
            q.setSql(QStringLiteral("insert into xiaoshoudrecord(sl) values('not a number')"));
            return q.execute();
        });
        QVERIFY(!committed);
        // The connection keeps the refused insert's error after the rollback.
        QVERIFY(!db.lastError().isEmpty());
        // je is back to 0.0, not 100.
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 0.0);

        // A lambda that returns true commits: je goes from 0 to 7.
        QVERIFY(db.transaction([&] { return shop.exec(QStringLiteral("update boxje set je=je+7")); }));
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 7.0);

        // A second connection on the same shop sees the committed row.
        DbConnection other(shop.database());
        QVERIFY(other.open());
        Query q(other);
        q.setSql(QStringLiteral("select je from boxje"));
        QVERIFY(q.open());
        QCOMPARE(q.number(QStringLiteral("je")), 7.0);
    }

    void missingFileIsNotCreated()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pos.mdb"));
        // The path is in a fresh temporary directory, so no file is there.
        DbConnection db(file);
        // open fails instead of creating an empty database, as a plain SQLite open with the create
        // flag would. The error names the file.
        QVERIFY(!db.open());
        QVERIFY(db.lastError().contains(QStringLiteral("pos.mdb")));
        QVERIFY(!QFile::exists(file));
    }

    void schemaHasEveryTableAndColumn()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // Schema lists thirty tables.
        QCOMPARE(Schema::tables().size(), 30);
        // A few columns with their declared type, read back from the database itself: the file's
        // types, or what the server made of them.
        const bool server = shop.onServer();
        // Turns a declared type into what the engine reports. The file gives it back unchanged;
        // the server reports REAL as double precision and the others in lower case, such as
        // integer and text.
        const auto onEngine = [server](const char* type) {
            const QString t = QString::fromLatin1(type);
            if (!server)
                return t;
            return t == QLatin1String("REAL") ? QStringLiteral("double precision") : t.toLower();
        };
        struct Expect {
            const char* table;
            const char* column;
            const char* type;
        };
        const Expect expects[] = {
            {"spinfo", "sale1", "REAL"},
            {"spinfo", "kucun1", "INTEGER"},
            {"spinfo", "pinma", "TEXT"},
            {"kucun", "sl", "REAL"},
            {"hyinfo", "ljjf", "REAL"},
            {"xtsz", "qt1", "INTEGER"},
            {"xjls", "jiaje", "REAL"},
            {"xiaoshoud", "khmc", "TEXT"},
            {"xiaoshoudrecord", "zhekouje", "REAL"},
            {"xiaoshoud2", "fkfs", "TEXT"},
            {"xiaoshoudrecord2", "sale1", "REAL"},
            {"jinhuodanbf", "zkje", "REAL"},
            {"jinhuodanrecordth", "jinjia", "REAL"},
            {"zhlr", "zhlr", "REAL"},
            {"spxsph", "spsl", "REAL"},
        };
        for (const Expect& e : expects) {
            Query q(shop.db());
            q.setSql(server ? QStringLiteral("select data_type as type from information_schema.columns where "
                                             "table_schema = current_schema() and table_name=:T and column_name=:C")
                            : QStringLiteral("select type from pragma_table_info(:T) where name=:C"));
            q.bind(QStringLiteral("T"), QString::fromLatin1(e.table));
            q.bind(QStringLiteral("C"), QString::fromLatin1(e.column));
            QVERIFY(q.open());
            // Exactly one row: the column exists, and only once.
            QVERIFY2(q.recordCount() == 1, e.column);
            QCOMPARE(q.text(QStringLiteral("type")), onEngine(e.type));
        }
        for (const Schema::Table& t : Schema::tables()) {
            Query q(shop.db());
            q.setSql(server ? QStringLiteral("select column_name from information_schema.columns where "
                                             "table_schema = current_schema() and table_name=:T")
                            : QStringLiteral("select name from pragma_table_info(:T)"));
            q.bind(QStringLiteral("T"), t.name);
            QVERIFY(q.open());
            // Version 5 added the scale-code layout to the settings row, version 6 the password hash
            // to the users, version 8 the till to the cash box. The server gives every table its
            // order of insertion as a column (rowid).
            const int added = (t.name == QLatin1String("xtsz")                                            ? 3
                               : t.name == QLatin1String("userlogin") || t.name == QLatin1String("boxje") ? 1
                                                                                                          : 0) +
                              (server ? 1 : 0);
            QCOMPARE(q.recordCount(), int(t.columns.size()) + added);
        }
        // A fresh shop is already at the current version.
        QCOMPARE(Schema::fileVersion(shop.db()), Schema::currentVersion());
    }

    void requiredRows()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // Setup leaves exactly one row in each of xtsz, boxje and jfjs.
        QCOMPARE(shop.count(QStringLiteral("xtsz")), 1);
        QCOMPARE(shop.count(QStringLiteral("boxje")), 1);
        QCOMPARE(shop.count(QStringLiteral("jfjs")), 1);
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 0.0);
        QCOMPARE(shop.scalar(QStringLiteral("select js from jfjs")).toInt(), 1);
        // The password is kept only as its hash.
        QVERIFY(shop.scalar(QStringLiteral("select yhma from userlogin where yhbh='001'")).isNull());
        // The stored yhmm is a text that Passwords::matches accepts for the setup password.
        QVERIFY(
            Passwords::matches(Setup::adminPassword(),
                               shop.scalar(QStringLiteral("select yhmm from userlogin where yhbh='001'")).toString()));
        // The seven menu columns of user 001 add up to 7.
        QCOMPARE(shop.scalar(QStringLiteral("select m1+m2+m3+m4+m5+m6+m7 from usermenu where yhbh='001'")).toInt(), 7);
        // A plain shop has no goods.
        QCOMPARE(shop.count(QStringLiteral("spinfo")), 0);
    }

    void demoShop()
    {
        // Built with true, the shop holds the goods, stock, members and suppliers the counts below
        // need.
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(shop.count(QStringLiteral("spinfo")) >= 30);
        QCOMPARE(shop.count(QStringLiteral("spinfo")), shop.count(QStringLiteral("kucun")));
        // The alias goes into the table argument, and the not-exists condition proves every good
        // has a stock row.
        QCOMPARE(shop.count(QStringLiteral("spinfo a"),
                            QStringLiteral("not exists (select 1 from kucun b where b.spbh=a.spbh)")),
                 0);
        QVERIFY(shop.count(QStringLiteral("kucun"), QStringLiteral("sl>0")) > 30);
        QVERIFY(shop.count(QStringLiteral("hyinfo")) >= 1);
        QVERIFY(shop.count(QStringLiteral("ckinfo")) >= 1);
        // Exactly two suppliers.
        QCOMPARE(shop.count(QStringLiteral("gysxx")), 2);
        // Every barcode is a valid EAN-13.
        Query q(shop.db());
        q.setSql(QStringLiteral("select tiaoma from spinfo"));
        QVERIFY(q.open());
        // first and next walk every row; more turns false past the last.
        for (bool more = q.first(); more; more = q.next()) {
            const QString code = q.text(QStringLiteral("tiaoma"));
            QCOMPARE(code.size(), 13);
            // The check digit computed from the first twelve digits must equal the thirteenth.
            QCOMPARE(Setup::ean13CheckDigit(code.left(12)), code.at(12).digitValue());
        }
        // Pinyin codes are found whatever the letter case typed.
        QCOMPARE(shop.scalar(QStringLiteral("select spbh from spinfo where pinma=:P"),
                             {{QStringLiteral("P"), QStringLiteral("kkkl")}})
                     .toString(),
                 QStringLiteral("1001"));
    }

    // A shop is never made over an existing one: not over a file, not in a server database that
    // holds tables.
    void existingFileIsNeverOverwritten()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // je=99 marks the shop, so a recreation would show up as je going back to 0.
        QVERIFY(shop.exec(QStringLiteral("update boxje set je=99")));
        if (shop.onServer()) {
            const int users = shop.count(QStringLiteral("userlogin"));
            QString error;
            // On the server the shop's own database already holds tables, so createDatabase must
            // refuse and say so.
            QVERIFY(!Setup::createDatabase(shop.database(), {}, &error));
            QVERIFY2(error.contains(QStringLiteral("已经有")), qPrintable(error));
            QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 99.0);
            // The user count stays the same, so no setup rows were added either.
            QCOMPARE(shop.count(QStringLiteral("userlogin")), users);
            return;
        }
        // The connection is closed before hashing, so the bytes read are the file as it stands.
        shop.db().close();
        const QString file = shop.file(QStringLiteral("pos.mdb"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A SHA-256 of the whole file is taken before and after and must be equal: not one byte
        // may change.
        const QByteArray before = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        f.close();
        QString error;
        // The same path is given to createDatabase, which must refuse because the file exists.
        QVERIFY(!Setup::createDatabase(file, {}, &error));
        QVERIFY(error.contains(QStringLiteral("已经存在")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before);
    }

    void migrateRefusesNewerFile()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QString error;
        // On a shop already at the current version, migrate succeeds and changes nothing.
        QVERIFY(Schema::migrate(shop.db(), &error));
        // One past the current version stands for a file written by a newer program; migrate must
        // refuse it with an error rather than run.
        QVERIFY(setVersion(shop.db(), Schema::currentVersion() + 1));
        QVERIFY(!Schema::migrate(shop.db(), &error));
        QVERIFY(!error.isEmpty());
    }

    // A shop file from before the stock counts and the cash-box records were kept (version 3) is
    // brought up to date: both record tables appear, usable, and every row the shop had stays.
    void migrateAddsCountAndCashBoxRecords()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // The two record tables are dropped and the version is stamped 3, so the file looks as it
        // did before them.
        QVERIFY(shop.exec(QStringLiteral("drop table pdjl")));
        QVERIFY(shop.exec(QStringLiteral("drop table boxjl")));
        QVERIFY(setVersion(shop.db(), 3));
        // The stock count taken before migrating must be the same after.
        const int stock = shop.count(QStringLiteral("kucun"));
        QString error;
        QVERIFY2(Schema::migrate(shop.db(), &error), qPrintable(error));
        QCOMPARE(Schema::fileVersion(shop.db()), Schema::currentVersion());
        QCOMPARE(shop.count(QStringLiteral("kucun")), stock);
        QVERIFY(
            shop.exec(QStringLiteral("insert into pdjl(spbh,spmc,yssl,pdsl,czy,rq,sj) "
                                     "values('1001','可口可乐',120,118,'库管','2024-03-05','2024-03-05 18:00:00')")));
        QVERIFY(
            shop.exec(QStringLiteral("insert into boxjl(sj,rq,czy,lx,yje,xje,yy) "
                                     "values('2024-03-05 18:00:00','2024-03-05','店长','调整',800,1000,'补零钱')")));
        // ID starts at 1 in each new table, so the insert got a value without naming the column.
        QCOMPARE(shop.scalar(QStringLiteral("select ID from pdjl")).toInt(), 1);
        QCOMPARE(shop.scalar(QStringLiteral("select ID from boxjl")).toInt(), 1);
        // Run again over the same file, nothing changes.
        QVERIFY(setVersion(shop.db(), 3));
        QVERIFY2(Schema::migrate(shop.db(), &error), qPrintable(error));
        QCOMPARE(shop.count(QStringLiteral("pdjl")), 1);
        QCOMPARE(shop.count(QStringLiteral("boxjl")), 1);
    }

    // A file from before each till had its own cash box: its one box and every record of a change
    // become till 01's, the amount kept; run again it changes nothing.
    void migrateGivesTheBoxToTill01()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // The index on syt comes off first, since SQLite will not drop a column an index uses. The
        // box then gets an amount, and a record is written without a till.
        for (const char* sql :
             {"drop index ix_boxje_syt", "alter table boxje drop column syt", "alter table boxjl drop column syt",
              "update boxje set je=321.5", "insert into boxjl(rq,lx,yje,xje) values('2024-03-05','交班',1,2)"})
            QVERIFY2(shop.db().exec(QString::fromLatin1(sql)), qPrintable(shop.db().lastError()));
        QVERIFY(setVersion(shop.db(), 7));
        QString error;
        // Two runs: the first moves the box to till 01. The second, after the version is set back
        // to 7, must still leave one box with 321.5 and the record on 01.
        for (int run = 0; run < 2; ++run) {
            QVERIFY2(Schema::migrate(shop.db(), &error), qPrintable(error));
            QCOMPARE(shop.count(QStringLiteral("boxje")), 1);
            QCOMPARE(shop.scalar(QStringLiteral("select je from boxje where syt='01'")).toDouble(), 321.5);
            QCOMPARE(shop.scalar(QStringLiteral("select syt from boxjl")).toString(), QStringLiteral("01"));
            QVERIFY(setVersion(shop.db(), 7));
        }
    }

    // A file from before passwords were hashed: yhma as typed (one empty, one missing), no yhmm,
    // and cash-box records without an approver. The migration hashes every password with a salt
    // of its own, empties yhma, and the same passwords still log in; run again it changes nothing.
    void migrateHashesPasswords()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // yhmm and pzr are dropped so the file looks like version 5.
        QVERIFY(shop.exec(QStringLiteral("alter table userlogin drop column yhmm")));
        QVERIFY(shop.exec(QStringLiteral("alter table boxjl drop column pzr")));
        // Users 001 and 002 share the password 123; 003 has an empty one and 004 has none, NULL.
        QVERIFY(shop.exec(QStringLiteral("update userlogin set yhma='123' where yhbh in ('001','002')")));
        QVERIFY(shop.exec(QStringLiteral("insert into userlogin(yhbh,yhmc,yhma,admin) values('003','空密码','',0)")));
        QVERIFY(shop.exec(QStringLiteral("insert into userlogin(yhbh,yhmc,admin) values('004','无密码',0)")));
        QVERIFY(
            shop.exec(QStringLiteral("insert into boxjl(sj,rq,czy,lx,yje,xje,yy) "
                                     "values('2024-03-05 18:00:00','2024-03-05','店长','调整',800,1000,'补零钱')")));
        // Version 5: the file before passwords were hashed.
        QVERIFY(setVersion(shop.db(), 5));
        QString error;
        QVERIFY2(Schema::migrate(shop.db(), &error), qPrintable(error));
        QCOMPARE(Schema::fileVersion(shop.db()), Schema::currentVersion());
        // After migrating no plain password is left, and every user, 004 included, has a stored
        // hash.
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from userlogin where yhma is not null")).toInt(), 0);
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from userlogin where yhmm is null")).toInt(), 0);
        // Two users with the same password get different stored texts.
        const QString first = shop.scalar(QStringLiteral("select yhmm from userlogin where yhbh='001'")).toString();
        // Equal passwords store different texts, so each hash has a salt of its own.
        QVERIFY(first != shop.scalar(QStringLiteral("select yhmm from userlogin where yhbh='002'")).toString());
        // The stored text does not hold the password as typed.
        QVERIFY(!first.contains(QStringLiteral("123")));
        const struct {
            const char* number;
            const char* password;
            bool in;
        } logins[] = {{"001", "123", true}, {"002", "123", true}, {"002", "12", false}, {"003", "", true},
                      {"003", "x", false},  {"004", "", true},    {"001", "", false}};
        // Each row gives a user, the password typed and whether Login::verify must find the user.
        // An empty password logs in 003 (empty) and 004 (NULL) but not 001, whose password is 123.
        for (const auto& l : logins) {
            QString name;
            const Login::Found found =
                Login::verify(shop.db(), QLatin1String(l.number), QLatin1String(l.password), &name, &error);
            QVERIFY2((found == Login::Found::Yes) == l.in, l.number);
        }
        // The migration adds pzr, empty for the existing record.
        QVERIFY(shop.scalar(QStringLiteral("select pzr from boxjl")).isNull());
        // pzr gets a value so the second run can show it is kept.
        QVERIFY(shop.exec(QStringLiteral("update boxjl set pzr='系统管理员'")));

        // Version 5: before the passwords were hashed.
        QVERIFY(setVersion(shop.db(), 5));
        QVERIFY2(Schema::migrate(shop.db(), &error), qPrintable(error));
        // The second run does not hash again: user 001's stored text is unchanged.
        QCOMPARE(shop.scalar(QStringLiteral("select yhmm from userlogin where yhbh='001'")).toString(), first);
        QCOMPARE(shop.scalar(QStringLiteral("select pzr from boxjl")).toString(), QStringLiteral("系统管理员"));
    }

    // A stored text that is not ours, or a hash of another password, matches nothing.
    void passwordHashes()
    {
        // hash gives a text starting with the scheme name and at most 100 characters long.
        const QString stored = Passwords::hash(QStringLiteral("店长8号"));
        QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
        QVERIFY(stored.size() <= 100);
        QVERIFY(Passwords::matches(QStringLiteral("店长8号"), stored));
        QVERIFY(!Passwords::matches(QStringLiteral("店长8"), stored));
        // Hashing the same password twice gives different texts.
        QVERIFY(Passwords::hash(QStringLiteral("店长8号")) != stored);
        // The stored text splits on $. Replacing its fourth part with AAAA makes a text of the
        // right shape that cannot match.
        QStringList parts = stored.split(QLatin1Char('$'));
        parts[3] = QStringLiteral("AAAA");
        // Each bad text must be refused: an empty one, the password itself as if stored plain, the
        // tampered one, and a well-formed text with 0 in its second field.
        for (const QString& bad : {QString(), QStringLiteral("店长8号"), parts.join(QLatin1Char('$')),
                                   QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA")})
            QVERIFY2(!Passwords::matches(QStringLiteral("店长8号"), bad), qPrintable(bad));
    }

    // A shop file from before the scale codes (version 4) gets the layout beside the other
    // settings, set to the default; run again over the same file, the owner's layout stays.
    void migrateAddsScaleLayout()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // The three scale columns are dropped and the version is stamped 4.
        for (const char* column : {"czbz", "czws", "czlx"})
            QVERIFY(shop.exec(QStringLiteral("alter table xtsz drop column %1").arg(QLatin1String(column))));
        QVERIFY(setVersion(shop.db(), 4));
        // The shop name read before migrating must survive the migration.
        const QString name = shop.scalar(QStringLiteral("select gsmc from xtsz")).toString();
        QString error;
        QVERIFY2(Schema::migrate(shop.db(), &error), qPrintable(error));
        // Concatenation shows all three defaults in one value: czbz 2, czws 5, czlx 0.
        QCOMPARE(shop.scalar(QStringLiteral("select czbz||'/'||czws||'/'||czlx from xtsz")).toString(),
                 QStringLiteral("2/5/0"));
        QCOMPARE(shop.scalar(QStringLiteral("select gsmc from xtsz")).toString(), name);
        // The owner's layout 22/6/1 replaces the defaults, and a second run from version 4 must
        // keep it.
        QVERIFY(shop.exec(QStringLiteral("update xtsz set czbz='22',czws=6,czlx=1")));
        QVERIFY(setVersion(shop.db(), 4));
        QVERIFY2(Schema::migrate(shop.db(), &error), qPrintable(error));
        QCOMPARE(shop.scalar(QStringLiteral("select czbz||'/'||czws||'/'||czlx from xtsz")).toString(),
                 QStringLiteral("22/6/1"));
        // A text too long for the flag is refused by its column.
        QVERIFY(!shop.exec(QStringLiteral("update xtsz set czbz='222'")));
    }

    // A statement is prepared once per connection and run again with new values; its read
    // cursor is let go after each run, and a failed run leaves it usable.
    void statementsPreparedOnce()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // A connection of the test's own, so preparedCount counts only the statements run here.
        DbConnection db(shop.database());
        QVERIFY(db.open());
        Query q(db);
        const QString insert = QStringLiteral("insert into splb(lbbh,lbmc) values(:LBBH,:LBMC)");
        const QString select = QStringLiteral("select * from splb where lbbh=:LBBH");
        q.setSql(insert);
        q.bind(QStringLiteral("LBBH"), QStringLiteral("01"));
        q.bind(QStringLiteral("LBMC"), QStringLiteral("饮料"));
        QVERIFY(q.execute());
        // The count after the first insert. Four more runs of the same text with new values must
        // add none.
        const int prepared = db.preparedCount();
        for (int i = 2; i <= 5; ++i) {
            q.setSql(insert);
            q.bind(QStringLiteral("LBBH"), QStringLiteral("0%1").arg(i));
            q.bind(QStringLiteral("LBMC"), QStringLiteral("类别%1").arg(i));
            QVERIFY2(q.execute(), qPrintable(q.lastError()));
        }
        QCOMPARE(db.preparedCount(), prepared);
        for (int i = 1; i <= 5; ++i) {
            q.setSql(select);
            q.bind(QStringLiteral("lbbh"), QStringLiteral("0%1").arg(i));
            QVERIFY(q.open());
            QCOMPARE(q.recordCount(), 1);
            QCOMPARE(q.text(QStringLiteral("lbbh")), QStringLiteral("0%1").arg(i));
        }
        // The select is prepared once for its five runs, one statement more than before.
        QCOMPARE(db.preparedCount(), prepared + 1);

        // A refused value does not spoil the statement for the next run.
        q.setSql(insert);
        q.bind(QStringLiteral("LBBH"), QStringLiteral("06"));
        q.bind(QStringLiteral("LBMC"), QString(21, QLatin1Char('x')));
        // lbmc refuses twenty-one characters; the same statement then takes a valid value.
        QVERIFY(!q.execute());
        q.setSql(insert);
        q.bind(QStringLiteral("LBBH"), QStringLiteral("06"));
        q.bind(QStringLiteral("LBMC"), QStringLiteral("日用品"));
        QVERIFY2(q.execute(), qPrintable(q.lastError()));

        // The kept statement holds no read snapshot: a row written by another connection
        // afterwards is seen by the next run.
        q.setSql(select);
        q.bind(QStringLiteral("LBBH"), QStringLiteral("07"));
        // There is no row 07 yet. The shop's connection inserts it, and the next run of the kept
        // select sees it.
        QVERIFY(q.open());
        QCOMPARE(q.recordCount(), 0);
        QVERIFY(shop.exec(QStringLiteral("insert into splb(lbbh,lbmc) values('07','文具')")));
        q.setSql(select);
        q.bind(QStringLiteral("LBBH"), QStringLiteral("07"));
        QVERIFY(q.open());
        QCOMPARE(q.text(QStringLiteral("lbmc")), QStringLiteral("文具"));

        // Closing lets go of every statement; the connection opens again and works.
        db.close();
        // close drops every prepared statement, and the connection then opens again.
        QCOMPARE(db.preparedCount(), 0);
        QVERIFY(db.open());
        q.setSql(QStringLiteral("select count(*) as n from splb"));
        QVERIFY(q.open());
        // Seven rows: 01 to 06 from this connection and 07 from the shop's.
        QCOMPARE(q.integer(QStringLiteral("n")), 7);

        // A table changed by another connection: the kept statement sees its new shape. (The
        // server's tables have their order of insertion as a column more.)
        const int rowid = shop.onServer() ? 1 : 0;
        q.setSql(QStringLiteral("select * from jine2"));
        QVERIFY(q.open());
        QCOMPARE(q.columns().size(), 2 + rowid);
        // Another connection adds a column. The next open of the kept select must report three
        // columns, or four on the server.
        QVERIFY(shop.exec(QStringLiteral("alter table jine2 add column bz text")));
        q.setSql(QStringLiteral("select * from jine2"));
        QVERIFY2(q.open(), qPrintable(q.lastError()));
        QCOMPARE(q.columns().size(), 3 + rowid);

        // The same inside a transaction: on the server the work runs again with the statement
        // prepared anew (SQLite prepares it again by itself), and nothing is written twice.
        QVERIFY(shop.exec(QStringLiteral("alter table jine2 add column bz2 text")));
        // runs counts how often transaction calls the lambda.
        int runs = 0;
        QVERIFY2(db.transaction([&] {
            ++runs;
            Query w(db);
            w.setSql(QStringLiteral("insert into splb(lbbh,lbmc) values('08','玩具')"));
            if (!w.execute())
                return false;
            q.setSql(QStringLiteral("select * from jine2"));
            return q.open();
        }),
                 qPrintable(db.lastError()));
        QCOMPARE(q.columns().size(), 4 + rowid);
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from splb where lbbh='08'")).toInt(), 1);
        // On the server the lambda runs twice, yet only one 08 row exists, so the first run's
        // insert was undone; on the file it runs once.
        QCOMPARE(runs, shop.onServer() ? 2 : 1);
    }

    // The engine's common errors reach the person in Chinese, saying what happened and that
    // nothing was saved, with the engine's text on the second line.
    void errorTexts_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("person"); // the first line; empty: the text passes unchanged
        // Each engine text comes with the first line the person sees. A matched text also keeps
        // its own text as the second line.
        QTest::newRow("disk full") << QStringLiteral("database or disk is full")
                                   << QStringLiteral("磁盘已满，本次操作没有保存");
        QTest::newRow("disk error") << QStringLiteral("disk I/O error")
                                    << QStringLiteral("读写磁盘时出错，本次操作没有保存");
        QTest::newRow("read-only") << QStringLiteral("attempt to write a readonly database")
                                   << QStringLiteral("数据库文件是只读的，不能写入，本次操作没有保存");
        QTest::newRow("cannot open") << QStringLiteral("unable to open database file")
                                     << QStringLiteral("无法打开数据库文件，本次操作没有保存");
        QTest::newRow("locked") << QStringLiteral("database is locked")
                                << QStringLiteral("数据库正被另一个程序使用，本次操作没有保存，请稍后再试");
        QTest::newRow("corrupt") << QStringLiteral("database disk image is malformed")
                                 << QStringLiteral("数据库文件已经损坏，本次操作没有保存，请用备份恢复");
        // The column name in a length check becomes its Chinese label, and the limit 20 is carried
        // into the text.
        QTest::newRow("too long") << QStringLiteral("CHECK constraint failed: length(fkfs) <= 20")
                                  << QStringLiteral("“付款方式”太长，最多20个字，本次操作没有保存");
        // A column without a known label keeps its own name, still with its limit.
        QTest::newRow("too long, unknown column") << QStringLiteral("CHECK constraint failed: length(abc) <= 3")
                                                  << QStringLiteral("“abc”太长，最多3个字，本次操作没有保存");
        // The bounds of a BETWEEN check are copied into the text.
        QTest::newRow("out of range") << QStringLiteral("CHECK constraint failed: js BETWEEN -32768 AND 32767")
                                      << QStringLiteral("“积分基数”超出范围（-32768 到 32767），本次操作没有保存");
        // table.column in a type refusal picks the label. REAL asks for a number and INTEGER for a
        // whole one.
        QTest::newRow("not a number") << QStringLiteral("cannot store TEXT value in REAL column xiaoshoudrecord.sl")
                                      << QStringLiteral("“数量”必须是数字，本次操作没有保存");
        QTest::newRow("not whole") << QStringLiteral("cannot store REAL value in INTEGER column jfjs.js")
                                   << QStringLiteral("“积分基数”必须是整数，本次操作没有保存");
        QTest::newRow("twice") << QStringLiteral("UNIQUE constraint failed: spinfo.spbh")
                               << QStringLiteral("“商品编号”已经存在，本次操作没有保存");
        // The missing table's name is kept as the engine gave it.
        QTest::newRow("missing table") << QStringLiteral("no such table: xjls")
                                       << QStringLiteral("数据库中缺少数据表 xjls，本次操作没有保存");
        // A server check named xtsz_czbz_check gives czbz as the column.
        QTest::newRow("server: check of a column added later")
            << QStringLiteral("ERROR:  new row for relation \"xtsz\" violates check constraint \"xtsz_czbz_check\"\n"
                              "DETAIL:  Failing row contains (222).\n(23514)")
            << QStringLiteral("“czbz”的值不符合要求，本次操作没有保存");
        // A check with any other name gives the general text.
        QTest::newRow("server: check of its own name")
            << QStringLiteral("ERROR:  new row for relation \"t\" violates check constraint \"positive\"\n(23514)")
            << QStringLiteral("数据不符合要求，本次操作没有保存");
        // A unique key over two columns names no single column, so the text is general.
        QTest::newRow("server: unique of two columns")
            << QStringLiteral("ERROR:  duplicate key value violates unique constraint \"ix\"\n"
                              "DETAIL:  Key (rq, syt)=(2024-03-05, 01) already exists.\n(23505)")
            << QStringLiteral("要保存的记录已经存在，本次操作没有保存");
        // A SQLSTATE with no text of its own passes unchanged.
        QTest::newRow("server: a state of its own")
            << QStringLiteral("ERROR:  permission denied for table spinfo\n(42501)") << QString();
        // Texts already in Chinese pass unchanged, even one that is the start of the disk-full
        // line.
        QTest::newRow("own message") << QStringLiteral("参数 LBBH 没有赋值") << QString();
        QTest::newRow("trigger text") << QStringLiteral("磁盘已满") << QString();
    }
    void errorTexts()
    {
        QFETCH(QString, engine);
        QFETCH(QString, person);
        const QString text = DbErrorText::forPerson(engine);
        // An empty person means the text must come back as it went in.
        if (person.isEmpty()) {
            QCOMPARE(text, engine);
            return;
        }
        // A converted text is the person's line, a newline, then the engine's text.
        QCOMPARE(text, person + QLatin1Char('\n') + engine);
        // Turned once only.
        QCOMPARE(DbErrorText::forPerson(text), text);
    }

    // Real refusals of the engine, as the connection reports them.
    void engineErrorsInChinese()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        DbConnection& db = shop.db();
        Query q(db);
        q.setSql(QStringLiteral("insert into xiaoshoud(djbh,fkfs) values('XS01202403050001',:F)"));
        // Twenty-one characters go into fkfs, whose limit is 20.
        q.bind(QStringLiteral("F"), QString(21, QChar(0x73B0)));
        QVERIFY(!q.execute());
        // lastError is the Chinese line over engineError, the text the engine gave.
        QCOMPARE(q.lastError(), QStringLiteral("“付款方式”太长，最多20个字，本次操作没有保存\n") + q.engineError());
        // The connection carries the same text as the query.
        QCOMPARE(db.lastError(), q.lastError());
        if (shop.onServer())
            QSKIP("a full disk (a page limit) and a read-only file are the file's own");
        // On the file, the engine's text is the CHECK message that errorTexts maps.
        QCOMPARE(q.engineError(), QStringLiteral("CHECK constraint failed: length(fkfs) <= 20"));

        // A full disk, made by a page limit: the whole transaction is refused.
        QVERIFY(db.exec(QStringLiteral("pragma max_page_count = ") +
                        shop.scalar(QStringLiteral("pragma page_count")).toString()));
        const bool written = db.transaction([&] {
            Query w(db);
            w.setSql(QStringLiteral("update boxje set je=5"));
            if (!w.execute())
                return false;
            w.setSql(QStringLiteral("insert into xjls(neirong,shuoming) values(:A,:A)"));
            // The loop writes 400 rows of 30 characters each, every row a different character from
            // U+4E00 on. The test expects one of them to fail.
            for (int i = 0; i < 400; ++i) {
                w.bind(QStringLiteral("A"), QString(30, QChar(0x4E00 + i)));
                if (!w.execute())
                    return false;
                w.setSql(QStringLiteral("insert into xjls(neirong,shuoming) values(:A,:A)"));
            }
            return true;
        });
        QVERIFY(!written);
        QVERIFY2(db.lastError().startsWith(QStringLiteral("磁盘已满，本次操作没有保存\n")), qPrintable(db.lastError()));
        // The whole transaction is undone, the je update included.
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 0.0);

        // query_only turns every write into a refusal reported as a read-only database.
        QVERIFY(db.exec(QStringLiteral("pragma query_only = 1")));
        QVERIFY(!shop.exec(QStringLiteral("update boxje set je=1")));
        QVERIFY(db.lastError().startsWith(QStringLiteral("数据库文件是只读的，不能写入，本次操作没有保存\n")));
    }

    // The server's refusals, each made for real, reach the person in Chinese with the table or
    // column the server names, and the server's own text (with its SQLSTATE) below for the log.
    void serverRefusals_data()
    {
        // Each row gives the statement, the value for :V, the expected first line, and the
        // SQLSTATE the server's text must carry in parentheses.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("state");
        QTest::newRow("check: text too long")
            << QStringLiteral("insert into xiaoshoud(djbh,fkfs) values('XS01202403050009',:V)")
            << QVariant(QString(21, QChar(0x73B0))) << QStringLiteral("“付款方式”太长，最多20个字，本次操作没有保存")
            << QStringLiteral("23514");
        QTest::newRow("check: small whole number")
            << QStringLiteral("update jfjs set js=:V") << QVariant(40000)
            << QStringLiteral("“积分基数”超出范围（-32768 到 32767），本次操作没有保存") << QStringLiteral("23514");
        QTest::newRow("unique") << QStringLiteral("insert into xiaoshoud(djbh) values(:V)")
                                << QVariant(QStringLiteral("XS01202403050001"))
                                << QStringLiteral("“单据编号”为 XS01202403050001 的记录已经存在，本次操作没有保存")
                                << QStringLiteral("23505");
        // A null QVariant binds NULL into sl, which is declared not null.
        QTest::newRow("not null") << QStringLiteral("insert into probe(spbh,sl) values('1001',:V)") << QVariant()
                                  << QStringLiteral("“数量”不能为空，本次操作没有保存") << QStringLiteral("23502");
        // 9999 has no parent row. In the next row, deleting 1001 is refused because probe still
        // uses it.
        QTest::newRow("foreign key, missing")
            << QStringLiteral("insert into probe(spbh,sl) values(:V,1)") << QVariant(QStringLiteral("9999"))
            << QStringLiteral("“商品编号”（9999）在数据表 probe_parent 中不存在，本次操作没有保存")
            << QStringLiteral("23503");
        QTest::newRow("foreign key, still used")
            << QStringLiteral("delete from probe_parent where spbh=:V") << QVariant(QStringLiteral("1001"))
            << QStringLiteral("“商品编号”（1001）还在数据表 probe 中使用，不能删除或修改，本次操作没有保存")
            << QStringLiteral("23503");
        // Four characters go into varchar(3).
        QTest::newRow("value too long") << QStringLiteral("insert into probe(spbh,sl,spmc) values('1001',1,:V)")
                                        << QVariant(QStringLiteral("abcd"))
                                        << QStringLiteral("输入的内容太长，最多3个字，本次操作没有保存")
                                        << QStringLiteral("22001");
        // 3000000000 is bound as a 64-bit integer. The expected text is the general out-of-range
        // one, not the js range named above.
        QTest::newRow("out of range") << QStringLiteral("update jfjs set js=:V") << QVariant(qint64(3000000000))
                                      << QStringLiteral("数值超出了能保存的范围，本次操作没有保存")
                                      << QStringLiteral("22003");
        QTest::newRow("not a number") << QStringLiteral("insert into xiaoshoudrecord(sl) values(:V)")
                                      << QVariant(QStringLiteral("abc"))
                                      << QStringLiteral("“abc”不是数字，本次操作没有保存") << QStringLiteral("22P02");
    }
    void serverRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, value);
        QFETCH(QString, person);
        QFETCH(QString, state);
        // Only a server run reports these SQLSTATEs; a file run skips.
        if (!TestShop::serverRun())
            QSKIP("the server's refusals need the server edition's test run; the file's are above");
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // The shop's tables have no foreign keys and no limited character types: a table of this
        // test's own has both.
        for (const char* arrange :
             {"create table probe_parent(spbh text primary key)",
              "create table probe(spbh text references probe_parent(spbh), sl integer not null, spmc varchar(3))",
              "insert into probe_parent(spbh) values('1001')", "insert into probe(spbh,sl) values('1001',1)",
              "insert into xiaoshoud(djbh) values('XS01202403050001')"})
            QVERIFY2(shop.exec(QString::fromLatin1(arrange)), qPrintable(shop.error()));
        Query q(shop.db());
        q.setSql(sql);
        q.bind(QStringLiteral("V"), value);
        QVERIFY(!q.execute());
        // The SQLSTATE appears as (state) in the engine's text.
        QVERIFY2(q.engineError().contains(QStringLiteral("(%1)").arg(state)), qPrintable(q.engineError()));
        QCOMPARE(q.lastError(), person + QLatin1Char('\n') + q.engineError());
    }

    // A file that is empty or not SQLite is refused by the connection before the engine writes
    // a byte of it.
    void badFilesNotOpened_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // A zero-length file gets its own message.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("是空的（0 字节）");
        QTest::newRow("text") << QByteArray("pos.mdb\n") << QStringLiteral("不是 SQLite 数据库");
        // The length 20 is given because the literal holds NUL bytes; without it the array would
        // stop at the first one.
        QTest::newRow("access header") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)
                                       << QStringLiteral("不是 SQLite 数据库");
    }
    void badFilesNotOpened()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pos.mdb"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        DbConnection db(file);
        // open must fail with the message for that kind of file.
        QVERIFY(!db.open());
        QVERIFY2(db.lastError().contains(message), qPrintable(db.lastError()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes must be unchanged, and no -wal file may appear; SQLite creates one beside a
        // database it opens in write-ahead mode.
        QCOMPARE(f.readAll(), bytes);
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
    }

    // A file of version 1 is brought to the current version: the case-insensitive lookups get
    // their indexes, and the till's lookups use them.
    void caseInsensitiveLookupsIndexed()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        DbConnection& db = shop.db();
        // The four case-insensitive indexes are dropped and the version is set to 1, so migrate
        // must bring them back.
        for (const char* index :
             {"ix_spinfo_spbh_nocase", "ix_spinfo_tiaoma_nocase", "ix_hyinfo_hykh_nocase", "ix_hyinfo_sjhao_nocase"})
            QVERIFY(db.exec(QStringLiteral("drop index %1").arg(QString::fromLatin1(index))));
        QVERIFY(setVersion(db, 1));
        QString error;
        QVERIFY2(Schema::migrate(db, &error), qPrintable(error));
        QCOMPARE(Schema::fileVersion(db), Schema::currentVersion());
        // At least version 2, so migrating from 1 has a step to run.
        QVERIFY(Schema::currentVersion() >= 2);
        if (db.isServer()) {
            // The server's planner chooses by its own figures; that the indexes are there is what
            // the migration answers for.
            Query q(db);
            // pg_indexes of the current schema must list all four ix_..._nocase indexes.
            q.setSql(QStringLiteral("select count(*) as n from pg_indexes where schemaname = current_schema() and "
                                    "indexname like 'ix_%_nocase'"));
            QVERIFY(q.open());
            QCOMPARE(q.integer(QStringLiteral("n")), 4);
            return;
        }

        struct Lookup {
            const char* sql;
            const char* index;
        };
        const Lookup lookups[] = {
            {"select * from spinfo where spbh=? collate nocase order by spbh=? desc", "ix_spinfo_spbh_nocase"},
            {"select * from spinfo where tiaoma=? collate nocase order by tiaoma=? desc", "ix_spinfo_tiaoma_nocase"},
            {"select * from  hyinfo where hykh=? collate nocase", "ix_hyinfo_hykh_nocase"},
            {"select * from  hyinfo where sjhao=? collate nocase", "ix_hyinfo_sjhao_nocase"},
        };
        for (const Lookup& l : lookups) {
            Query q(db);
            // Each ? is replaced by :V because Query binds named parameters.
            q.setSql(QStringLiteral("explain query plan ") +
                     QString::fromLatin1(l.sql).replace(QLatin1Char('?'), QStringLiteral(":V")));
            q.bind(QStringLiteral("V"), QStringLiteral("X"));
            QVERIFY2(q.open(), qPrintable(q.lastError()));
            QStringList plan;
            // Each plan row's detail is read by row number. Joined with ;, the details must name
            // the expected index.
            for (int r = 0; r < q.recordCount(); ++r)
                plan << q.text(r, QStringLiteral("detail"));
            QVERIFY2(plan.join(QLatin1Char(';')).contains(QString::fromLatin1(l.index)),
                     qPrintable(plan.join(QLatin1Char(';'))));
        }
    }
};

// The class is declared in this .cpp, so the moc output included after this line gives QTest its
// slots. The main creates no GUI application.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
