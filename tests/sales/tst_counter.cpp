#include "SalesFixture.h"

#include "sales/ScaleCode.h"

#include <QTest>

using namespace SalesFixture;

// The counter as a cashier works it: blank entries, the quantity key, scale codes, the
// discount typed with F12, return amounts, the cashier on a recalled voucher's receipt, and
// which product the quantity and price fields act on.
class CounterTest : public QObject {
    Q_OBJECT

    using V = SalesVoucher;

    // A counter with the products these tests sell: apples by weight (product 88801 at 12.50),
    // a product named "555" with an empty pinyin code and barcode, one with no stock, and one
    // whose own barcode looks like a scale code.
    struct Till : Counter {
        explicit Till(const SaleKind& k = SaleKind::sale()) : Counter(k)
        {
            ok = addProduct(shop, QStringLiteral("88801"), QStringLiteral("红富士苹果"), 12.5, 11.0,
                            QStringLiteral("hfspg"), QStringLiteral("6900000888014"), 100) &&
                 addProduct(shop, QStringLiteral("555"), QStringLiteral("555"), 3.0, 3.0, QString(), QString(), 50) &&
                 shop.exec(QStringLiteral("update spinfo set pinma='',tiaoma='' where spbh='555'")) &&
                 addProduct(shop, QStringLiteral("70001"), QStringLiteral("卖完的饼干"), 4.0, 4.0,
                            QStringLiteral("mwdbg"), QStringLiteral("6900000700019"), 0) &&
                 addProduct(shop, QStringLiteral("70002"), QStringLiteral("店内称重盒"), 9.9, 9.9,
                            QStringLiteral("dncz"), QStringLiteral("2288801018754"), 10) &&
                 addProduct(shop, QStringLiteral("123456"), QStringLiteral("散装大米"), 6.0, 6.0,
                            QStringLiteral("szdm"), QString(), 500);
        }
        bool ok = false;

        // The lines under the screen's current number: product, quantity, price, amount.
        QStringList voucherLines()
        {
            Query q(shop.db());
            q.setSql(QStringLiteral("select spbh,sl,sale1,jine from %1 where djbh=:DJBH order by rowid")
                         .arg(kind.lineTable));
            q.bind(QStringLiteral("DJBH"), voucher->text(V::Djbh));
            QStringList out;
            if (!q.open())
                return {q.lastError()};
            for (bool more = q.first(); more; more = q.next())
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(q.text(QStringLiteral("spbh")), q.text(QStringLiteral("sl")),
                                q.text(QStringLiteral("sale1")), q.text(QStringLiteral("jine")));
            return out;
        }
    };

private Q_SLOTS:
    void init() { startDay(); }
    void cleanup() { endDay(); }

    // A blank entry finds nothing on the sales and the return screen: no product with an empty
    // pinyin code or barcode is sold by three spaces.
    void blankEntryFindsNothing_data()
    {
        QTest::addColumn<bool>("returns");
        QTest::addColumn<QString>("entry");
        QTest::newRow("sale, three spaces") << false << QStringLiteral("   ");
        QTest::newRow("sale, tab") << false << QStringLiteral("\t");
        QTest::newRow("return, three spaces") << true << QStringLiteral("   ");
    }
    void blankEntryFindsNothing()
    {
        QFETCH(bool, returns);
        QFETCH(QString, entry);
        Till t(returns ? SaleKind::salesReturn() : SaleKind::sale());
        QVERIFY(t.ok);
        QVERIFY(t.voucher->create());
        QVERIFY(!t.scan(entry));
        QCOMPARE(t.ui.lastText(), QStringLiteral("查无此商品，请重新输入"));
        QCOMPARE(t.lines(), 0);
        QVERIFY(!t.voucher->hasCurrentProduct());
        // Enter in the price field afterwards has nothing to add either.
        t.voucher->enterPressed(V::Shoujia);
        QCOMPARE(t.lines(), 0);
    }

