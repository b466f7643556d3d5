/*
 * Tests the CSV product import. ProductImport::read turns a file's bytes into a Plan of accepted
 * rows and refused rows (each with its line and reason), summary renders that plan as text, and
 * run reads the file, asks for confirmation, then writes everything. The tests check each row's
 * verdict on its own, clashes inside one file, detection of UTF-8 and GBK, and that the shop is
 * byte-for-byte unchanged whenever an import is refused, declined or fails part-way. The same
 * import is also driven from ProductList and from the pos-setup program with --import. Each test
 * opens its own demonstration shop through TestShop(true).
 */
#include "masterdata/ProductImport.h"
#include "masterdata/ProductList.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTest>

// 商品信息 → 导入 and pos-setup --import: products from a CSV file, each row checked as the add
// dialog checks it, nothing written before the person confirms, then all in one transaction.
class ProductImportTest : public QObject {
    Q_OBJECT
private:
    static const QString& header()
    {
        static const QString h = QStringLiteral("商品编号,商品名称,条码,售价,进价,会员价,库存上限,类别,单位");
        return h;
    }

    static QByteArray utf8(const QString& text) { return text.toUtf8(); }
    // Encodes through Qt's GBK encoder, so the encoding test can supply a non-UTF-8 file holding
    // the same text.
    static QByteArray gbk(const QString& text)
    {
        QStringEncoder e("GBK");
        return e.encode(text);
    }

