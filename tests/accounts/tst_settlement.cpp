/*
 * Tests the supplier settlement screen for both kinds, payables and receivables: searching
 * vouchers, paying them in part or in full, and refusing bad amounts. Office holds one shop, one
 * scripted UI and a screen built for a kind; voucher() writes a voucher header straight into that
 * kind's header table with the owed amount already set, and settle() types an amount, queues an OK
 * answer and settles the selected voucher. The checks then read back the header's paid (hkje) and
 * owed (qkje) columns, the journal xjls and the kind's payment table. The data-driven tests take
 * the kind from addKinds(), so each of them runs once per kind.
 */
#include "accounts/Settlement.h"
#include "stock/StockFixture.h"

#include <QTest>

using namespace StockFixture;

// QTest::addColumn needs a registered metatype, so this lets a SettlementKind pointer be a test
// data column.
Q_DECLARE_METATYPE(const SettlementKind*)

// Supplier settlement: the search with its filters, partial payments, the owed amount after a
// discount, returns, and the refusals that keep the voucher, the journal and the payment
// record together.
class SettlementTest : public QObject {
    Q_OBJECT

    using S = Settlement;

    struct Office {
        TestShop shop{true};
        ScriptedUi ui;
        // Held by reference, so the SettlementKind passed in must outlive the Office.
        const SettlementKind& kind;
        // Declared after ui because the constructor builds the screen from ui, and members are
        // initialized in declaration order.
        Settlement screen;

        explicit Office(const SettlementKind& k) : kind(k), screen(k, ui) {}
        // The && means create() is not called when the shop failed to open.
        bool open() { return shop.isValid() && screen.create(); }

        // A saved voucher as the goods voucher screen leaves it.
        bool voucher(const QString& djbh, const QString& rq, const QString& supplier, double total, double discount = 1)
        {
            // Writes the owed amount as zkje and qkje, both total times discount, with hkje at 0.
            // A total of 100 at discount 1 owes 100, and the screen offers that 100 after a
            // search.
            return shop.exec(QStringLiteral("insert into %1(djbh,rq,sj,gysmc,zdy,zhekou,hjje,zkje,qkje,hkje) "
                                            "values(:DJBH,:RQ,'09:00:00',:GYS,'库管老李',:ZK,:HJ,:ZKJE,:ZKJE,0)")
                                 .arg(kind.headerTable),
                             {{QStringLiteral("DJBH"), djbh},
                              {QStringLiteral("RQ"), rq},
                              {QStringLiteral("GYS"), supplier},
                              {QStringLiteral("ZK"), discount},
                              {QStringLiteral("HJ"), total},
                              {QStringLiteral("ZKJE"), total * discount}});
        }
        // Settles the selected voucher with an amount, answering the confirmation with OK.
        bool settle(const QString& amount)
        {
            screen.setText(S::Fkje, amount);
            // Each settle() that reaches the confirmation question takes one answer from this
            // queue. The refusals test shows that invalid amounts are turned down before that
            // question.
            ui.confirms << true;
            return screen.settle();
        }
        double value(const QString& sql) { return shop.scalar(sql).toDouble(); }
        double header(const QString& column, const QString& djbh)
        {
            return value(QStringLiteral("select %1 from %2 where djbh='%3'").arg(column, kind.headerTable, djbh));
        }
        QStringList listed()
        {
            QStringList numbers;
            // Collects the djbh of each listed voucher in list order.
            for (int i = 0; i < screen.vouchers().count(); ++i)
                numbers << screen.vouchers().text(i, QStringLiteral("djbh"));
            return numbers;
        }
    };

    // Two rows, so each test whose _data calls this runs once for payables and once for
    // receivables.
    static void addKinds()
    {
        QTest::addColumn<const SettlementKind*>("kind");
        QTest::newRow("payables") << &SettlementKind::payables();
        QTest::newRow("receivables") << &SettlementKind::receivables();
    }

private Q_SLOTS:
    void init() { startDay(); }
    void cleanup() { endDay(); }