    // "3*code" sells 3 of the product in one line; a bad quantity is named and nothing written.
    void quantityKey_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("line");    // empty: refused
        QTest::addColumn<QString>("message"); // when refused
        QTest::newRow("barcode") << QStringLiteral("3*6900000888014") << QStringLiteral("88801 3 12.5 37.5")
                                 << QString();
        QTest::newRow("number, fraction")
            << QStringLiteral("2.5*123456") << QStringLiteral("123456 2.5 6 15") << QString();
        QTest::newRow("pinyin") << QStringLiteral("6*szdm") << QStringLiteral("123456 6 6 36") << QString();
        QTest::newRow("blanks around") << QStringLiteral(" 2 * 88801 ") << QStringLiteral("88801 2 12.5 25")
                                       << QString();
        QTest::newRow("zero") << QStringLiteral("0*88801") << QString()
                              << QStringLiteral("数量“0”不对：数量必须大于0，最多9999，请重新输入");
        QTest::newRow("negative") << QStringLiteral("-3*88801") << QString()
                                  << QStringLiteral("数量“-3”不对：数量必须大于0，最多9999，请重新输入");
        QTest::newRow("too many") << QStringLiteral("10000*88801") << QString()
                                  << QStringLiteral("数量“10000”不对：数量必须大于0，最多9999，请重新输入");
        QTest::newRow("not a number") << QStringLiteral("x*88801") << QString()
                                      << QStringLiteral("数量“x”不对：数量必须大于0，最多9999，请重新输入");
        QTest::newRow("infinite") << QStringLiteral("inf*88801") << QString()
                                  << QStringLiteral("数量“inf”不对：数量必须大于0，最多9999，请重新输入");
        QTest::newRow("no code") << QStringLiteral("3*") << QString() << QStringLiteral("请在“3*”后输入或扫描商品编码");
        QTest::newRow("unknown code") << QStringLiteral("3*99999") << QString()
                                      << QStringLiteral("查无此商品，请重新输入");
        QTest::newRow("no stock") << QStringLiteral("3*70001") << QString() << QStringLiteral("该商品库存为零不能销售");
    }
    void quantityKey()
    {
        QFETCH(QString, entry);
        QFETCH(QString, line);
        QFETCH(QString, message);
        Till t;
        QVERIFY(t.ok);
        QVERIFY(t.shop.exec(QStringLiteral("update xtsz set ku=0")));
        QVERIFY(t.voucher->create());
        const bool added = t.scan(entry);
        if (line.isEmpty()) {
            QVERIFY(!added);
            QCOMPARE(t.ui.lastText(), message);
            QCOMPARE(t.lines(), 0);
            QVERIFY(!t.voucher->hasCurrentProduct());
        } else {
            QVERIFY2(added, qPrintable(t.ui.texts().join(QLatin1Char('|'))));
            QCOMPARE(t.voucher->text(V::Sl), QString());
            QCOMPARE(t.voucherLines(), QStringList{line});
            QVERIFY(t.ui.shown.isEmpty());
        }
    }

    // A return takes the quantity key too.
    void quantityKeyOnReturn()
    {
        Till t(SaleKind::salesReturn());
        QVERIFY(t.ok);
        QVERIFY(t.voucher->create());
        QVERIFY(t.scan(QStringLiteral("2*88801")));
        QCOMPARE(t.voucherLines(), QStringList{QStringLiteral("88801 2 12.5 25")});
    }

    void checkDigit()
    {
        QCOMPARE(ScaleCode::checkDigit(QStringLiteral("228880101875")), 4);
        QCOMPARE(ScaleCode::checkDigit(QStringLiteral("690123456789")), 2);
        QCOMPARE(ScaleCode::checkDigit(QStringLiteral("200000000000")), 8);
    }

    // Scale codes in each layout the settings offer.
    void scaleCodes_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("weight");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("line");    // empty: refused
        QTest::addColumn<QString>("message"); // when refused
        const QString amount = QStringLiteral("2");
        // 22 88801 01875 4: product 88801, 18.75 at 12.50 → 1.5.
        QTest::newRow("amount in fen") << amount << 5 << false << QStringLiteral("2288801018754")
                                       << QStringLiteral("88801 1.5 12.5 18.75") << QString();
        // 21 88801 00100 ?: 1.00 at 12.50 → 0.08 (to three decimals), the amount as printed.
        QTest::newRow("amount, quantity rounded")
            << amount << 5 << false << barcodeOf("218880100100") << QStringLiteral("88801 0.08 12.5 1") << QString();
        QTest::newRow("exact flag 22") << QStringLiteral("22") << 5 << false << QStringLiteral("2288801018754")
                                       << QStringLiteral("88801 1.5 12.5 18.75") << QString();
        QTest::newRow("exact flag, other pair") << QStringLiteral("22") << 5 << false << barcodeOf("218880101875")
                                                << QString() << QStringLiteral("查无此商品，请重新输入");
        // 20 88801 00750 ?: 750 g at 12.50 → 9.375, to the fen 9.38.
        QTest::newRow("weight in grams") << amount << 5 << true << barcodeOf("208880100750")
                                         << QStringLiteral("88801 0.75 12.5 9.38") << QString();
        // 20 123456 1500 ?: six digits of product number, 1.5 kg of rice at 6.00.
        QTest::newRow("six digits, weight")
            << amount << 6 << true << barcodeOf("201234561500") << QStringLiteral("123456 1.5 6 9") << QString();
        QTest::newRow("wrong check digit") << amount << 5 << false << QStringLiteral("2288801018755") << QString()
                                           << QStringLiteral("称重条码“2288801018755”的校验位不对，请重新扫描或输入");
        QTest::newRow("unknown product")
            << amount << 5 << false << barcodeOf("229999901875") << QString()
            << QStringLiteral("称重条码“%1”中的商品编号“99999”查无此商品，请重新输入").arg(barcodeOf("229999901875"));
        QTest::newRow("not a 2 flag") << amount << 5 << false << barcodeOf("698880101875") << QString()
                                      << QStringLiteral("查无此商品，请重新输入");
        QTest::newRow("twelve digits") << amount << 5 << false << QStringLiteral("228880101875") << QString()
                                       << QStringLiteral("查无此商品，请重新输入");
        QTest::newRow("quantity key with scale code")
            << amount << 5 << false << QStringLiteral("2*2288801018754") << QString()
            << QStringLiteral("称重条码“2288801018754”已含金额，不能再加数量，请重新输入");
    }
    void scaleCodes()
    {
        QFETCH(QString, flag);
        QFETCH(int, digits);
        QFETCH(bool, weight);
        QFETCH(QString, code);
        QFETCH(QString, line);
        QFETCH(QString, message);
        Till t;
        QVERIFY(t.ok);
        // The shop's own box sells as itself: take its barcode away for these rows.
        QVERIFY(t.shop.exec(QStringLiteral("update spinfo set tiaoma=null where spbh='70002'")));
        QVERIFY(t.shop.exec(
            QStringLiteral("update xtsz set czbz=:F,czws=:D,czlx=:W"),
            {{QStringLiteral("F"), flag}, {QStringLiteral("D"), digits}, {QStringLiteral("W"), weight ? 1 : 0}}));
        QVERIFY(t.voucher->create());
        const bool added = t.scan(code);
        if (line.isEmpty()) {
            QVERIFY(!added);
            QCOMPARE(t.ui.lastText(), message);
            QCOMPARE(t.lines(), 0);
        } else {
            QVERIFY2(added, qPrintable(t.ui.texts().join(QLatin1Char('|'))));
            QCOMPARE(t.voucherLines(), QStringList{line});
        }
    }

    // A member pays the scale's amount (the retail price), and the product's own barcode wins
    // over the scale reading; returns read scale codes too.
    void scaleCodeMemberOwnBarcodeAndReturn()
    {
        {
            Till t;
            QVERIFY(t.ok);
            // Out of the box (no layout stored) the default layout reads.
            QVERIFY(t.shop.exec(QStringLiteral("update xtsz set czbz=null,czws=null,czlx=null")));
            QVERIFY(t.voucher->create());
            QVERIFY(t.shop.exec(QStringLiteral("insert into hyinfo(hykh,hyxm,ljje,ljjf) values('8801','会员',0,0)")));
            t.ui.promptAnswers.enqueue(QStringLiteral("8801"));
            t.voucher->findMember();
            QCOMPARE(t.voucher->text(V::Kh), QStringLiteral("会员"));
            // Its own barcode: the box, one unit at 9.9.
            QVERIFY(t.scan(QStringLiteral("2288801018754")));
            QVERIFY(t.shop.exec(QStringLiteral("update spinfo set tiaoma=null where spbh='70002'")));
            QVERIFY(t.scan(QStringLiteral("2288801018754")));
            QCOMPARE(t.voucherLines(),
                     (QStringList{QStringLiteral("70002 1 9.9 9.9"), QStringLiteral("88801 1.5 12.5 18.75")}));
        }
        {
            Till t(SaleKind::salesReturn());
            QVERIFY(t.ok);
            QVERIFY(t.shop.exec(QStringLiteral("update spinfo set tiaoma=null where spbh='70002'")));
            QVERIFY(t.voucher->create());
            QVERIFY(t.scan(QStringLiteral("2288801018754")));
            QCOMPARE(t.voucherLines(), QStringList{QStringLiteral("88801 1.5 12.5 18.75")});
        }
    }

    // F12, 5, Enter: the discount is refused where it is typed; a voucher that still holds a
    // discount out of range is never posted.
    void discountChecked_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("5") << QStringLiteral("5") << false;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("negative") << QStringLiteral("-0.5") << false;
        QTest::newRow("text") << QStringLiteral("abc") << false;
        QTest::newRow("1.01") << QStringLiteral("1.01") << false;
        QTest::newRow("0.9") << QStringLiteral("0.9") << true;
        QTest::newRow("1") << QStringLiteral("1") << true;
    }
    void discountChecked()
    {
        QFETCH(QString, discount);
        QFETCH(bool, allowed);
        Till t;
        QVERIFY(t.ok);
        QVERIFY(t.voucher->create());
        QVERIFY(t.scan(QStringLiteral("88801")));
        t.voucher->editDiscount();
        t.voucher->setText(V::Zhekou, discount);
        t.voucher->enterPressed(V::Zhekou);
        if (allowed) {
            QVERIFY(t.ui.shown.isEmpty());
            QCOMPARE(t.voucher->focusField(), V::Spmc);
            return;
        }
        QVERIFY(t.ui.lastText().startsWith(QStringLiteral("折扣“%1”不对").arg(discount)));
        QCOMPARE(t.voucher->focusField(), V::Zhekou);
        // PgDn with the discount still there: nothing is posted.
        const double box = t.box();
        QVERIFY(!t.pay(QStringLiteral("100")).posted);
        QCOMPARE(t.shop.count(QStringLiteral("xiaoshoud")), 0);
        QCOMPARE(t.box(), box);
    }

    // The checkout itself refuses a handover whose discount is out of range.
    void checkoutRefusesDiscount()
    {
        Till t;
        QVERIFY(t.ok);
        QVERIFY(t.voucher->create());
        QVERIFY(t.scan(QStringLiteral("88801")));
        SaleHandover h = t.voucher->handover();
        h.discount = QStringLiteral("5");
        Checkout c(SaleKind::sale(), h, t.ui);
        QVERIFY(c.create());
        c.setText(Checkout::Sk, QStringLiteral("100"));
        c.enterPressed(Checkout::Sk);
        QVERIFY(!c.postSale());
        QCOMPARE(t.ui.lastText(), QStringLiteral("折扣“5”不对：折扣必须大于0，最多为1，请返回按F12修改折扣"));
        QCOMPARE(t.shop.count(QStringLiteral("xiaoshoud")), 0);
    }

    // A return never acts as a sale: quantities above 0 up to 9999, a payout of 0 or more.
    void returnAmounts_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("payout");
        QTest::addColumn<QString>("message"); // empty: posted
        QTest::newRow("minus three") << QStringLiteral("-3") << QStringLiteral("0")
                                     << QStringLiteral("数量“-3”不对：数量必须大于0，最多9999，请重新输入");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0")
                              << QStringLiteral("数量“0”不对：数量必须大于0，最多9999，请重新输入");
        QTest::newRow("too many") << QStringLiteral("10000") << QStringLiteral("0")
                                  << QStringLiteral("数量“10000”不对：数量必须大于0，最多9999，请重新输入");
        QTest::newRow("negative payout") << QStringLiteral("2") << QStringLiteral("-5")
                                         << QStringLiteral(
                                                "付款金额“-5”不对：付款金额必须在0到99999999.99之间，请重新输入");
        QTest::newRow("two back") << QStringLiteral("2") << QStringLiteral("25") << QString();
    }
    void returnAmounts()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, payout);
        QFETCH(QString, message);
        Till t(SaleKind::salesReturn());
        QVERIFY(t.ok);
        QVERIFY(t.voucher->create());
        const double box = t.box();
        if (payout.startsWith(QLatin1Char('-'))) {
            QVERIFY(t.scan(QStringLiteral("2*88801")));
            QVERIFY(!t.pay(payout).posted);
            QCOMPARE(t.ui.lastText(), message);
            QCOMPARE(t.shop.count(QStringLiteral("xiaoshoudth")), 0);
            QCOMPARE(t.box(), box);
            QCOMPARE(t.stock(QStringLiteral("88801")), 100.0);
            return;
        }
        t.pick(QStringLiteral("88801"), QStringLiteral("红富士苹果"), quantity);
        if (!message.isEmpty()) {
            QCOMPARE(t.ui.lastText(), message);
            QCOMPARE(t.lines(), 0);
            return;
        }
        QVERIFY(t.pay(payout).posted);
        QCOMPARE(t.stock(QStringLiteral("88801")), 102.0);
        QCOMPARE(t.box(), box - 25);
    }

    // A voucher held by one cashier and paid by another names the one who took the money, on
    // the receipt and in the header.
    void recalledVoucherNamesThePayingCashier()
    {
        Till t;
        QVERIFY(t.ok);
        LoginUser::set(QStringLiteral("003"), QStringLiteral("收银员小李"));
        QVERIFY(t.voucher->create());
        QVERIFY(t.scan(QStringLiteral("88801")));
        const QString number = t.voucher->text(V::Djbh);
        QVERIFY(t.voucher->holdVoucher());

        LoginUser::set(QStringLiteral("002"), QStringLiteral("收银员小王"));
        SalesVoucher other(SaleKind::sale(), t.ui);
        QVERIFY(other.create());
        t.ui.pickAnswers.enqueue(QStringList{number});
        other.recallVoucher();
        QCOMPARE(other.text(V::Djbh), number);
        QVERIFY(SalesFixture::pay(other, SaleKind::sale(), t.ui, QStringLiteral("20")).posted);
        QVERIFY2(t.bill().contains(QStringLiteral("收银员:收银员小王")), qPrintable(t.bill()));
        QVERIFY(!t.bill().contains(QStringLiteral("小李")));
        QCOMPARE(t.shop.scalar(QStringLiteral("select xm from xiaoshoud where djbh='%1'").arg(number)).toString(),
                 QStringLiteral("收银员小王"));
    }

    // A refused code leaves no product behind: typing another code, a quantity, Enter, Enter
    // sells what the entry holds now (with its stock check), never the refused one.
    void refusedCodeLeavesNothing()
    {
        Till t;
        QVERIFY(t.ok);
        QVERIFY(t.shop.exec(QStringLiteral("update xtsz set ku=0")));
        QVERIFY(t.voucher->create());
        QVERIFY(!t.scan(QStringLiteral("70001")));
        QCOMPARE(t.ui.lastText(), QStringLiteral("该商品库存为零不能销售"));
        QVERIFY(!t.voucher->hasCurrentProduct());

        // Another code typed, then the quantity 2, Enter, Enter.
        t.voucher->setText(V::Spmc, QStringLiteral("88801"));
        t.voucher->setText(V::Sl, QStringLiteral("2"));
        t.voucher->enterPressed(V::Sl);
        t.voucher->enterPressed(V::Shoujia);
        QCOMPARE(t.voucherLines(), QStringList{QStringLiteral("88801 2 12.5 25")});

        // The refused product typed again the same way is refused again.
        t.ui.clear();
        t.voucher->setText(V::Spmc, QStringLiteral("70001"));
        t.voucher->setText(V::Sl, QStringLiteral("2"));
        t.voucher->enterPressed(V::Sl);
        QCOMPARE(t.ui.lastText(), QStringLiteral("该商品库存为零不能销售"));
        t.voucher->enterPressed(V::Shoujia);
        QCOMPARE(t.lines(), 1);
    }

    // Editing the entry forgets the product found or picked before it; with nothing chosen the
    // quantity and price fields say so.
    void editedEntryForgetsProduct()
    {
        Till t(SaleKind::salesReturn());
        QVERIFY(t.ok);
        QVERIFY(t.voucher->create());
        t.ui.pickAnswers.enqueue(QStringList{QStringLiteral("88801"), QStringLiteral("红富士苹果")});
        t.voucher->pickProduct();
        QVERIFY(t.voucher->hasCurrentProduct());
        t.voucher->setText(V::Spmc, QStringLiteral("红富士苹果"));
        QVERIFY(t.voucher->hasCurrentProduct());
        t.voucher->setText(V::Spmc, QStringLiteral("红富士"));
        QVERIFY(!t.voucher->hasCurrentProduct());
        t.voucher->setText(V::Spmc, QString());
        t.voucher->setText(V::Sl, QStringLiteral("2"));
        t.voucher->enterPressed(V::Sl);
        QVERIFY(t.ui.shown.isEmpty());
        QCOMPARE(t.voucher->focusField(), V::Shoujia);
        t.voucher->enterPressed(V::Shoujia);
        QCOMPARE(t.ui.lastText(), QStringLiteral("请先输入商品编码或用“…”选择商品"));
        QCOMPARE(t.lines(), 0);
    }

    // The picker's product passes the same stock check as a typed code.
    void pickedProductStockChecked()
    {
        Till t;
        QVERIFY(t.ok);
        QVERIFY(t.shop.exec(QStringLiteral("update xtsz set ku=0")));
        QVERIFY(t.voucher->create());
        t.pick(QStringLiteral("70001"), QStringLiteral("卖完的饼干"), QStringLiteral("2"));
        QVERIFY(t.ui.texts().contains(QStringLiteral("该商品库存为零不能销售")));
        QCOMPARE(t.lines(), 0);
        QCOMPARE(t.stock(QStringLiteral("70001")), 0.0);

        // With the check off in the settings, the picker sells it.
        QVERIFY(t.shop.exec(QStringLiteral("update xtsz set ku=1")));
        SalesVoucher open(SaleKind::sale(), t.ui);
        QVERIFY(open.create());
        t.ui.pickAnswers.enqueue(QStringList{QStringLiteral("70001"), QStringLiteral("卖完的饼干")});
        open.pickProduct();
        open.setText(V::Sl, QStringLiteral("2"));
        open.enterPressed(V::Sl);
        QVERIFY(open.addPickedProduct());
        QCOMPARE(t.lines(), 1);
    }
};

QTEST_GUILESS_MAIN(CounterTest)
#include "tst_counter.moc"