    // Writes the bytes to a file inside the test shop's folder and returns its path. The path is
    // returned even when the file could not be opened.
    static QString writeFile(TestShop& shop, const QString& name, const QByteArray& bytes)
    {
        const QString path = shop.file(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    // Everything of the shop an import may touch, to show that nothing changed.
    static QString fingerprint(TestShop& shop)
    {
        // The row counts of products, stock, categories and units, followed by product 1001's name
        // and price, joined with |. Two fingerprints compare equal only if none of these changed.
        QStringList parts;
        for (const char* t : {"spinfo", "kucun", "splb", "spjl"})
            parts << QString::number(shop.count(QString::fromLatin1(t)));
        parts << shop.scalar(QStringLiteral("select spmc from spinfo where spbh='1001'")).toString();
        parts << shop.scalar(QStringLiteral("select sale1 from spinfo where spbh='1001'")).toString();
        return parts.join(QLatin1Char('|'));
    }

private Q_SLOTS:
    // One row under the header against the demonstration shop: taken as new, as a change of a
    // product the shop has, or refused with its reason.
    void rows_data()
    {
        QTest::addColumn<QString>("row");
        // A new number gives "new", the number of a product the shop already has gives "changed",
        // and any other value must appear in the single refusal's reason.
        QTest::addColumn<QString>("outcome"); // "new", "changed", or a part of the refusal's reason
        auto row = [](const char* name, const char* line, const char* outcome) {
            QTest::newRow(name) << QString::fromUtf8(line) << QString::fromUtf8(outcome);
        };
        row("new product", "9001,新品牌酸奶,6901234567892,5.5,3,5,100,乳品,杯", "new");
        // Only the number and name are needed for a new product; the other cells may be empty.
        row("new, only number and name", "9002,散装花生,,,,,,,", "new");
        row("the shop's product", "1001,可口可乐330ml,,3,,,,,", "changed");
        // Reusing product 1001's own barcode is no clash, while another product's barcode is
        // refused below.
        row("the shop's product, its own barcode", "1001,,6900001001003,,,,,,", "changed");
        row("quoted cell with a comma", "9003,\"花生,瓜子\",,1,,,,,", "new");
        // Spaces around cells are trimmed, so " 9004 " and " 4.50 " are read as 9004 and 4.50.
        row("blank around cells", " 9004 , 白糖 ,, 4.50 ,,,,,", "new");
        row("no number", ",无编号商品,,1,,,,,", "商品编号不能为空");
        // A name is required only for a new product. For 1001 above, an empty name cell is
        // accepted as a change.
        row("no name for a new product", "9005,,,1,,,,,", "商品名称不能为空");
        row("price not a number", "9006,苹果,,abc,,,,,", "售价“abc”不是数字");
        row("price below zero", "9007,苹果,,-1,,,,,", "售价“-1”超出范围");
        row("price too large", "9008,苹果,,100000000,,,,,", "售价“100000000”超出范围");
        // 1e400 is beyond the largest double and parses as infinity. Only the quoted value is
        // checked here, not the wording of the reason.
        row("price not finite", "9009,苹果,,1e400,,,,,", "售价“1e400”");
        row("cost not a number", "9010,苹果,,1,1.2.3,,,,", "进价“1.2.3”不是数字");
        row("limit not whole", "9011,苹果,,1,,,1.5,,", "库存上限“1.5”不是整数");
        // Thirty-one characters against the limit of 30.
        row("name too long", "9012,一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一,,1,,,,,",
            "超过 30 个字");
        // Twenty-one digits against the limit of 20.
        row("number too long", "123456789012345678901,苹果,,1,,,,,", "商品编号“123456789012345678901”超过 20 个字");
        // Differs from the accepted 6901234567892 only in the last digit, and the reason names the
        // expected digit, 2.
        row("wrong check digit", "9013,苹果,6901234567891,1,,,,,", "校验位不对（最后一位应为2）");
        row("another product's barcode", "9014,苹果,6900001002000,1,,,,,", "已经是商品“1002”的条码");
        // Ten cells under a nine-column header.
        row("more cells than columns", "9015,苹果,,1,,,,,,多余", "标题行只有 9 列");
    }

    void rows()
    {
        QFETCH(QString, row);
        QFETCH(QString, outcome);
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        ProductImport::Plan plan;
        QString error;
        // The file as read gets one trailing newline. read itself succeeds for every row; refusals
        // show up only in the plan.
        QVERIFY2(ProductImport::read(shop.db(), utf8(header() + QStringLiteral("\n") + row + QStringLiteral("\n")),
                                     &plan, &error),
                 qPrintable(error));
        if (outcome == QLatin1String("new") || outcome == QLatin1String("changed")) {
            // On failure the message prints the plan's summary, so the unexpected refusal is
            // visible.
            QVERIFY2(plan.refused.isEmpty(), qPrintable(ProductImport::summary(plan)));
            QCOMPARE(plan.rows.size(), 1);
            QCOMPARE(plan.rows.first().isNew, outcome == QLatin1String("new"));
            QCOMPARE(plan.rows.first().line, 2);
        } else {
            QCOMPARE(plan.rows.size(), 0);
            QCOMPARE(plan.refused.size(), 1);
            QCOMPARE(plan.refused.first().line, 2);
            QVERIFY2(plan.refused.first().reason.contains(outcome), qPrintable(plan.refused.first().reason));
        }
    }

    // Rows that clash with earlier rows of the same file; the first one stands.
    void clashesWithinTheFile()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const QString text = header() + QStringLiteral("\n9001,甲,6901234567892,1,,,,,\n"
                                                       "9001,乙,,1,,,,,\n"
                                                       "9002,丙,6901234567892,1,,,,,\n");
        ProductImport::Plan plan;
        QString error;
        QVERIFY(ProductImport::read(shop.db(), utf8(text), &plan, &error));
        QCOMPARE(plan.rows.size(), 1);
        QCOMPARE(plan.refused.size(), 2);
        QCOMPARE(plan.refused.at(0).line, 3);
        QVERIFY(plan.refused.at(0).reason.contains(QStringLiteral("在第 2 行已经有了")));
        QCOMPARE(plan.refused.at(1).line, 4);
        QVERIFY(plan.refused.at(1).reason.contains(QStringLiteral("在第 2 行已经用过")));
    }

    // The same file saved as UTF-8 (with and without the byte order mark) and as GBK, and with the
    // product list's own captions and Windows line ends: the same products land in the shop.
    void encodings_data()
    {
        // The same text in three byte forms, with the encoding name the confirmation is expected
        // to report.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        // Captions in a different order, under the alternate names the product list uses (零售价 for
        // the price, 计量单位 for the unit), with CRLF line ends. Doubled quotes inside a quoted cell
        // stand for a literal quote.
        const QString text = QStringLiteral("商品名称,零售价,商品编号,计量单位,类别\r\n"
                                            "新品牌酸奶,5.5,9001,杯,乳品\r\n"
                                            "\"可口可乐 \"\"经典\"\"\",3,1001,,\r\n");
        QTest::newRow("UTF-8") << utf8(text) << "UTF-8";
        // EF BB BF is the UTF-8 byte order mark. It must be skipped, and the file still reported
        // as UTF-8.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + utf8(text) << "UTF-8";
        QTest::newRow("GBK") << gbk(text) << "GBK";
    }

    // Runs the whole import with one "yes" queued, then checks the confirmation text and every
    // column the import writes or must leave alone.
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        ScriptedUi ui;
        ui.confirms.enqueue(true);
        // The confirmation names the detected encoding, the counts of new, changed and refused
        // rows, and the category and unit that will be created.
        QVERIFY(ProductImport::run(shop.db(), ui, writeFile(shop, QStringLiteral("p.csv"), bytes)));
        QVERIFY2(ui.confirmTexts.value(0).contains(QStringLiteral("文件编码：%1").arg(encoding)),
                 qPrintable(ui.confirmTexts.value(0)));
        QVERIFY(ui.confirmTexts.value(0).contains(QStringLiteral("新增商品 1 种，修改商品 1 种，不能导入 0 行")));
        QVERIFY(ui.confirmTexts.value(0).contains(QStringLiteral("新建类别：乳品")));
        QVERIFY(ui.confirmTexts.value(0).contains(QStringLiteral("新建计量单位：杯")));
        QCOMPARE(ui.lastText(), QStringLiteral("导入成功：新增商品 1 种，修改商品 1 种"));

        // The new product, with its stock row, its barcode its number, its pinyin proposed.
        QCOMPARE(shop.scalar(QStringLiteral("select spmc from spinfo where spbh='9001'")).toString(),
                 QStringLiteral("新品牌酸奶"));
        // A new product with no barcode cell takes its number, 9001, as its barcode.
        QCOMPARE(shop.scalar(QStringLiteral("select tiaoma from spinfo where spbh='9001'")).toString(),
                 QStringLiteral("9001"));
        // The proposed code has one letter per character of the name: five characters give XPPSN,
        // and the four-character name of 1001 gives KKKL.
        QCOMPARE(shop.scalar(QStringLiteral("select pinma from spinfo where spbh='9001'")).toString(),
                 QStringLiteral("XPPSN"));
        QCOMPARE(shop.scalar(QStringLiteral("select sale1 from spinfo where spbh='9001'")).toDouble(), 5.5);
        // Each new product also gets exactly one kucun row, carrying the same price and category.
        QCOMPARE(shop.count(QStringLiteral("kucun"), QStringLiteral("spbh='9001'")), 1);
        QCOMPARE(shop.scalar(QStringLiteral("select shoujia from kucun where spbh='9001'")).toDouble(), 5.5);
        QCOMPARE(shop.scalar(QStringLiteral("select splb from kucun where spbh='9001'")).toString(),
                 QStringLiteral("乳品"));
        // The new category and unit, each with the next free code.
        QCOMPARE(shop.scalar(QStringLiteral("select lbbh from splb where lbmc='乳品'")).toString(),
                 QStringLiteral("06"));
        QCOMPARE(shop.scalar(QStringLiteral("select jlbh from spjl where jlmc='杯'")).toString(), QStringLiteral("13"));

        // The product the shop had: name and price from the file, the rest as it was.
        QCOMPARE(shop.scalar(QStringLiteral("select spmc from spinfo where spbh='1001'")).toString(),
                 QStringLiteral("可口可乐 \"经典\""));
        QCOMPARE(shop.scalar(QStringLiteral("select sale1 from spinfo where spbh='1001'")).toDouble(), 3.0);
        // Cells absent from the file (sale2, the barcode, the unit) keep their stored values. An
        // empty unit cell does not clear 瓶.
        QCOMPARE(shop.scalar(QStringLiteral("select sale2 from spinfo where spbh='1001'")).toDouble(), 2.3);
        QCOMPARE(shop.scalar(QStringLiteral("select tiaoma from spinfo where spbh='1001'")).toString(),
                 QStringLiteral("6900001001003"));
        QCOMPARE(shop.scalar(QStringLiteral("select pinma from spinfo where spbh='1001'")).toString(),
                 QStringLiteral("KKKL"));
        QCOMPARE(shop.scalar(QStringLiteral("select spjl from spinfo where spbh='1001'")).toString(),
                 QStringLiteral("瓶"));
        // The kucun row follows the changes to the name and price.
        QCOMPARE(shop.scalar(QStringLiteral("select shoujia from kucun where spbh='1001'")).toDouble(), 3.0);
        QCOMPARE(shop.scalar(QStringLiteral("select spmc from kucun where spbh='1001'")).toString(),
                 QStringLiteral("可口可乐 \"经典\""));
    }