    // 40 then 60 on a voucher of 100: paid and owed move together, each settlement writes its
    // journal row and its payment record, and the status lists follow.
    void partialPayments_data() { addKinds(); }
    void partialPayments()
    {
        QFETCH(const SettlementKind*, kind);
        Office t(*kind);
        QVERIFY(t.open());
        // Rq1, the start of the period, is already filled in when the screen opens.
        QCOMPARE(t.screen.text(S::Rq1), QStringLiteral("2024-03-05"));
        QVERIFY(
            t.voucher(QStringLiteral("X1"), QStringLiteral("2024-03-05"), QStringLiteral("昆明惠民食品批发部"), 100));
        t.screen.setText(S::Lx, kind->openStatus);
        QVERIFY(t.screen.search());
        QCOMPARE(t.listed(), QStringList{QStringLiteral("X1")});
        // After a search the amount field offers the selected voucher's owed amount, here the full
        // 100.
        QCOMPARE(t.screen.text(S::Fkje), QStringLiteral("100"));
        // Only a header was written, so the selected voucher has no lines to show.
        QCOMPARE(t.screen.voucherLines().count(), 0);

        QVERIFY(t.settle(QStringLiteral("40")));
        QCOMPARE(t.ui.confirmTexts.last(), QStringLiteral("确实要结算该单据吗?"));
        QCOMPARE(t.ui.lastText(), QStringLiteral("结算成功"));
        QCOMPARE(t.header(QStringLiteral("hkje"), QStringLiteral("X1")), 40.0);
        QCOMPARE(t.header(QStringLiteral("qkje"), QStringLiteral("X1")), 60.0);
        // The list was searched again: still open, the amount field offers the rest.
        QCOMPARE(t.listed(), QStringList{QStringLiteral("X1")});
        // 100 owed less the 40 paid leaves 60, which is now offered.
        QCOMPARE(t.screen.text(S::Fkje), QStringLiteral("60"));

        QVERIFY(t.settle(QStringLiteral("60")));
        QCOMPARE(t.header(QStringLiteral("hkje"), QStringLiteral("X1")), 100.0);
        QCOMPARE(t.header(QStringLiteral("qkje"), QStringLiteral("X1")), 0.0);
        // Once qkje reaches 0 the voucher leaves the open status list and shows under the settled
        // status.
        QCOMPARE(t.listed(), QStringList());
        t.screen.setText(S::Lx, kind->settledStatus);
        QVERIFY(t.screen.search());
        QCOMPARE(t.listed(), QStringList{QStringLiteral("X1")});

        // Compares addresses, so this relies on payables() returning the same object on every
        // call.
        const bool pay = kind == &SettlementKind::payables();
        QCOMPARE(t.shop.count(QStringLiteral("xjls")), 2);
        QCOMPARE(t.shop.scalar(QStringLiteral("select neirong from xjls")).toString(),
                 pay ? QStringLiteral("入库应付款") : QStringLiteral("退货应收款"));
        // The journal holds just the two rows of this test, so the last balance is their sum: -40
        // then -100 for payables, +100 for receivables.
        QCOMPARE(t.value(QStringLiteral("select ye from xjls order by rowid desc limit 1")), pay ? -100.0 : 100.0);
        QCOMPARE(t.value(QStringLiteral("select sum(jiaje) from xjls")), pay ? 0.0 : 100.0);
        QCOMPARE(t.value(QStringLiteral("select sum(jianje) from xjls")), pay ? -100.0 : 0.0);
        QCOMPARE(t.shop.scalar(QStringLiteral("select shuoming from xjls")).toString(),
                 (pay ? QStringLiteral("付") : QStringLiteral("收退货")) + QStringLiteral("昆明惠民食品批发部"));
        QCOMPARE(t.shop.scalar(QStringLiteral("select czy from xjls")).toString(), QStringLiteral("库管老李"));
        QCOMPARE(t.shop.scalar(QStringLiteral("select sj from xjls")).toString(),
                 QStringLiteral("2024-03-05 14:05:09"));
        QCOMPARE(t.shop.count(kind->paymentTable), 2);
        QCOMPARE(t.value(QStringLiteral("select sum(jine) from %1").arg(kind->paymentTable)), 100.0);
        // Each kind writes only to its own payment table: payables to jine, receivables to jine2.
        QCOMPARE(t.shop.count(pay ? QStringLiteral("jine2") : QStringLiteral("jine")), 0);
    }

