/*
 * Tests VoucherNumber against a fresh TestShop in each slot. sequenceText renders the four-digit
 * counter for the day. qdjh draws the next number after the header inserted last for the kind and
 * day, which is rule A. nextAfterPosting follows the greatest number of the given date, which is
 * rule B. A number is a prefix, then the date as yyyyMMdd, then four digits, and the prefix is two
 * kind letters followed by the two-digit till from POS_TILL. addHeader writes bare header rows, so
 * each case holds exactly the numbers it needs.
 */
#include "core/VoucherNumber.h"
#include "support/TestShop.h"

#include <QTest>

class VoucherNumberTest : public QObject {
    Q_OBJECT
private:
    // Writes only djbh and rq and returns whether the insert succeeded; takenNumberDrawsAgain
    // relies on that to see the unique index refuse a duplicate.
    static bool addHeader(TestShop& shop, const QString& table, const QString& djbh, const QString& rq)
    {
        return shop.exec(QStringLiteral("insert into %1(djbh,rq) values(:DJBH,:RQ)").arg(table),
                         {{QStringLiteral("DJBH"), djbh}, {QStringLiteral("RQ"), rq}});
    }

private Q_SLOTS:
    void sequenceText_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << QStringLiteral("0001");
        QTest::newRow("10") << 10 << QStringLiteral("0010");
        QTest::newRow("100") << 100 << QStringLiteral("0100");
        QTest::newRow("1000") << 1000 << QStringLiteral("1000");
        QTest::newRow("9999") << 9999 << QStringLiteral("9999");
        // The counter has four digits, so 10000 has no text and gives an empty string, as does 0,
        // which is below the first number, 1.
        QTest::newRow("10000 has no room") << 10000 << QString();
        QTest::newRow("0") << 0 << QString();
    }
    void sequenceText()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(VoucherNumber::sequenceText(n), text);
    }

    // Rule A for every kind: after the last header of the day, across the digit boundaries.
    void ruleA_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        // The five kinds differ in prefix and header table, and each must follow the same rule.
        for (const VoucherNumber::Kind& k :
             {VoucherNumber::sale(), VoucherNumber::salesReturn(), VoucherNumber::stockIn(),
              VoucherNumber::supplierReturn(), VoucherNumber::scrap()}) {
            const QByteArray p = k.prefix.toLatin1();
            // With no header on that day, the counter starts at 0001.
            QTest::newRow(p + " first of day") << k.prefix << QString() << k.prefix + QStringLiteral("202403050001");
            QTest::newRow(p + " 0009") << k.prefix << k.prefix + QStringLiteral("202403050009")
                                       << k.prefix + QStringLiteral("202403050010");
        }
        const QString xs = QStringLiteral("XS01");
        // The digit boundaries are checked with the sale prefix only: 0099 → 0100, 0999 → 1000,
        // 9998 → 9999.
        QTest::newRow("0099") << xs << QStringLiteral("XS01202403050099") << QStringLiteral("XS01202403050100");
        QTest::newRow("0999") << xs << QStringLiteral("XS01202403050999") << QStringLiteral("XS01202403051000");
        QTest::newRow("9998") << xs << QStringLiteral("XS01202403059998") << QStringLiteral("XS01202403059999");
    }
    void ruleA()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, last);
        QFETCH(QString, next);
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // kindOf turns the row's prefix back into a Kind, so the headers land in that kind's
        // table.
        const VoucherNumber::Kind kind = VoucherNumber::kindOf(prefix);
        // An earlier day's numbers never count.
        QVERIFY(
            addHeader(shop, kind.headerTable, prefix + QStringLiteral("202403040057"), QStringLiteral("2024-03-04")));
        if (!last.isEmpty())
            QVERIFY(addHeader(shop, kind.headerTable, last, QStringLiteral("2024-03-05")));
        const auto r = VoucherNumber::qdjh(shop.db(), kind, QStringLiteral("2024-03-05"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.number, next);
    }

    void salesAndReturnsCountApart()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(addHeader(shop, QStringLiteral("xiaoshoud"), QStringLiteral("XS01202403050001"),
                          QStringLiteral("2024-03-05")));
        // The sale header does not count for returns, so the first return number of the day is
        // still 0001.
        const auto r = VoucherNumber::qdjh(shop.db(), VoucherNumber::salesReturn(), QStringLiteral("2024-03-05"));
        QCOMPARE(r.number, QStringLiteral("XT01202403050001"));
        QVERIFY(addHeader(shop, QStringLiteral("xiaoshoudth"), r.number, QStringLiteral("2024-03-05")));
        // In turn, the return in xiaoshoudth leaves the sale counter at 0002.
        QCOMPARE(VoucherNumber::qdjh(shop.db(), VoucherNumber::sale(), QStringLiteral("2024-03-05")).number,
                 QStringLiteral("XS01202403050002"));
    }

    // Lines under a number without a header do not count.
    void linesWithoutHeaderDoNotCount()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // A line row carries the number, yet the next sale number is still expected to be 0001.
        QVERIFY(shop.exec(
            QStringLiteral("insert into xiaoshoudrecord(djbh,rq,sl) values('XS01202403050001','2024-03-05',1)")));
        QCOMPARE(VoucherNumber::qdjh(shop.db(), VoucherNumber::sale(), QStringLiteral("2024-03-05")).number,
                 QStringLiteral("XS01202403050001"));
    }

    // A hand-edited smaller number inserted last is followed, not the greatest of the day.
    void ruleAFollowsLastInserted()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(addHeader(shop, QStringLiteral("jinhuodan"), QStringLiteral("RK01202403050007"),
                          QStringLiteral("2024-03-05")));
        // Inserted after 0007, 0003 is the last header, so rule A gives 0004 even though 0007 is
        // greater.
        QVERIFY(addHeader(shop, QStringLiteral("jinhuodan"), QStringLiteral("RK01202403050003"),
                          QStringLiteral("2024-03-05")));
        QCOMPARE(VoucherNumber::qdjh(shop.db(), VoucherNumber::stockIn(), QStringLiteral("2024-03-05")).number,
                 QStringLiteral("RK01202403050004"));
        // Rule B takes the greatest number of the day by date.
        QVERIFY(addHeader(shop, QStringLiteral("xiaoshoud"), QStringLiteral("XS01202403050007"),
                          QStringLiteral("2024-03-05")));
        QVERIFY(addHeader(shop, QStringLiteral("xiaoshoud"), QStringLiteral("XS01202403050003"),
                          QStringLiteral("2024-03-05")));
        // On the same kind of setup, rule B gives 0008, one past the greatest number 0007, and
        // ignores the 0003 inserted later.
        QCOMPARE(VoucherNumber::nextAfterPosting(shop.db(), VoucherNumber::sale(), QStringLiteral("2024-03-05")).number,
                 QStringLiteral("XS01202403050008"));
    }

    // Rule B selects by the header's date: a sale from a screen opened yesterday, posted today,
    // still counts under yesterday's date.
    void ruleBByDate()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(addHeader(shop, QStringLiteral("xiaoshoudth"), QStringLiteral("XT01202403050002"),
                          QStringLiteral("2024-03-05")));
        QVERIFY(addHeader(shop, QStringLiteral("xiaoshoudth"), QStringLiteral("XT01202403060005"),
                          QStringLiteral("2024-03-06")));
        // Asked for 2024-03-05, rule B takes 0002 from that date and ignores 0005 dated the next
        // day, giving 0003.
        QCOMPARE(VoucherNumber::nextAfterPosting(shop.db(), VoucherNumber::salesReturn(), QStringLiteral("2024-03-05"))
                     .number,
                 QStringLiteral("XT01202403050003"));
    }

    // Every till counts its own numbers: the two digits after the kind letters are the till's.
    void tillsCountApart()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(addHeader(shop, QStringLiteral("xiaoshoud"), QStringLiteral("XS01202403050005"),
                          QStringLiteral("2024-03-05")));
        // The old POS_TILL, including whether it was set at all, is saved here and restored before
        // any QCOMPARE, so a failing compare cannot return early and leave the till changed for
        // later slots.
        const QByteArray oldTill = qgetenv("POS_TILL");
        qputenv("POS_TILL", "02");
        // The prefix is fixed when the Kind is built: sale, built under till 02, still reads XS02
        // after POS_TILL is restored.
        const VoucherNumber::Kind sale = VoucherNumber::sale();
        // Till 01's 0005 does not count for till 02, which starts at 0001.
        const auto first = VoucherNumber::qdjh(shop.db(), sale, QStringLiteral("2024-03-05"));
        QVERIFY(addHeader(shop, QStringLiteral("xiaoshoud"), first.number, QStringLiteral("2024-03-05")));
        const auto after = VoucherNumber::nextAfterPosting(shop.db(), sale, QStringLiteral("2024-03-05"));
        // A one-digit till 7 is padded to 07 in the prefix.
        qputenv("POS_TILL", "7");
        const QString till7 = VoucherNumber::stockIn().prefix;
        if (oldTill.isNull())
            qunsetenv("POS_TILL");
        else
            qputenv("POS_TILL", oldTill);
        QCOMPARE(sale.prefix, QStringLiteral("XS02"));
        QCOMPARE(first.number, QStringLiteral("XS02202403050001"));
        QCOMPARE(after.number, QStringLiteral("XS02202403050002"));
        QCOMPARE(till7, QStringLiteral("RK07"));
        // Till 01 goes on from its own last number.
        QCOMPARE(VoucherNumber::nextAfterPosting(shop.db(), VoucherNumber::sale(), QStringLiteral("2024-03-05")).number,
                 QStringLiteral("XS01202403050006"));
    }

    // A number a header holds already is drawn again; the unique index refuses a second header
    // with one number all the same.
    void takenNumberDrawsAgain()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        for (const char* n : {"RK01202403050004", "RK01202403050005", "RK01202403050003"})
            QVERIFY(addHeader(shop, QStringLiteral("jinhuodan"), QString::fromLatin1(n), QStringLiteral("2024-03-05")));
        // The last header is 0003, so rule A first gives 0004; 0004 and 0005 are both taken, so it
        // draws again until it reaches 0006.
        QCOMPARE(VoucherNumber::qdjh(shop.db(), VoucherNumber::stockIn(), QStringLiteral("2024-03-05")).number,
                 QStringLiteral("RK01202403050006"));
        // Each header table refuses a second header with the same djbh: the first insert succeeds
        // and the second must fail.
        for (const char* table : {"jinhuodan", "jinhuodanth", "jinhuodanbf", "xiaoshoud", "xiaoshoudth"}) {
            QVERIFY(addHeader(shop, QString::fromLatin1(table), QStringLiteral("XX01202403050001"),
                              QStringLiteral("2024-03-05")));
            QVERIFY2(!addHeader(shop, QString::fromLatin1(table), QStringLiteral("XX01202403050001"),
                                QStringLiteral("2024-03-05")),
                     table);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message");
        // When the last number is 9999 the day's counter is full, and qdjh fails with a message
        // that contains 9999.
        QTest::newRow("9999 reached") << QStringLiteral("RK01202403059999") << QStringLiteral("9999");
        // Letters in the sequence, or a number with no sequence digits at all, make qdjh fail
        // instead of giving a next number.
        QTest::newRow("letters in sequence") << QStringLiteral("RK0120240305A001") << QStringLiteral("不是数字");
        QTest::newRow("short number") << QStringLiteral("RK0120240305") << QStringLiteral("不是数字");
    }
    void refusals()
    {
        QFETCH(QString, last);
        QFETCH(QString, message);
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(addHeader(shop, QStringLiteral("jinhuodan"), last, QStringLiteral("2024-03-05")));
        const auto r = VoucherNumber::qdjh(shop.db(), VoucherNumber::stockIn(), QStringLiteral("2024-03-05"));
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
    }
};

QTEST_GUILESS_MAIN(VoucherNumberTest)
#include "tst_vouchernumber.moc"