    // A file that cannot be taken, a person who says no, a write that fails half-way: the shop
    // stays exactly as it was.
    void refusedFilesChangeNothing_data()
    {
        // confirm marks the one case in which the person is asked and answers no. The other rows
        // must be refused before any question is raised.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown column") << utf8(QStringLiteral("商品编号,商品名称,价格\n9001,苹果,1\n")) << false
                                        << "“价格”不是可以导入的列";
        QTest::newRow("no name column") << utf8(QStringLiteral("商品编号,售价\n1001,3\n")) << false
                                        << "没有“商品名称”一列";
        QTest::newRow("column twice") << utf8(QStringLiteral("商品编号,商品名称,售价,零售价\n1001,可乐,3,3\n")) << false
                                      << "“售价”出现了两次";
        // The size is given explicitly because the bytes contain zeros, which would otherwise end
        // the array early.
        QTest::newRow("not text") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe", 20) << false
                                  << "不是 UTF-8 或 GBK";
        // Blank lines alone count as an empty file.
        QTest::newRow("empty file") << QByteArray("\n\n") << false << "文件是空的";
        // The only row lacks a number, which leaves nothing to import.
        QTest::newRow("every row refused")
            << utf8(header() + QStringLiteral("\n,无编号,,1,,,,,\n")) << false << "没有可以导入的商品";
        // A valid file that would add 9001 with a new category and change 1001. The person
        // declines, and no message is checked.
        QTest::newRow("person says no") << utf8(header() +
                                                QStringLiteral("\n9001,苹果,,1,,,,水果,\n1001,可乐,,9,,,,,\n"))
                                        << true << "";
    }

