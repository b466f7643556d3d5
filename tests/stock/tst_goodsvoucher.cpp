#include "StockFixture.h"
#include "core/PdfTools.h"

#include <QFileInfo>
#include <QTest>

using namespace StockFixture;

Q_DECLARE_METATYPE(const GoodsKind*)

// The three goods vouchers: numbers, lines, totals, saving with the stock, and the refusals
// that keep a voucher whole.
class GoodsVoucherTest : public QObject {
    Q_OBJECT

    using V = GoodsVoucher;

private Q_SLOTS:
    void init() { startDay(); }
    void cleanup() { endDay(); }

    // One voucher of each kind from start to finish: the number, a line at the master's price
    // (or a typed one where the price can be typed), the header, the stock, the next number.
    // What each kind must write is spelled out here, not read from the kind under test: the
    // stock after 10 of 1001 (120 in stock), what the header owes, and the supplier it keeps.
    void wholeVoucher_data()
    {
        QTest::addColumn<const GoodsKind*>("kind");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("lineTable");
        QTest::addColumn<QString>("price"); // typed; null where the master's price is taken
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QVariant>("owed"); // null: the voucher owes nothing
        QTest::addColumn<QString>("supplier");
        const QString supplier = QStringLiteral("昆明惠民食品批发部");
        QTest::newRow("stock-in") << &GoodsKind::stockIn() << QStringLiteral("RK01") << QStringLiteral("jinhuodan")
                                  << QStringLiteral("jinhuodanrecord") << QString() << 16.0 << 130.0 << QVariant(16.0)
                                  << supplier;
        QTest::newRow("return to supplier")
            << &GoodsKind::supplierReturn() << QStringLiteral("TH01") << QStringLiteral("jinhuodanth")
            << QStringLiteral("jinhuodanrecordth") << QString() << 16.0 << 110.0 << QVariant(16.0) << supplier;
        QTest::newRow("scrap") << &GoodsKind::scrap() << QStringLiteral("BF01") << QStringLiteral("jinhuodanbf")
                               << QStringLiteral("jinhuodanrecordbf") << QStringLiteral("1.5") << 15.0 << 110.0
                               << QVariant() << QString();
    }
    void wholeVoucher()
    {
        QFETCH(const GoodsKind*, kind);
        QFETCH(QString, prefix);
        QFETCH(QString, header);
        QFETCH(QString, lineTable);
        QFETCH(QString, price);
        QFETCH(double, amount);
        QFETCH(double, stock);
        QFETCH(QVariant, owed);
        QFETCH(QString, supplier);
        Desk t(*kind);
        QVERIFY2(t.open(), qPrintable(t.shop.error()));
        QVERIFY(!t.voucher->isEnabled(V::Bcdj));
        QVERIFY(!t.voucher->isEnabled(V::PrintVoucher));
        QCOMPARE(t.voucher->text(V::Djbh), QString());

        t.voucher->newVoucher();
        QCOMPARE(t.number(), prefix + QStringLiteral("202403050001"));
        QCOMPARE(t.voucher->text(V::Rq), QStringLiteral("2024-03-05"));
        QCOMPARE(t.voucher->text(V::Czy), QStringLiteral("库管老李"));
        QCOMPARE(t.voucher->text(V::Zhekou), QStringLiteral("1"));
        QCOMPARE(t.voucher->text(V::Ck), QStringLiteral("主仓库"));
        QVERIFY(t.voucher->isEnabled(V::Bcdj));
        QVERIFY(!t.voucher->isEnabled(V::Xzdj));

        // 1001 可口可乐: purchase price 1.6, 120 in stock.
        QVERIFY2(t.enter(QStringLiteral("1001"), QStringLiteral("10"), price), qPrintable(t.ui.lastText()));
        QCOMPARE(t.shop.count(lineTable), 1);
        QCOMPARE(t.voucher->text(V::Hjsl), QStringLiteral("10"));
        QCOMPARE(t.voucher->text(V::Hjje).toDouble(), amount);
        QCOMPARE(t.voucher->text(V::Spmc), QString());
        QCOMPARE(t.voucher->focusField(), V::Spmc);
        QCOMPARE(t.shop.count(header), 0);
        QCOMPARE(t.stock(QStringLiteral("1001")), 120.0);

        // Stock-in and return need their supplier; the scrap voucher has none to ask for.
        if (!supplier.isEmpty()) {
            t.ui.shown.clear();
            QVERIFY(!t.save(QString()));
            QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("请输入供应商")});
            QCOMPARE(t.shop.count(header), 0);
            QCOMPARE(t.stock(QStringLiteral("1001")), 120.0);
            QVERIFY(t.voucher->isEnabled(V::Bcdj));
        }
        // The supplier field is filled in where the screen has one (a scrap voucher that took
        // one would keep it and fail below).
        QVERIFY2(t.save(), qPrintable(t.ui.lastText()));
        QCOMPARE(t.ui.lastText(), QStringLiteral("数据保存成功"));
        QCOMPARE(t.stock(QStringLiteral("1001")), stock);
        QCOMPARE(t.shop.count(header), 1);
        QCOMPARE(t.shop.scalar(QStringLiteral("select djbh from %1").arg(header)).toString(), t.number());
        QCOMPARE(t.shop.scalar(QStringLiteral("select sj from %1").arg(header)).toString(), QStringLiteral("14:05:09"));
        QCOMPARE(t.shop.scalar(QStringLiteral("select zdy from %1").arg(header)).toString(),
                 QStringLiteral("库管老李"));
        QCOMPARE(t.value(QStringLiteral("select hjje from %1").arg(header)), amount);
        QCOMPARE(t.value(QStringLiteral("select zkje from %1").arg(header)), amount);
        const QVariant qkje = t.shop.scalar(QStringLiteral("select qkje from %1").arg(header));
        const QVariant hkje = t.shop.scalar(QStringLiteral("select hkje from %1").arg(header));
        if (owed.isNull()) {
            QVERIFY2(qkje.isNull(), qPrintable(qkje.toString()));
            QVERIFY2(hkje.isNull(), qPrintable(hkje.toString()));
        } else {
            QCOMPARE(qkje.toDouble(), owed.toDouble());
            QVERIFY(!hkje.isNull());
            QCOMPARE(hkje.toDouble(), 0.0);
        }
        QCOMPARE(t.shop.scalar(QStringLiteral("select gysmc from %1").arg(header)).toString(), supplier);
        QVERIFY(!t.voucher->isEnabled(V::Bcdj));
        QVERIFY(t.voucher->isEnabled(V::Xzdj));
        QVERIFY(t.voucher->isEnabled(V::PrintVoucher));

        t.voucher->newVoucher();
        QCOMPARE(t.number(), prefix + QStringLiteral("202403050002"));
        QVERIFY(!t.voucher->gridLoaded());
        QCOMPARE(t.voucher->text(V::Hjje), QString());
        QVERIFY(t.ui.unexpected.isEmpty());
    }

    // Enter walks the header fields; the scrap voucher has no supplier to stop at.
    void enterOrder_data()
    {
        QTest::addColumn<const GoodsKind*>("kind");
        QTest::addColumn<bool>("supplier");
        QTest::newRow("stock-in") << &GoodsKind::stockIn() << true;
        QTest::newRow("return to supplier") << &GoodsKind::supplierReturn() << true;
        QTest::newRow("scrap") << &GoodsKind::scrap() << false;
    }
    void enterOrder()
    {
        QFETCH(const GoodsKind*, kind);
        QFETCH(bool, supplier);
        Desk t(*kind);
        QVERIFY(t.open());
        t.voucher->newVoucher();
        QStringList visited{V::Djbh};
        t.voucher->focus(V::Djbh);
        for (int i = 0; i < 6 && t.voucher->focusField() != V::Spmc; ++i) {
            t.voucher->enterPressed(t.voucher->focusField());
            visited << t.voucher->focusField();
        }
        QStringList expected{V::Djbh, V::Czy, V::Rq, V::Ck, V::Zhekou};
        if (supplier)
            expected << V::Gys;
        expected << V::Spmc;
        QCOMPARE(visited, expected);
    }

    // The product field: number first, then barcode, then pinyin code (letters only).
    void productLookup_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("spbh"); // empty: not found
        QTest::newRow("number") << QStringLiteral("1002") << QStringLiteral("1002");
        QTest::newRow("barcode") << QStringLiteral("barcode of 1003") << QStringLiteral("1003");
        QTest::newRow("pinyin") << QStringLiteral("ksfbhc") << QStringLiteral("1004");
        QTest::newRow("number beats barcode") << QStringLiteral("7777") << QStringLiteral("7777");
        QTest::newRow("number beats pinyin") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("unknown") << QStringLiteral("999999") << QString();
        QTest::newRow("unknown letters") << QStringLiteral("zzzz") << QString();
    }
    void productLookup()
    {
        QFETCH(QString, code);
        QFETCH(QString, spbh);
        Desk t(GoodsKind::stockIn());
        QVERIFY(t.open());
        QVERIFY(addProduct(t.shop, QStringLiteral("7777"), QStringLiteral("编号商品"), 1.0, 2.0, 0));
        QVERIFY(addProduct(t.shop, QStringLiteral("9001"), QStringLiteral("条码商品"), 1.0, 2.0, 0, QString(),
                           QStringLiteral("7777")));
        QVERIFY(addProduct(t.shop, QStringLiteral("abc"), QStringLiteral("字母编号"), 1.0, 2.0, 0));
        QVERIFY(
            addProduct(t.shop, QStringLiteral("9002"), QStringLiteral("拼音商品"), 1.0, 2.0, 0, QStringLiteral("ABC")));
        // The real barcode of 1003 with its check digit.
        const QString barcode = t.shop.scalar(QStringLiteral("select tiaoma from spinfo where spbh='1003'")).toString();
        if (code == QLatin1String("barcode of 1003"))
            code = barcode;
        t.voucher->newVoucher();
        t.voucher->setText(V::Spmc, code);
        const bool found = t.voucher->enterProductCode();
        if (spbh.isEmpty()) {
            QVERIFY(!found);
            QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("查无此商品编号，请重新输入")});
            QCOMPARE(t.voucher->focusField(), V::Spmc);
            QVERIFY(t.voucher->focusSelectAll());
            QVERIFY(!t.voucher->hasCurrentProduct());
        } else {
            QVERIFY(found);
            QCOMPARE(t.voucher->currentProduct().spbh, spbh);
            QCOMPARE(t.voucher->text(V::Spmc), t.voucher->currentProduct().spmc);
            QCOMPARE(t.voucher->focusField(), V::Sl);
        }
    }

    // Two lines of one product raise its stock by both; a discount of 0.9 leaves the lines
    // undiscounted and makes the header owe 90 %.
    void twoLinesAndDiscount()
    {
        Desk t(GoodsKind::stockIn());
        QVERIFY(t.open());
        QVERIFY(addProduct(t.shop, QStringLiteral("8001"), QStringLiteral("整箱货"), 10.0, 15.0, 4));
        t.voucher->newVoucher();
        t.voucher->setText(V::Zhekou, QStringLiteral("0.9"));
        QVERIFY(t.enter(QStringLiteral("8001"), QStringLiteral("2")));
        QVERIFY(t.enter(QStringLiteral("8001"), QStringLiteral("3")));
        QCOMPARE(t.voucher->text(V::Hjsl), QStringLiteral("5"));
        QCOMPARE(t.voucher->text(V::Hjje), QStringLiteral("50"));
        QVERIFY(t.save());
        QCOMPARE(t.stock(QStringLiteral("8001")), 9.0);
        QCOMPARE(t.value(QStringLiteral("select hjje from jinhuodan")), 50.0);
        QCOMPARE(t.value(QStringLiteral("select zkje from jinhuodan")), 45.0);
        QCOMPARE(t.value(QStringLiteral("select qkje from jinhuodan")), 45.0);
        QCOMPARE(t.value(QStringLiteral("select zhekou from jinhuodan")), 0.9);
        QCOMPARE(t.value(QStringLiteral("select sum(jine) from jinhuodanrecord")), 50.0);
        QCOMPARE(t.value(QStringLiteral("select min(zhekou) from jinhuodanrecord")), 0.9);
    }

    // Deleting a line takes that line only (not the other line of the same product), lowers the
    // totals at once, and a save right after stores the remaining sums.
    void deleteLine()
    {
        Desk t(GoodsKind::stockIn());
        QVERIFY(t.open());
        t.voucher->newVoucher();
        QVERIFY(t.enter(QStringLiteral("1001"), QStringLiteral("2")));
        QVERIFY(t.enter(QStringLiteral("1002"), QStringLiteral("4")));
        QVERIFY(t.enter(QStringLiteral("1001"), QStringLiteral("3")));
        QCOMPARE(t.voucher->text(V::Hjsl), QStringLiteral("9"));

        t.voucher->setCurrentLine(0);
        t.ui.confirms << false;
        QVERIFY(!t.voucher->deleteLine());
        QCOMPARE(t.lines(), 3);
        t.ui.confirms << true;
        QVERIFY(t.voucher->deleteLine());
        QCOMPARE(t.ui.confirmTexts.last(), QStringLiteral("确实要删除该记录吗?"));
        QCOMPARE(t.lines(), 2);
        QCOMPARE(t.value(QStringLiteral("select sl from jinhuodanrecord where spbh='1001'")), 3.0);
        QCOMPARE(t.voucher->text(V::Hjsl), QStringLiteral("7"));
        QCOMPARE(t.voucher->text(V::Hjje).toDouble(), 3 * 1.6 + 4 * 1.55);

        QVERIFY(t.save());
        QCOMPARE(t.value(QStringLiteral("select hjje from jinhuodan")), 3 * 1.6 + 4 * 1.55);
        QCOMPARE(t.stock(QStringLiteral("1001")), 123.0);
        QCOMPARE(t.stock(QStringLiteral("1002")), 100.0);

        // The lines of a saved voucher are its stock changes: they stay, and nothing is asked.
        const int asked = t.ui.confirmTexts.size();
        t.voucher->setCurrentLine(0);
        QVERIFY(!t.voucher->deleteLine());
        QCOMPARE(t.ui.lastText(), QStringLiteral("单据已经保存，不能删除记录"));
        QCOMPARE(t.ui.confirmTexts.size(), asked);
        QCOMPARE(t.lines(), 2);

        // The last line gone: both totals empty.
        Desk u(GoodsKind::scrap());
        QVERIFY(u.open());
        u.voucher->newVoucher();
        QVERIFY(u.enter(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("1")));
        u.ui.confirms << true;
        QVERIFY(u.voucher->deleteLine());
        QCOMPARE(u.voucher->text(V::Hjsl), QString());
        QCOMPARE(u.voucher->text(V::Hjje), QString());
    }

    // Received goods show in the stock even for a product without a stock row: saving creates
    // it from the product master, for every kind, in the same transaction.
    void productWithoutStockRow_data()
    {
        QTest::addColumn<const GoodsKind*>("kind");
        QTest::addColumn<double>("stock");
        QTest::newRow("stock-in") << &GoodsKind::stockIn() << 7.0;
        QTest::newRow("return to supplier") << &GoodsKind::supplierReturn() << -7.0;
        QTest::newRow("scrap") << &GoodsKind::scrap() << -7.0;
    }
    void productWithoutStockRow()
    {
        QFETCH(const GoodsKind*, kind);
        QFETCH(double, stock);
        Desk t(*kind);
        QVERIFY(t.open());
        QVERIFY(addProduct(t.shop, QStringLiteral("8002"), QStringLiteral("新到商品"), 3.0, 4.5, QVariant()));
        t.voucher->newVoucher();
        QVERIFY(t.enter(QStringLiteral("8002"), QStringLiteral("6"),
                        kind->priceEditable ? QStringLiteral("3") : QString()));
        QVERIFY(t.enter(QStringLiteral("8002"), QStringLiteral("1"),
                        kind->priceEditable ? QStringLiteral("3") : QString()));
        QVERIFY(t.save());
        QCOMPARE(t.shop.count(QStringLiteral("kucun"), QStringLiteral("spbh='8002'")), 1);
        QCOMPARE(t.stock(QStringLiteral("8002")), stock);
        QCOMPARE(t.shop.scalar(QStringLiteral("select spmc from kucun where spbh='8002'")).toString(),
                 QStringLiteral("新到商品"));
        QCOMPARE(t.value(QStringLiteral("select jinjia from kucun where spbh='8002'")), 3.0);
        QCOMPARE(t.value(QStringLiteral("select shoujia from kucun where spbh='8002'")), 4.5);
        QCOMPARE(t.shop.scalar(QStringLiteral("select spjl from kucun where spbh='8002'")).toString(),
                 QStringLiteral("袋"));
    }

    // A failure part-way through a save leaves nothing: no header, no stock change.
    void saveIsOneTransaction()
    {
        Desk t(GoodsKind::stockIn());
        QVERIFY(t.open());
        t.voucher->newVoucher();
        QVERIFY(t.enter(QStringLiteral("1001"), QStringLiteral("2")));
        QVERIFY(t.enter(QStringLiteral("1002"), QStringLiteral("3")));
        QVERIFY(t.shop.failWrites(QStringLiteral("locked"), QStringLiteral("update"), QStringLiteral("kucun"),
                                  QStringLiteral("old.spbh='1002'"), QStringLiteral("盘点中，库存已锁定")));
        t.voucher->setText(V::Gys, QStringLiteral("昆明惠民食品批发部"));
        QVERIFY(!t.voucher->saveVoucher());
        QCOMPARE(t.ui.shown.last().kind, QStringLiteral("error"));
        QVERIFY2(t.ui.lastText().contains(QStringLiteral("盘点中，库存已锁定")), qPrintable(t.ui.lastText()));
        QCOMPARE(t.headers(), 0);
        QCOMPARE(t.stock(QStringLiteral("1001")), 120.0);
        QVERIFY(t.voucher->isEnabled(V::Bcdj));
        QVERIFY(t.voucher->voucherOpen());

        // Once the lock is gone the same voucher saves whole.
        QVERIFY(t.shop.dropFailure(QStringLiteral("locked")));
        QVERIFY(t.voucher->saveVoucher());
        QCOMPARE(t.stock(QStringLiteral("1001")), 122.0);
        QCOMPARE(t.stock(QStringLiteral("1002")), 99.0);
    }

    // Whatever is wrong is said, and nothing is written.
    void refusals_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("line before 新增单据")
            << QStringLiteral("line before new") << QStringLiteral("请先按“新增单据”开始一张新单据，再录入商品");
        QTest::newRow("line after saving")
            << QStringLiteral("line after save") << QStringLiteral("请先按“新增单据”开始一张新单据，再录入商品");
        QTest::newRow("empty quantity") << QStringLiteral("empty quantity")
                                        << QStringLiteral("数量“”不正确，请输入大于0的数字");
        QTest::newRow("quantity not a number")
            << QStringLiteral("quantity abc") << QStringLiteral("数量“abc”不正确，请输入大于0的数字");
        QTest::newRow("negative quantity")
            << QStringLiteral("quantity -2") << QStringLiteral("数量“-2”不正确，请输入大于0的数字");
        QTest::newRow("no product looked up")
            << QStringLiteral("no product") << QStringLiteral("请先输入商品编号、条码或拼音码，或用“…”选择商品");
        QTest::newRow("cancelled picker")
            << QStringLiteral("cancelled picker") << QStringLiteral("请先输入商品编号、条码或拼音码，或用“…”选择商品");
        QTest::newRow("discount not a number")
            << QStringLiteral("discount x") << QStringLiteral("折扣“x”不正确，请输入0到1之间的数字（如0.9）");
        QTest::newRow("discount above 1")
            << QStringLiteral("discount 9") << QStringLiteral("折扣“9”不正确，请输入0到1之间的数字（如0.9）");
        QTest::newRow("number edited to a saved one")
            << QStringLiteral("saved number") << QStringLiteral("单据“RK01202403050001”已经保存，不能再录入商品");
    }
    void refusals()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        Desk t(GoodsKind::stockIn());
        QVERIFY(t.open());
        if (step == QLatin1String("line after save") || step == QLatin1String("saved number")) {
            t.voucher->newVoucher();
            QVERIFY(t.enter(QStringLiteral("1001"), QStringLiteral("1")));
            QVERIFY(t.save());
            if (step == QLatin1String("saved number")) {
                t.voucher->newVoucher();
                t.voucher->setText(V::Djbh, QStringLiteral("RK01202403050001"));
            }
        } else if (step != QLatin1String("line before new")) {
            t.voucher->newVoucher();
        }
        const int linesBefore = t.lines();
        t.ui.shown.clear();
        QString code = QStringLiteral("1001");
        QString quantity = QStringLiteral("2");
        if (step == QLatin1String("empty quantity"))
            quantity.clear();
        else if (step.startsWith(QLatin1String("quantity ")))
            quantity = step.mid(9);
        else if (step.startsWith(QLatin1String("discount ")))
            t.voucher->setText(V::Zhekou, step.mid(9));

        if (step == QLatin1String("no product")) {
            t.voucher->setText(V::Sl, quantity);
            t.voucher->enterPressed(V::Sl);
            t.voucher->enterPressed(V::Hcbc);
        } else if (step == QLatin1String("cancelled picker")) {
            t.ui.pickAnswers << QStringList{QStringLiteral("~"), QStringLiteral("~")};
            t.voucher->setText(V::Spmc, QStringLiteral("可口"));
            t.voucher->pickProduct();
            QCOMPARE(t.voucher->text(V::Spmc), QStringLiteral("可口"));
            QCOMPARE(t.voucher->focusField(), V::Sl);
            t.voucher->setText(V::Sl, quantity);
            t.voucher->enterPressed(V::Sl);
            t.voucher->enterPressed(V::Jinjia);
            QCOMPARE(t.voucher->focusField(), V::Hcbc);
            t.voucher->enterPressed(V::Hcbc);
        } else {
            t.enter(code, quantity);
        }
        QCOMPARE(t.ui.texts(), QStringList{message});
        QCOMPARE(t.lines(), linesBefore);
    }

    // A price that is not a number is said and nothing is written: typed on the scrap voucher,
    // or missing from the product master on the two vouchers whose price cannot be typed.
    void priceRefusals_data()
    {
        QTest::addColumn<const GoodsKind*>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price"); // null: the product master's, as Enter in the quantity fills it
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString noCost = QStringLiteral("商品“无进价商品”没有进价，请先在商品信息中录入进价");
        const QString bad = QStringLiteral("进价“%1”不正确，请输入不小于0的数字");
        QTest::newRow("stock-in, no purchase price")
            << &GoodsKind::stockIn() << QStringLiteral("8003") << QString() << noCost << V::Spmc;
        QTest::newRow("return, no purchase price")
            << &GoodsKind::supplierReturn() << QStringLiteral("8003") << QString() << noCost << V::Spmc;
        QTest::newRow("scrap, no purchase price")
            << &GoodsKind::scrap() << QStringLiteral("8003") << QString() << bad.arg(QString()) << V::Jinjia;
        QTest::newRow("scrap, price not a number")
            << &GoodsKind::scrap() << QStringLiteral("1001") << QStringLiteral("1.2元")
            << bad.arg(QStringLiteral("1.2元")) << V::Jinjia;
        QTest::newRow("scrap, negative price") << &GoodsKind::scrap() << QStringLiteral("1001") << QStringLiteral("-1")
                                               << bad.arg(QStringLiteral("-1")) << V::Jinjia;
    }
    void priceRefusals()
    {
        QFETCH(const GoodsKind*, kind);
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Desk t(*kind);
        QVERIFY(t.open());
        QVERIFY(addProduct(t.shop, QStringLiteral("8003"), QStringLiteral("无进价商品"), QVariant(), 2.0, 5));
        t.voucher->newVoucher();
        t.ui.shown.clear();
        QVERIFY(!t.enter(code, QStringLiteral("2"), price));
        QCOMPARE(t.ui.texts(), QStringList{message});
        QCOMPARE(t.voucher->focusField(), focus);
        QCOMPARE(t.lines(), 0);
    }

    // Saving needs a supplier (stock-in and return), lines, and a number that was never saved.
    void saveRefusals()
    {
        Desk t(GoodsKind::supplierReturn());
        QVERIFY(t.open());
        t.ui.shown.clear();
        QVERIFY(!t.voucher->saveVoucher());
        QCOMPARE(t.ui.lastText(), QStringLiteral("请先按“新增单据”开始一张新单据"));

        t.voucher->newVoucher();
        QVERIFY(!t.save(QString()));
        QCOMPARE(t.ui.lastText(), QStringLiteral("请输入供应商"));
        QCOMPARE(t.voucher->focusField(), V::Gys);
        QVERIFY(!t.save());
        QCOMPARE(t.ui.lastText(), QStringLiteral("本单还没有录入商品，不能保存"));
        QCOMPARE(t.headers(), 0);

        QVERIFY(t.enter(QStringLiteral("1001"), QStringLiteral("1")));
        // A discount typed over after the lines is checked again at saving.
        t.voucher->setText(V::Zhekou, QStringLiteral("九折"));
        QVERIFY(!t.save());
        QCOMPARE(t.ui.lastText(), QStringLiteral("折扣“九折”不正确，请输入0到1之间的数字（如0.9）"));
        QCOMPARE(t.voucher->focusField(), V::Zhekou);
        QCOMPARE(t.headers(), 0);
        QCOMPARE(t.stock(QStringLiteral("1001")), 120.0);
        t.voucher->setText(V::Zhekou, QStringLiteral("1"));
        t.voucher->setText(V::Djbh, QStringLiteral("TH01-2024-3-5"));
        QVERIFY(!t.save());
        QCOMPARE(t.ui.lastText(), QStringLiteral("单据编号“TH01-2024-3-5”不正确，应为TH01加8位日期和4位序号"));
        QCOMPARE(t.headers(), 0);
        t.voucher->setText(V::Djbh, QStringLiteral("TH01202403050001"));
        QVERIFY(t.save());

        // Saved once: the button is off, and the logic refuses a second save of that number.
        QVERIFY(!t.voucher->isEnabled(V::Bcdj));
        QVERIFY(!t.voucher->saveVoucher());
        QCOMPARE(t.headers(), 1);
        QCOMPARE(t.stock(QStringLiteral("1001")), 119.0);

        // A number edited to one already saved is never saved again.
        t.voucher->newVoucher();
        QVERIFY(t.enter(QStringLiteral("1002"), QStringLiteral("1")));
        t.voucher->setText(V::Djbh, QStringLiteral("TH01202403050001"));
        QVERIFY(!t.save());
        QCOMPARE(t.ui.lastText(), QStringLiteral("单据“TH01202403050001”已经保存过，不能重复保存"));
        QCOMPARE(t.headers(), 1);
        QCOMPARE(t.stock(QStringLiteral("1002")), 96.0);
    }

    // Lines of a voucher that is never saved do not end up in the next voucher of that number:
    // closing asks, yes removes them, no keeps the screen open; lines left behind by a crash
    // show as soon as their number is drawn.
    void unsavedLines()
    {
        Desk t(GoodsKind::stockIn());
        QVERIFY(t.open());
        QVERIFY(t.voucher->mayClose()); // nothing entered: nothing asked
        QVERIFY(t.ui.confirmTexts.isEmpty());

        t.voucher->newVoucher();
        QVERIFY(t.enter(QStringLiteral("1001"), QStringLiteral("2")));
        t.ui.confirms << false;
        QVERIFY(!t.voucher->mayClose());
        QCOMPARE(t.ui.confirmTexts.last(), QStringLiteral("本单尚未保存，放弃已录入的商品吗?"));
        QCOMPARE(t.lines(), 1);
        t.ui.confirms << true;
        QVERIFY(t.voucher->mayClose());
        QCOMPARE(t.lines(), 0);

        // A saved voucher leaves nothing to ask about.
        Desk s(GoodsKind::stockIn());
        QVERIFY(s.open());
        s.voucher->newVoucher();
        QVERIFY(s.enter(QStringLiteral("1001"), QStringLiteral("2")));
        QVERIFY(s.save());
        QVERIFY(s.voucher->mayClose());
        QVERIFY(s.ui.confirmTexts.isEmpty());

        // Lines left under the next number (the program ended without asking) are shown when
        // 新增单据 draws it.
        QVERIFY(
            s.shop.exec(QStringLiteral("insert into jinhuodanrecord(spbh,spmc,sl,jinjia,jine,djbh,rq) "
                                       "values('1003','农夫山泉矿泉水',5,0.95,4.75,'RK01202403050002','2024-03-05')")));
        s.voucher->newVoucher();
        QCOMPARE(s.number(), QStringLiteral("RK01202403050002"));
        QVERIFY(s.voucher->gridLoaded());
        QCOMPARE(s.voucher->lines().count(), 1);
        QCOMPARE(s.voucher->text(V::Hjsl), QStringLiteral("5"));
        QCOMPARE(s.voucher->text(V::Hjje), QStringLiteral("4.75"));
        s.ui.confirms << true;
        QVERIFY(s.voucher->mayClose());
        QCOMPARE(s.shop.count(QStringLiteral("jinhuodanrecord"), QStringLiteral("djbh='RK01202403050002'")), 0);
        QCOMPARE(s.shop.count(QStringLiteral("jinhuodanrecord"), QStringLiteral("djbh='RK01202403050001'")), 1);
    }

    // The pickers: a chosen product and supplier fill the fields; the scrap voucher's price can
    // be typed over the master's.
    void pickers()
    {
        Desk t(GoodsKind::scrap());
        QVERIFY(t.open());
        t.voucher->newVoucher();
        t.voucher->pickSupplier(); // no supplier on a scrap voucher: nothing opens
        QVERIFY(t.ui.pickers.isEmpty());
        t.ui.pickAnswers << QStringList{QStringLiteral("2005"), QStringLiteral("德芙巧克力")};
        t.voucher->pickProduct();
        QCOMPARE(t.ui.pickers.last().formName, QStringLiteral("Tsphelp16_form"));
        QCOMPARE(t.voucher->text(V::Spmc), QStringLiteral("德芙巧克力"));
        t.voucher->setText(V::Sl, QStringLiteral("3"));
        t.voucher->enterPressed(V::Sl);
        QCOMPARE(t.voucher->text(V::Jinjia), QStringLiteral("5.6"));
        t.voucher->setText(V::Jinjia, QStringLiteral("5"));
        t.voucher->enterPressed(V::Jinjia);
        t.voucher->enterPressed(V::Hcbc);
        QCOMPARE(t.value(QStringLiteral("select jine from jinhuodanrecordbf")), 15.0);

        Desk s(GoodsKind::stockIn());
        QVERIFY(s.open());
        s.voucher->newVoucher();
        s.ui.pickAnswers << QStringList{QStringLiteral("002"), QStringLiteral("云南日化用品配送中心")};
        s.voucher->pickSupplier();
        QCOMPARE(s.ui.pickers.last().formName, QStringLiteral("Tsphelp6_form"));
        QCOMPARE(s.voucher->text(V::Gys), QStringLiteral("云南日化用品配送中心"));
        s.ui.pickAnswers << QStringList{QStringLiteral("~"), QStringLiteral("~")};
        s.voucher->pickSupplier();
        QCOMPARE(s.voucher->text(V::Gys), QStringLiteral("云南日化用品配送中心"));
    }

    // Printing: refused before a save; afterwards the kind's report, read back from the PDF:
    // its title, the saved voucher's number, its line and its total.
    void print_data()
    {
        QTest::addColumn<const GoodsKind*>("kind");
        QTest::addColumn<QString>("price"); // typed; null where the master's price is taken
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("amount");
        QTest::newRow("stock-in") << &GoodsKind::stockIn() << QString() << QStringLiteral("商品入库单")
                                  << QStringLiteral("25.20");
        QTest::newRow("return to supplier")
            << &GoodsKind::supplierReturn() << QString() << QStringLiteral("商品入库退货单") << QStringLiteral("25.20");
        QTest::newRow("scrap") << &GoodsKind::scrap() << QStringLiteral("2") << QStringLiteral("商品报废单")
                               << QStringLiteral("24.00");
    }
    void print()
    {
        QFETCH(const GoodsKind*, kind);
        QFETCH(QString, price);
        QFETCH(QString, title);
        QFETCH(QString, amount);
        Desk t(*kind);
        QVERIFY(t.open());
        QVERIFY(t.shop.installReports());
        QVERIFY(!t.voucher->printVoucher());
        QCOMPARE(t.ui.lastText(), QStringLiteral("请先保存单据再打印"));
        // A first voucher saved, so that printing the wrong one would show.
        t.voucher->newVoucher();
        QVERIFY(t.enter(QStringLiteral("1001"), QStringLiteral("3"), price));
        QVERIFY(t.save());
        t.voucher->newVoucher();
        // 1005 蒙牛纯牛奶, purchase price 2.10.
        QVERIFY(t.enter(QStringLiteral("1005"), QStringLiteral("12"), price));
        QVERIFY(t.save());
        const QString number = t.number();
        QVERIFY(number.endsWith(QStringLiteral("202403050002")));
        const QString pdf = t.shop.file(QStringLiteral("voucher.pdf"));
        t.ui.previewPdfFiles << pdf;
        t.ui.shown.clear();
        QVERIFY2(t.voucher->printVoucher(), qPrintable(t.ui.lastText()));
        QVERIFY2(t.ui.shown.isEmpty(), qPrintable(t.ui.lastText()));
        QCOMPARE(t.ui.previews.size(), 1);
        // The preview is named after the voucher it shows ("商品入库单") and fills the screen.
        QCOMPARE(t.ui.previews.first().title, title);
        QVERIFY(t.ui.previews.first().maximised);

        const QString text = PdfTools::pageText(pdf, 1);
        QVERIFY2(text.contains(title), qPrintable(text));
        QVERIFY2(text.contains(number), qPrintable(text));
        QVERIFY2(!text.contains(number.left(12) + QStringLiteral("0001")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("蒙牛纯牛奶")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("可口可乐")), qPrintable(text));
        QVERIFY2(text.contains(amount), qPrintable(text));
    }

    // What a voucher owes is kept to the fen (half up) when it is saved: 10.11 at 0.95 owes
    // 9.60, not 9.6045.
    void owedAmountToTheFen_data()
    {
        QTest::addColumn<const GoodsKind*>("kind");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<double>("owed");
        QTest::newRow("stock-in 10.11 at 0.95")
            << &GoodsKind::stockIn() << QStringLiteral("10.11") << QStringLiteral("0.95") << 9.6;
        QTest::newRow("stock-in, half a fen up")
            << &GoodsKind::stockIn() << QStringLiteral("3.33") << QStringLiteral("0.5") << 1.67;
        QTest::newRow("stock-in 10.1 at 0.95 (9.595)")
            << &GoodsKind::stockIn() << QStringLiteral("10.1") << QStringLiteral("0.95") << 9.6;
        QTest::newRow("return 10.11 at 0.95")
            << &GoodsKind::supplierReturn() << QStringLiteral("10.11") << QStringLiteral("0.95") << 9.6;
    }
    void owedAmountToTheFen()
    {
        QFETCH(const GoodsKind*, kind);
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(double, owed);
        Desk t(*kind);
        QVERIFY(t.open());
        QVERIFY(addProduct(t.shop, QStringLiteral("8101"), QStringLiteral("零头货"), price.toDouble(), 20.0, 10));
        t.voucher->newVoucher();
        t.voucher->setText(V::Zhekou, discount);
        QVERIFY(t.enter(QStringLiteral("8101"), QStringLiteral("1"), kind->priceEditable ? price : QString()));
        QVERIFY(t.save());
        const QString table = kind->voucher.headerTable;
        QCOMPARE(t.value(QStringLiteral("select hjje from %1").arg(table)), price.toDouble());
        QCOMPARE(t.value(QStringLiteral("select zkje from %1").arg(table)), owed);
        if (kind->owesAmount)
            QCOMPARE(t.value(QStringLiteral("select qkje from %1").arg(table)), owed);
    }

    // A scrap voucher has no supplier: its header stores empty text, not NULL.
    void scrapSupplierIsEmptyText()
    {
        Desk t(GoodsKind::scrap());
        QVERIFY(t.open());
        t.voucher->newVoucher();
        QVERIFY(t.enter(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("1.6")));
        QVERIFY(t.save());
        QCOMPARE(t.shop.count(QStringLiteral("jinhuodanbf"), QStringLiteral("gysmc is not null and gysmc=''")), 1);
    }

    // Three spaces and Enter in the product field find nothing, even with products whose pinyin
    // code and barcode are empty.
    void blankCodeFindsNothing()
    {
        Desk t(GoodsKind::stockIn());
        QVERIFY(t.open());
        QVERIFY(addProduct(t.shop, QStringLiteral("555"), QStringLiteral("555"), 1.0, 2.0, 0));
        QVERIFY(t.shop.exec(QStringLiteral("update spinfo set pinma='',tiaoma='' where spbh='555'")));
        t.voucher->newVoucher();
        t.voucher->setText(V::Spmc, QStringLiteral("   "));
        t.voucher->enterPressed(V::Spmc);
        QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("查无此商品编号，请重新输入")});
        QVERIFY(!t.voucher->hasCurrentProduct());
        t.voucher->enterPressed(V::Hcbc);
        QCOMPARE(t.lines(), 0);
    }
};

QTEST_MAIN(GoodsVoucherTest)
#include "tst_goodsvoucher.moc"