    // A voucher of 100 saved with discount 0.9 owes 90: paying 90 settles it.
    void discountedVoucher()
    {
        // This voucher is made through the goods voucher screen, not voucher(), so that screen's
        // own saving of the discount is what gets settled.
        Desk desk(GoodsKind::stockIn());
        QVERIFY(desk.open());
        QVERIFY(addProduct(desk.shop, QStringLiteral("8001"), QStringLiteral("整箱货"), 10.0, 15.0, 0));
        desk.voucher->newVoucher();
        desk.voucher->setText(GoodsVoucher::Zhekou, QStringLiteral("0.9"));
        QVERIFY(desk.enter(QStringLiteral("8001"), QStringLiteral("10")));
        QVERIFY(desk.save());

        ScriptedUi ui;
        Settlement screen(SettlementKind::payables(), ui);
        QVERIFY(screen.create());
        QVERIFY(screen.search());
        // Ten units at discount 0.9 owe 90, and the screen offers that.
        QCOMPARE(screen.text(S::Fkje), QStringLiteral("90"));
        screen.setText(S::Fkje, QStringLiteral("100"));
        ui.confirms << true;
        QVERIFY(!screen.settle());
        // The refusal names the owed amount with two decimals even though the field offered "90".
        QCOMPARE(ui.lastText(), QStringLiteral("结算金额“100”不正确，应大于0且不超过欠款金额90.00"));
        screen.setText(S::Fkje, QStringLiteral("90"));
        QVERIFY(screen.settle());
        QCOMPARE(desk.value(QStringLiteral("select hkje from jinhuodan")), 90.0);
        QCOMPARE(desk.value(QStringLiteral("select qkje from jinhuodan")), 0.0);
        screen.setText(S::Lx, QStringLiteral("已付"));
        QVERIFY(screen.search());
        QCOMPARE(screen.vouchers().count(), 1);
        screen.setText(S::Lx, QStringLiteral("未付"));
        QVERIFY(screen.search());
        QCOMPARE(screen.vouchers().count(), 0);
    }