    // Each case must return false, raise no unscripted call, show its reason when one is given,
    // and leave the fingerprint exactly as before.
    void refusedFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const QString before = fingerprint(shop);
        ScriptedUi ui;
        // Queues a "no" for the one confirmation this case expects.
        if (confirm)
            ui.confirms.enqueue(false);
        QVERIFY(!ProductImport::run(shop.db(), ui, writeFile(shop, QStringLiteral("p.csv"), bytes)));
        QVERIFY(ui.unexpected.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(ui.lastText().contains(message), qPrintable(ui.lastText()));
        QCOMPARE(fingerprint(shop), before);
    }

    // Product 9002's kucun insert is made to fail, after 9001 and 1001 have already been written
    // in the same run.
    void failedWriteLeavesNothing()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const QString before = fingerprint(shop);
        QVERIFY2(shop.failWrites(QStringLiteral("import_fails"), QStringLiteral("insert"), QStringLiteral("kucun"),
                                 QStringLiteral("new.spbh='9002'"), QStringLiteral("disk full")),
                 qPrintable(shop.error()));
        ScriptedUi ui;
        ui.confirms.enqueue(true);
        const QString file = writeFile(shop, QStringLiteral("p.csv"),
                                       utf8(header() + QStringLiteral("\n9001,苹果,,1,,,,水果,\n"
                                                                      "1001,可乐,,9,,,,,\n"
                                                                      "9002,梨,,1,,,,,\n")));
        QVERIFY(!ProductImport::run(shop.db(), ui, file));
        QVERIFY2(ui.lastText().contains(QStringLiteral("导入失败，数据没有改动")), qPrintable(ui.lastText()));
        QVERIFY(ui.lastText().contains(QStringLiteral("第 4 行")));
        // The failure rule is removed before taking the fingerprint, and the fingerprint matches,
        // showing the earlier rows were rolled back.
        QVERIFY(shop.dropFailure(QStringLiteral("import_fails")));
        QCOMPARE(fingerprint(shop), before);
    }

    // The summary names the first refused rows and counts the others.
    void summaryShowsTheFirstRefusals()
    {
        // A plan built by hand, so summary can be checked without reading any file.
        ProductImport::Plan plan;
        plan.encoding = QStringLiteral("UTF-8");
        for (int i = 0; i < 12; ++i)
            plan.refused << ProductImport::Refusal{i + 2, QStringLiteral("商品编号不能为空")};
        const QString s = ProductImport::summary(plan, 10);
        QVERIFY(s.contains(QStringLiteral("不能导入 12 行")));
        QVERIFY(s.contains(QStringLiteral("第 11 行：商品编号不能为空")));
        QVERIFY(!s.contains(QStringLiteral("第 12 行")));
        QVERIFY(s.contains(QStringLiteral("另有 2 行")));
    }

    // 导入 of the product list: the file the person picks, the summary confirmed, the list read
    // again with the new product in it; a cancelled file dialog does nothing.
    void fromTheProductList()
    {
        // Goes through the product list's own import command, which picks the file through the UI.
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        ScriptedUi ui;
        ProductList list(ui);
        QVERIFY(list.create());
        const int before = list.count();
        // An empty file name stands for a cancelled file dialog, so importProducts returns false
        // without asking anything further.
        ui.fileNames.enqueue(QString());
        QVERIFY(!list.importProducts());
        // The dialog was still opened once, with this title.
        QCOMPARE(ui.fileDialogTitles, QStringList{QStringLiteral("导入商品")});

        ui.fileNames.enqueue(
            writeFile(shop, QStringLiteral("p.csv"), utf8(header() + QStringLiteral("\n9001,苹果,,1,,,,,\n"))));
        // Queues a "yes" so the summary is accepted and the list reloads with one more product.
        ui.confirms.enqueue(true);
        QVERIFY(list.importProducts());
        QVERIFY(ui.unexpected.isEmpty());
        QCOMPARE(list.count(), before + 1);
    }

    // pos-setup --import FILE --yes on the same shop; without --yes and without a yes, nothing.
    void fromTheCommandLine()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const QString file = writeFile(shop, QStringLiteral("p.csv"),
                                       gbk(header() + QStringLiteral("\n9001,苹果,,1,,,,水果,\n,无编号,,,,,,,\n")));
        // Starts pos-setup with POS_HOME set to this shop's folder, feeds the input on stdin,
        // waits up to 60000 ms, and returns the exit code with stdout decoded as UTF-8.
        auto posSetup = [&](const QStringList& args, const QByteArray& input) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("POS_HOME"), shop.folder());
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(POS_PROGRAM_DIR "/pos-setup"), args);
            p.write(input);
            p.closeWriteChannel();
            p.waitForFinished(60000);
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
        };
        const int before = shop.count(QStringLiteral("spinfo"));
        const auto [noCode, noOut] = posSetup({QStringLiteral("--import"), file}, "n\n");
        QVERIFY(noCode != 0);
        QVERIFY2(noOut.contains(QStringLiteral("新增商品 1 种，修改商品 0 种，不能导入 1 行")), qPrintable(noOut));
        QVERIFY(noOut.contains(QStringLiteral("第 3 行：商品编号不能为空")));
        QCOMPARE(shop.count(QStringLiteral("spinfo")), before);

        // With --yes no question is asked, so no input is needed. The good row is imported, and
        // the bad row does not block it.
        const auto [code, out] = posSetup({QStringLiteral("--import"), file, QStringLiteral("--yes")}, "");
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("导入成功：新增商品 1 种")));
        QCOMPARE(shop.count(QStringLiteral("spinfo")), before + 1);
        // The imported product also gets its kucun row, the same as an import from the product
        // list.
        QCOMPARE(shop.count(QStringLiteral("kucun"), QStringLiteral("spbh='9001'")), 1);
    }
};

// Runs the import tests without a GUI application. File dialogs and confirmations all come from
// ScriptedUi.
QTEST_GUILESS_MAIN(ProductImportTest)
#include "tst_productimport.moc"