    // The amount field offers what the voucher owes as saved, fractions of a cent included
    // (quantities by weight, discounts); that amount settles the voucher in full.
    void offeredAmountSettles_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("offered");
        // 1.16 times 0.9 is 1.044. The field offers all three decimals instead of rounding to
        // cents, and the next row does the same for 1.035.
        QTest::newRow("1.16 at 0.9: 1.044, rounds down") << 1.16 << 0.9 << QStringLiteral("1.044");
        QTest::newRow("1.15 at 0.9: 1.035, rounds up") << 1.15 << 0.9 << QStringLiteral("1.035");
        // The binary product of 10.05 and 0.9 is not exactly 9.045, yet the field reads "9.045"
        // and settling with that text must bring qkje to exactly 0.
        QTest::newRow("10.05 at 0.9: 9.045 plus a binary rest") << 10.05 << 0.9 << QStringLiteral("9.045");
        QTest::newRow("3.333 at 1") << 3.333 << 1.0 << QStringLiteral("3.333");
    }
    void offeredAmountSettles()
    {
        QFETCH(double, total);
        QFETCH(double, discount);
        QFETCH(QString, offered);
        Office t(SettlementKind::payables());
        QVERIFY(t.open());
        QVERIFY(t.voucher(QStringLiteral("A1"), QStringLiteral("2024-03-05"), QStringLiteral("甲"), total, discount));
        QVERIFY(t.screen.search());
        QCOMPARE(t.screen.text(S::Fkje), offered);
        t.ui.confirms << true;
        // The refusal text is printed if settle() fails.
        QVERIFY2(t.screen.settle(), qPrintable(t.ui.lastText()));
        QCOMPARE(t.header(QStringLiteral("qkje"), QStringLiteral("A1")), 0.0);
        QCOMPARE(t.header(QStringLiteral("hkje"), QStringLiteral("A1")), offered.toDouble());
        t.screen.setText(S::Lx, QStringLiteral("已付"));
        QVERIFY(t.screen.search());
        QCOMPARE(t.listed(), QStringList{QStringLiteral("A1")});
    }

    // A return saved by the return voucher screen owes what the supplier pays back: it shows
    // under "未收" with that amount, and the refund goes into jine2 and raises the journal.
    void savedReturn()
    {
        Desk desk(GoodsKind::supplierReturn());
        QVERIFY(desk.open());
        desk.voucher->newVoucher();
        // Ten units at 1.6 come to 16, which the receivable offers.
        QVERIFY(desk.enter(QStringLiteral("1001"), QStringLiteral("10"))); // 1.6 each
        QVERIFY(desk.save(QStringLiteral("云南日化用品配送中心")));

        ScriptedUi ui;
        Settlement screen(SettlementKind::receivables(), ui);
        QVERIFY(screen.create());
        screen.setText(S::Lx, QStringLiteral("未收"));
        QVERIFY(screen.search());
        QCOMPARE(screen.vouchers().count(), 1);
        QCOMPARE(screen.text(S::Fkje), QStringLiteral("16"));
        QCOMPARE(screen.voucherLines().count(), 1);
        QCOMPARE(screen.voucherLines().text(0, QStringLiteral("spbh")), QStringLiteral("1001"));
        ui.confirms << true;
        QVERIFY(screen.settle());
        // For receivables the header table is jinhuodanth and the refund goes to jine2; the
        // journal balance rises by 16.
        QCOMPARE(desk.value(QStringLiteral("select qkje from jinhuodanth")), 0.0);
        QCOMPARE(desk.value(QStringLiteral("select jine from jine2")), 16.0);
        QCOMPARE(desk.value(QStringLiteral("select ye from xjls")), 16.0);
        QCOMPARE(desk.shop.scalar(QStringLiteral("select shuoming from xjls")).toString(),
                 QStringLiteral("收退货云南日化用品配送中心"));
    }

    // The search: period bounds included, the supplier and number filters trimmed, the status.
    void search_data()
    {
        QTest::addColumn<QString>("gys");
        QTest::addColumn<QString>("rkd");
        QTest::addColumn<QString>("lx");
        QTest::addColumn<QStringList>("listed");
        const QString a = QStringLiteral("甲供应商");
        QTest::newRow("everything of the period")
            << QString() << QString() << QString()
            << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"), QStringLiteral("C1")};
        QTest::newRow("supplier, blanks trimmed") << QStringLiteral(" 甲供应商 ") << QString() << QString()
                                                  << QStringList{QStringLiteral("A1"), QStringLiteral("A2")};
        QTest::newRow("number") << QString() << QStringLiteral(" A2") << QString() << QStringList{QStringLiteral("A2")};
        // C1 has no owed amount, so it matches neither 未付 nor 已付. It only shows when the status is
        // empty, 全部 or not an item.
        QTest::newRow("unpaid") << QString() << QString() << QStringLiteral("未付")
                                << QStringList{QStringLiteral("A1"), QStringLiteral("B1")};
        QTest::newRow("paid") << QString() << QString() << QStringLiteral("已付") << QStringList{QStringLiteral("A2")};
        QTest::newRow("all") << QString() << QString() << QStringLiteral("全部")
                             << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"),
                                            QStringLiteral("C1")};
        // A status that is not an item filters nothing, the same as an empty one.
        QTest::newRow("a status typed that is not an item")
            << QString() << QString() << QStringLiteral("未")
            << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"), QStringLiteral("C1")};
        // Unlike an empty supplier field, one that holds only blanks lists nothing.
        QTest::newRow("blank supplier matches nobody")
            << QStringLiteral("  ") << QString() << QString() << QStringList();
    }
    void search()
    {
        QFETCH(QString, gys);
        QFETCH(QString, rkd);
        QFETCH(QString, lx);
        QFETCH(QStringList, listed);
        Office t(SettlementKind::payables());
        QVERIFY(t.open());
        QVERIFY(t.voucher(QStringLiteral("A0"), QStringLiteral("2024-02-29"), QStringLiteral("甲供应商"), 10));
        QVERIFY(t.voucher(QStringLiteral("A1"), QStringLiteral("2024-03-01"), QStringLiteral("甲供应商"), 10));
        QVERIFY(t.voucher(QStringLiteral("A2"), QStringLiteral("2024-03-03"), QStringLiteral("甲供应商"), 20));
        QVERIFY(t.voucher(QStringLiteral("B1"), QStringLiteral("2024-03-05"), QStringLiteral("乙供应商"), 30));
        QVERIFY(t.voucher(QStringLiteral("B2"), QStringLiteral("2024-03-06"), QStringLiteral("乙供应商"), 30));
        // A2 is made fully paid, so it is the only voucher under 已付.
        QVERIFY(t.shop.exec(QStringLiteral("update jinhuodan set hkje=20,qkje=0 where djbh='A2'")));
        // A voucher without an owed amount (as older returns were saved) shows without a status only.
        QVERIFY(t.voucher(QStringLiteral("C1"), QStringLiteral("2024-03-05"), QStringLiteral("丙供应商"), 40));
        QVERIFY(t.shop.exec(QStringLiteral("update jinhuodan set hkje=null,qkje=null where djbh='C1'")));
        t.screen.setText(S::Rq1, QStringLiteral("2024-03-01"));
        t.screen.setText(S::Gys, gys);
        t.screen.setText(S::Rkd, rkd);
        t.screen.setText(S::Lx, lx);
        QVERIFY(t.screen.search());
        QCOMPARE(t.listed(), listed);
        // After a search the first row is selected, or none (-1) when the list is empty. The
        // amount field then mirrors that row's qkje text or stays empty.
        QCOMPARE(t.screen.currentRow(), listed.isEmpty() ? -1 : 0);
        QCOMPARE(t.screen.text(S::Fkje),
                 listed.isEmpty() ? QString() : t.screen.vouchers().text(0, QStringLiteral("qkje")));
    }

    // Moving in the list refills the amount with the selected voucher's owed amount.
    void navigation()
    {
        Office t(SettlementKind::payables());
        QVERIFY(t.open());
        QVERIFY(t.voucher(QStringLiteral("A1"), QStringLiteral("2024-03-05"), QStringLiteral("甲"), 10));
        QVERIFY(t.voucher(QStringLiteral("A2"), QStringLiteral("2024-03-05"), QStringLiteral("甲"), 20));
        QVERIFY(t.voucher(QStringLiteral("A3"), QStringLiteral("2024-03-05"), QStringLiteral("甲"), 30));
        QVERIFY(t.screen.search());
        t.screen.last();
        QCOMPARE(t.screen.text(S::Fkje), QStringLiteral("30"));
        // next() on the last row stays on it.
        t.screen.next();
        QCOMPARE(t.screen.currentRow(), 2);
        t.screen.prior();
        QCOMPARE(t.screen.text(S::Fkje), QStringLiteral("20"));
        t.screen.first();
        QCOMPARE(t.screen.text(S::Fkje), QStringLiteral("10"));
        t.screen.setText(S::Fkje, QStringLiteral("5"));
        // The settlement applies to the row made current here, A2 (20 owed), and leaves A1
        // untouched.
        t.screen.setCurrentRow(1);
        QVERIFY(t.settle(QStringLiteral("5")));
        QCOMPARE(t.header(QStringLiteral("qkje"), QStringLiteral("A2")), 15.0);
        QCOMPARE(t.header(QStringLiteral("qkje"), QStringLiteral("A1")), 10.0);
    }

    // An amount that is not a number, not above 0 or above what is owed is refused with the owed
    // amount named; so is a settlement with nothing selected. Nothing is written.
    void refusals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // Every refusal names the same owed amount, 60.00, because the voucher is set to hkje 40
        // and qkje 60.
        const QString rule = QStringLiteral("结算金额“%1”不正确，应大于0且不超过欠款金额60.00");
        QTest::newRow("empty") << QString() << rule.arg(QString());
        QTest::newRow("not a number") << QStringLiteral("六十") << rule.arg(QStringLiteral("六十"));
        QTest::newRow("zero") << QStringLiteral("0") << rule.arg(QStringLiteral("0"));
        QTest::newRow("negative") << QStringLiteral("-5") << rule.arg(QStringLiteral("-5"));
        QTest::newRow("more than owed") << QStringLiteral("60.01") << rule.arg(QStringLiteral("60.01"));
        // "inf" parses to an infinite number and is refused like the others.
        QTest::newRow("not finite") << QStringLiteral("inf") << rule.arg(QStringLiteral("inf"));
    }
    void refusals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        Office t(SettlementKind::payables());
        QVERIFY(t.open());
        QVERIFY(t.voucher(QStringLiteral("A1"), QStringLiteral("2024-03-05"), QStringLiteral("甲"), 100));
        QVERIFY(t.shop.exec(QStringLiteral("update jinhuodan set hkje=40,qkje=60")));
        QVERIFY(t.screen.search());
        t.screen.setText(S::Fkje, amount);
        QVERIFY(!t.screen.settle());
        // Exactly one message is shown, focus goes back to the amount field, and no confirmation
        // is asked, so validation comes before the question.
        QCOMPARE(t.ui.texts(), QStringList{message});
        QCOMPARE(t.screen.focusField(), S::Fkje);
        QVERIFY(t.ui.confirmTexts.isEmpty());
        QCOMPARE(t.header(QStringLiteral("hkje"), QStringLiteral("A1")), 40.0);
        QCOMPARE(t.shop.count(QStringLiteral("xjls")), 0);
        QCOMPARE(t.shop.count(QStringLiteral("jine")), 0);
    }

    void nothingToSettle()
    {
        Office t(SettlementKind::receivables());
        QVERIFY(t.open());
        t.screen.setText(S::Fkje, QStringLiteral("10"));
        // Settling before any search is refused, because no voucher is selected.
        QVERIFY(!t.screen.settle());
        QCOMPARE(t.ui.lastText(), QStringLiteral("请先查询并选中要结算的单据"));

        // Settled already, or cancelled at the question: nothing written.
        QVERIFY(t.voucher(QStringLiteral("T1"), QStringLiteral("2024-03-05"), QStringLiteral("甲"), 10));
        QVERIFY(t.screen.search());
        // A false answer to the confirmation cancels the settlement, and qkje stays at 10.
        t.ui.confirms << false;
        t.screen.setText(S::Fkje, QStringLiteral("10"));
        QVERIFY(!t.screen.settle());
        QCOMPARE(t.header(QStringLiteral("qkje"), QStringLiteral("T1")), 10.0);
        QVERIFY(t.settle(QStringLiteral("10")));
        // T1 stays listed because no status filter is set, and settling it again is refused
        // because it owes 0.00.
        t.screen.setText(S::Fkje, QStringLiteral("10"));
        QVERIFY(!t.screen.settle());
        QCOMPARE(t.ui.lastText(), QStringLiteral("单据“T1”已经结清，欠款金额为0.00"));
        QCOMPARE(t.shop.count(QStringLiteral("jine2")), 1);
    }

    // A failure in the payment record undoes the voucher update and the journal row.
    void settlementIsOneTransaction()
    {
        Office t(SettlementKind::payables());
        QVERIFY(t.open());
        QVERIFY(t.voucher(QStringLiteral("A1"), QStringLiteral("2024-03-05"), QStringLiteral("甲"), 100));
        // Makes inserts into jine, the payables payment table, fail with the given text. The
        // voucher update and the journal row come before that insert and must be undone.
        QVERIFY(t.shop.failWrites(QStringLiteral("closed"), QStringLiteral("insert"), QStringLiteral("jine"), QString(),
                                  QStringLiteral("账期已结")));
        QVERIFY(t.screen.search());
        QVERIFY(!t.settle(QStringLiteral("30")));
        // The failure is shown as an error carrying the database's text, and no payment, paid
        // amount or journal row remains.
        QCOMPARE(t.ui.shown.last().kind, QStringLiteral("error"));
        QVERIFY(t.ui.lastText().contains(QStringLiteral("账期已结")));
        QCOMPARE(t.header(QStringLiteral("qkje"), QStringLiteral("A1")), 100.0);
        QCOMPARE(t.header(QStringLiteral("hkje"), QStringLiteral("A1")), 0.0);
        QCOMPARE(t.shop.count(QStringLiteral("xjls")), 0);
    }

    void supplierPicker_data() { addKinds(); }
    void supplierPicker()
    {
        QFETCH(const SettlementKind*, kind);
        Office t(*kind);
        QVERIFY(t.open());
        // Two queued answers for two pickSupplier() calls. The second answer leaves the field as
        // it was.
        t.ui.pickAnswers << QStringList{QStringLiteral("昆明惠民食品批发部")} << QStringList{QStringLiteral("~")};
        t.screen.pickSupplier();
        // Each kind opens its own supplier picker form, named in the kind.
        QCOMPARE(t.ui.pickers.last().formName, kind->supplierPicker);
        QCOMPARE(t.screen.text(S::Gys), QStringLiteral("昆明惠民食品批发部"));
        t.screen.pickSupplier();
        QCOMPARE(t.screen.text(S::Gys), QStringLiteral("昆明惠民食品批发部"));
    }
};

QTEST_GUILESS_MAIN(SettlementTest)
#include "tst_settlement.moc"
