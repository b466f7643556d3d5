/*
 * Exercises the product catalogue against a fresh shop database for each test: ProductForm in add
 * and edit mode, ProductList for deleting, price changes, filtering, paging and printing, and the
 * Pinyin initials. Every test drives the code through a ScriptedUi, which records the messages,
 * questions, prompts and previews shown and hands back answers queued on it beforehand. The test
 * then reads spinfo and kucun back through TestShop or Query. Helpers in the anonymous namespace
 * type values into a form in order, build a complete add entry, copy report files and collect a
 * list's keys. A form or list is used only after its create() has succeeded.
 */
#include "core/DbConnection.h"
#include "core/PdfTools.h"
#include "masterdata/Pinyin.h"
#include "masterdata/ProductCatalogue.h"
#include "masterdata/ProductForm.h"
#include "masterdata/ProductList.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

// QTest data columns need a registered metatype, so priceChange_data can only use a
// std::optional<QString> column (an empty optional is the closed prompt) after this declaration.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Texts = QList<QPair<QString, QString>>;

// addWritesProductAndStock expects exactly these two names, in this order, as the beizhu choices;
// editSaves expects product 1003 to carry the first one.
const QString kSupplier1 = QStringLiteral("昆明惠民食品批发部");
const QString kSupplier2 = QStringLiteral("云南日化用品配送中心");

// What a person types into a dialog, field by field.
void type(ProductForm& form, const Texts& texts)
{
    // The pairs go to edited() one at a time, in list order, as keystrokes would. A later pair for
    // the same field therefore overrides an earlier one, which addAgainTakesOverTheStockRow relies
    // on. The order also decides whether a pinma proposal follows a name change.
    for (const auto& t : texts)
        form.edited(t.first, t.second);
}

// A complete new product as the add dialog takes it.
Texts newProduct(const QString& number)
{
    // No tiaoma and no pinma are given, so the stored barcode falls back to the number and the
    // pinyin code is proposed from the name. sale1 has three decimals so the rounding to the cent
    // can be checked.
    return {{QStringLiteral("spbh"), number},
            {QStringLiteral("spmc"), QStringLiteral("香蕉牛奶")},
            {QStringLiteral("spxh"), QStringLiteral("K1")},
            {QStringLiteral("spgg"), QStringLiteral("250ml")},
            {QStringLiteral("splb"), QStringLiteral("饮料")},
            {QStringLiteral("spjl"), QStringLiteral("盒")},
            {QStringLiteral("changjia"), QStringLiteral("蒙牛乳业有限公司")},
            {QStringLiteral("jinjia"), QStringLiteral("2.2")},
            {QStringLiteral("sale1"), QStringLiteral("3.456")},
            {QStringLiteral("sale2"), QStringLiteral("3.2")},
            {QStringLiteral("sale3"), QStringLiteral("3")},
            {QStringLiteral("kucun1"), QStringLiteral("120")},
            {QStringLiteral("kucun2"), QStringLiteral("12")},
            {QStringLiteral("beizhu"), kSupplier1}};
}

// Copies every .rav file found in the assets directory above POS_TEST_DATA into the shop's
// directory. It returns false on the first failed copy, and also when no report file was found at
// all, so a wrong path fails the print test here instead of later.
bool installReports(const TestShop& shop)
{
    // cleanPath folds the "/.." steps so the directory listing works on the resolved path.
    const QString assets = QDir::cleanPath(QStringLiteral(POS_TEST_DATA "/../../../assets"));
    const QStringList names = QDir(assets).entryList({QStringLiteral("*.rav")}, QDir::Files);
    for (const QString& n : names)
        if (!QFile::copy(assets + QLatin1Char('/') + n, shop.file(n)))
            return false;
    // QFile::copy refuses to overwrite, but every test gets a new shop from init(), so the target
    // files are not there yet.
    return !names.isEmpty();
}

// Collects spbh row by row in the list's own order. Callers compare the result with an ordered
// QStringList, so the expected keys must follow the list's sort order.
QStringList keysOf(ProductList& list)
{
    QStringList keys;
    for (int row = 0; row < list.count(); ++row)
        keys << list.rows().text(row, QStringLiteral("spbh"));
    return keys;
}

} // namespace

// The product catalogue: adding with its stock row, editing, deleting, the price change, the
// list's filter and supplier column, and the pinyin codes proposed from names.
class ProductsTest : public QObject {
    Q_OBJECT
private:
    // Created in init() and destroyed in cleanup() around every test function and data row, so
    // each one starts from the same fixture rows and may change them freely.
    std::unique_ptr<TestShop> m_shop;

    // Returns the single value of a one-value query, such as a count or one column of one row.
    QVariant value(const QString& sql) { return m_shop->scalar(sql); }

private Q_SLOTS:
    void init()
    {
        // A failed setup stops the current test with the shop's own error text instead of a later
        // null access.
        m_shop = std::make_unique<TestShop>(true);
        QVERIFY2(m_shop->isValid(), qPrintable(m_shop->error()));
    }
    void cleanup() { m_shop.reset(); }

    // Each row pairs a name with its expected initials: one uppercase letter per Chinese character
    // and Latin letters kept and uppercased. Digits, blanks and brackets are skipped, and the
    // result is cut at ten letters.
    void pinyinInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("four characters") << QStringLiteral("可口可乐") << QStringLiteral("KKKL");
        QTest::newRow("readings starting with a vowel") << QStringLiteral("奥利奥饼干") << QStringLiteral("ALABG");
        QTest::newRow("digits and units left out") << QStringLiteral("百事可乐330ml") << QStringLiteral("BSKLML");
        QTest::newRow("Latin letters kept") << QStringLiteral("Oreo饼干") << QStringLiteral("OREOBG");
        // The full-width Ａ and Ｂ come out as plain ASCII A and B.
        QTest::newRow("full-width letters") << QStringLiteral("ＡＢ钙奶") << QStringLiteral("ABGN");
        // The name has fifteen characters; only the first ten initials, KSFHSNRMTD, are kept.
        QTest::newRow("at most ten") << QStringLiteral("康师傅红烧牛肉面特大桶装家庭版")
                                     << QStringLiteral("KSFHSNRMTD");
        QTest::newRow("blanks and signs") << QStringLiteral(" 雪碧（柠檬味）") << QStringLiteral("XBNMW");
        // Digits alone leave nothing, so an empty code is expected, not a blank one.
        QTest::newRow("nothing to read") << QStringLiteral("330") << QString();
    }
    void pinyinInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(Pinyin::initials(name), code);
    }

    // The add dialog's checks in their order; each stops with its message, the focus in the
    // field, and nothing written.
    void addChecks_data()
    {
        // field and typed add one extra entry after spbh and spmc; an empty field means only those
        // two are typed.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString name = QStringLiteral("香蕉牛奶");
        QTest::newRow("no number") << QString() << name << QString() << QString() << QStringLiteral("商品编号不能为空")
                                   << QStringLiteral("spbh");
        // Blanks alone count as an empty number.
        QTest::newRow("number of blanks") << QStringLiteral("  ") << name << QString() << QString()
                                          << QStringLiteral("商品编号不能为空") << QStringLiteral("spbh");
        // 1001 exists in the fixture and the name is empty, so the duplicate message proves the
        // number is checked before the name.
        QTest::newRow("number taken, before the name is looked at")
            << QStringLiteral("1001") << QString() << QString() << QString() << QStringLiteral("编号重复，请重新输入")
            << QStringLiteral("spbh");
        QTest::newRow("no name") << QStringLiteral("9001") << QString() << QString() << QString()
                                 << QStringLiteral("商品名称不能为空，请重新输入") << QStringLiteral("spmc");
        QTest::newRow("price not a number")
            << QStringLiteral("9001") << name << QStringLiteral("jinjia") << QStringLiteral("abc")
            << QStringLiteral("进价“abc”不是数字，请重新输入") << QStringLiteral("jinjia");
        // Prices must lie between 0 and 99999999.99. -0.5 is below that, 100000000 above it, and
        // each message names the field and echoes the text as typed.
        QTest::newRow("negative price") << QStringLiteral("9001") << name << QStringLiteral("sale2")
                                        << QStringLiteral("-0.5")
                                        << QStringLiteral("会员价“-0.5”超出范围（0 至 99999999.99），请重新输入")
                                        << QStringLiteral("sale2");
        QTest::newRow("price beyond reason")
            << QStringLiteral("9001") << name << QStringLiteral("sale1") << QStringLiteral("100000000")
            << QStringLiteral("零售价“100000000”超出范围（0 至 99999999.99），请重新输入") << QStringLiteral("sale1");
        // "inf" is refused as not a number, not as out of range.
        QTest::newRow("infinite price") << QStringLiteral("9001") << name << QStringLiteral("sale3")
                                        << QStringLiteral("inf") << QStringLiteral("批发价“inf”不是数字，请重新输入")
                                        << QStringLiteral("sale3");
        // Stock limits must be whole numbers from 0 to 999999999. "1.5" fails as not whole, while
        // "1e10" is read as a number and then fails on the range.
        QTest::newRow("limit not whole") << QStringLiteral("9001") << name << QStringLiteral("kucun1")
                                         << QStringLiteral("1.5") << QStringLiteral("库存上限“1.5”不是整数，请重新输入")
                                         << QStringLiteral("kucun1");
        QTest::newRow("limit beyond reason")
            << QStringLiteral("9001") << name << QStringLiteral("kucun2") << QStringLiteral("1e10")
            << QStringLiteral("库存下限“1e10”超出范围（0 至 999999999），请重新输入") << QStringLiteral("kucun2");
    }
    void addChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Counted first so the test can prove that the refused confirm wrote no row to either
        // table.
        const int products = m_shop->count(QStringLiteral("spinfo"));
        const int stock = m_shop->count(QStringLiteral("kucun"));
        ScriptedUi ui;
        ProductForm form(RecordForm::Mode::Add, ui);
        QVERIFY(form.create());
        // Confirm stays disabled until something is typed.
        QVERIFY(!form.isEnabled(RecordForm::Confirm));
        type(form, {{QStringLiteral("spbh"), number}, {QStringLiteral("spmc"), name}});
        if (!field.isEmpty())
            type(form, {{field, typed}});
        // Confirm becomes enabled by typing, even when the typed values are empty or invalid. The
        // checks run only inside confirm().
        QVERIFY(form.isEnabled(RecordForm::Confirm));
        QVERIFY(!form.confirm());
        // Exactly one message is shown, and the focus moves to the offending field.
        QCOMPARE(ui.texts(), QStringList{message});
        QCOMPARE(form.focusField(), focus);
        // Nothing written, nothing typed lost.
        QCOMPARE(m_shop->count(QStringLiteral("spinfo")), products);
        QCOMPARE(m_shop->count(QStringLiteral("kucun")), stock);
        // The typed values survive the refusal so the person can correct them.
        QCOMPARE(form.text(QStringLiteral("spbh")), number);
        if (!field.isEmpty())
            QCOMPARE(form.text(field), typed);
    }

    // One product row and one stock row, written together; an empty barcode stores the number.
    void addWritesProductAndStock()
    {
        ScriptedUi ui;
        ProductForm form(RecordForm::Mode::Add, ui);
        QVERIFY(form.create());
        // The supplier choices come from the fixture suppliers in this order; only the first
        // category choice is pinned.
        QCOMPARE(form.choices(QStringLiteral("beizhu")), (QStringList{kSupplier1, kSupplier2}));
        QCOMPARE(form.choices(QStringLiteral("splb")).first(), QStringLiteral("饮料"));
        type(form, newProduct(QStringLiteral("9001")));
        QVERIFY(form.confirm());
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("保存成功")});

        Query p(m_shop->db());
        p.setSql(QStringLiteral("select * from spinfo where spbh='9001'"));
        QVERIFY(p.open());
        QCOMPARE(p.recordCount(), 1);
        // No barcode was typed, so tiaoma takes the number 9001.
        QCOMPARE(p.text(QStringLiteral("tiaoma")), QStringLiteral("9001"));
        QCOMPARE(p.text(QStringLiteral("spmc")), QStringLiteral("香蕉牛奶"));
        // 3.456 typed is stored as 3.46.
        QCOMPARE(p.number(QStringLiteral("sale1")), 3.46); // kept to the cent
        QCOMPARE(p.integer(QStringLiteral("kucun1")), 120);
        QCOMPARE(p.integer(QStringLiteral("kucun2")), 12);
        QCOMPARE(p.text(QStringLiteral("beizhu")), kSupplier1);
        QCOMPARE(p.text(QStringLiteral("pinma")), QStringLiteral("XJNN")); // proposed from the name
        // qita is left NULL by the add dialog.
        QVERIFY(p.value(QStringLiteral("qita")).isNull());

        Query s(m_shop->db());
        s.setSql(QStringLiteral("select * from kucun where spbh='9001'"));
        QVERIFY(s.open());
        QCOMPARE(s.recordCount(), 1);
        QCOMPARE(s.text(QStringLiteral("spmc")), QStringLiteral("香蕉牛奶"));
        QCOMPARE(s.text(QStringLiteral("spxh")), QStringLiteral("K1"));
        QCOMPARE(s.text(QStringLiteral("spgg")), QStringLiteral("250ml"));
        QCOMPARE(s.text(QStringLiteral("splb")), QStringLiteral("饮料"));
        QCOMPARE(s.text(QStringLiteral("spjl")), QStringLiteral("盒"));
        QCOMPARE(s.number(QStringLiteral("jinjia")), 2.2);
        // The stock row's shoujia gets the rounded sale1, 3.46, not the raw text typed.
        QCOMPARE(s.number(QStringLiteral("shoujia")), 3.46);
        // Adding creates the stock row without a quantity, so sl stays NULL.
        QVERIFY(s.value(QStringLiteral("sl")).isNull());

        // Ready for the next product.
        QCOMPARE(form.text(QStringLiteral("spbh")), QString());
        QCOMPARE(form.text(QStringLiteral("spmc")), QString());
        QCOMPARE(form.text(QStringLiteral("pinma")), QString());
        QCOMPARE(form.text(QStringLiteral("jinjia")), QStringLiteral("0"));
        QCOMPARE(form.text(QStringLiteral("kucun2")), QStringLiteral("0"));
        QVERIFY(!form.isEnabled(RecordForm::Confirm));
        QCOMPARE(form.focusField(), QStringLiteral("spbh"));

        // A barcode of its own is kept; two products may share one.
        type(form, {{QStringLiteral("spbh"), QStringLiteral("9002")},
                    {QStringLiteral("tiaoma"), QStringLiteral("6900001009993")},
                    {QStringLiteral("spmc"), QStringLiteral("可乐")}});
        QVERIFY(form.confirm());
        // The typed barcode is stored as is instead of falling back to the number.
        QCOMPARE(value(QStringLiteral("select count(*) from spinfo where tiaoma='6900001009993'")).toInt(), 1);
        QCOMPARE(value(QStringLiteral("select count(*) from kucun where spbh='9002'")).toInt(), 1);
    }

    // A 13- or 8-digit barcode with a wrong EAN check digit is questioned; the owner may keep it
    // (Enter) or go back to the barcode (Cancel, nothing saved). Right codes and other lengths pass.
    void barcodeCheckDigit_data()
    {
        QTest::addColumn<QString>("barcode");
        // Worked EAN-13 example: for 690123456789 the weights 1,3,1,3… give
        // 6+27+0+3+2+9+4+15+6+21+8+27 = 128, and (10 − 8) gives the check digit 2, not the 0
        // typed. For EAN-8 9638507 the weights 3,1,… give 86, so the check digit is 4.
        QTest::addColumn<QString>("expected"); // the check digit the question names; "" for no question
        QTest::addColumn<bool>("keep");
        QTest::newRow("EAN-13 wrong, kept") << QStringLiteral("6901234567890") << QStringLiteral("2") << true;
        QTest::newRow("EAN-13 wrong, back") << QStringLiteral("6901234567890") << QStringLiteral("2") << false;
        QTest::newRow("EAN-8 wrong") << QStringLiteral("96385071") << QStringLiteral("4") << false;
        QTest::newRow("EAN-13 right") << QStringLiteral("6901234567892") << QString() << false;
        QTest::newRow("EAN-8 right") << QStringLiteral("96385074") << QString() << false;
        // Twelve digits, or thirteen characters with a letter, are not checked at all, so no
        // question is asked.
        QTest::newRow("12 digits") << QStringLiteral("690123456789") << QString() << false;
        QTest::newRow("13 with a letter") << QStringLiteral("690123456789X") << QString() << false;
    }
    void barcodeCheckDigit()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, expected);
        QFETCH(bool, keep);
        // The same barcode is tried in the add and the edit dialog. Each pass uses its own
        // ScriptedUi, so the queued answer and recorded texts do not carry over.
        for (const RecordForm::Mode mode : {RecordForm::Mode::Add, RecordForm::Mode::Edit}) {
            ScriptedUi ui;
            if (!expected.isEmpty())
                ui.confirms << keep;
            ProductForm form(mode, ui);
            QVERIFY(form.create(QStringLiteral("1003")));
            if (mode == RecordForm::Mode::Add)
                type(form, newProduct(QStringLiteral("9001")));
            type(form, {{QStringLiteral("tiaoma"), barcode}});
            // The add dialog saves through confirm() and the edit dialog through save(); both must
            // run the check.
            const bool saved = mode == RecordForm::Mode::Add ? form.confirm() : form.save();
            // Add writes the new product 9001, while edit changes the fixture product 1003.
            const QString number = mode == RecordForm::Mode::Add ? QStringLiteral("9001") : QStringLiteral("1003");
            const QString stored =
                value(QStringLiteral("select tiaoma from spinfo where spbh='%1'").arg(number)).toString();
            if (expected.isEmpty() || keep) {
                QVERIFY(saved);
                QCOMPARE(stored, barcode);
            } else {
                QVERIFY(!saved);
                // On Cancel nothing is written: in add mode there is no 9001 row, and in edit mode
                // 1003 keeps its earlier barcode.
                QVERIFY(stored != barcode);
                QCOMPARE(form.focusField(), QStringLiteral("tiaoma"));
            }
            if (expected.isEmpty()) {
                QVERIFY(ui.confirmTexts.isEmpty());
            } else {
                QCOMPARE(ui.confirmTexts.size(), 1);
                QVERIFY2(ui.confirmTexts.first().contains(barcode), qPrintable(ui.confirmTexts.first()));
                // The question must name both the barcode as typed and the expected last digit.
                QVERIFY2(ui.confirmTexts.first().contains(QStringLiteral("最后一位应为%1").arg(expected)),
                         qPrintable(ui.confirmTexts.first()));
            }
            // Removes the added product so each pass starts without 9001. In edit mode no 9001 row
            // exists and nothing is deleted.
            QVERIFY(m_shop->exec(QStringLiteral("delete from spinfo where spbh='9001'")));
        }
    }

    // A deleted product leaves its stock row; adding its number again takes that row over with
    // the new descriptions and prices and the quantity it had, never a second row.
    void addAgainTakesOverTheStockRow()
    {
        // A negative quantity still allows deletion (see deleteProduct_data). It also gives a
        // value that must survive the re-add.
        QVERIFY(m_shop->exec(QStringLiteral("update kucun set sl=-2 where spbh='5005'")));
        // The stock row's ID is kept to prove the same row is reused rather than replaced.
        const int id = value(QStringLiteral("select ID from kucun where spbh='5005'")).toInt();
        {
            ScriptedUi ui;
            ui.confirms << true;
            ProductList list(ui);
            QVERIFY(list.create());
            QVERIFY(list.moveToKey(QStringLiteral("5005")));
            QVERIFY(list.removeCurrent());
        }
        QCOMPARE(m_shop->count(QStringLiteral("spinfo"), QStringLiteral("spbh='5005'")), 0);
        QCOMPARE(m_shop->count(QStringLiteral("kucun"), QStringLiteral("spbh='5005'")), 1);

        ScriptedUi ui;
        ProductForm form(RecordForm::Mode::Add, ui);
        QVERIFY(form.create());
        Texts texts = newProduct(QStringLiteral("5005"));
        // Appended after the entry's own spmc, so the later name wins because type() applies pairs
        // in order.
        texts << QPair<QString, QString>{QStringLiteral("spmc"), QStringLiteral("防风打火机")};
        type(form, texts);
        QVERIFY(form.confirm());
        QCOMPARE(m_shop->count(QStringLiteral("kucun"), QStringLiteral("spbh='5005'")), 1);
        Query s(m_shop->db());
        s.setSql(QStringLiteral("select * from kucun where spbh='5005'"));
        QVERIFY(s.open());
        // The reused row keeps its ID and the quantity -2. Its descriptions and prices are
        // overwritten from the new entry.
        QCOMPARE(s.integer(QStringLiteral("ID")), id);
        QCOMPARE(s.number(QStringLiteral("sl")), -2.0);
        QCOMPARE(s.text(QStringLiteral("spmc")), QStringLiteral("防风打火机"));
        QCOMPARE(s.text(QStringLiteral("spgg")), QStringLiteral("250ml"));
        QCOMPARE(s.text(QStringLiteral("splb")), QStringLiteral("饮料"));
        QCOMPARE(s.number(QStringLiteral("jinjia")), 2.2);
        QCOMPARE(s.number(QStringLiteral("shoujia")), 3.46);
    }

    // When the stock row cannot be written, the product row is not kept either.
    void addIsAllOrNothing()
    {
        // Makes every insert into kucun fail with the text "stock refused", so the second of the
        // two writes breaks.
        QVERIFY(m_shop->failWrites(QStringLiteral("refuse_stock"), QStringLiteral("insert"), QStringLiteral("kucun"),
                                   QString(), QStringLiteral("stock refused")));
        ScriptedUi ui;
        ProductForm form(RecordForm::Mode::Add, ui);
        QVERIFY(form.create());
        type(form, newProduct(QStringLiteral("9001")));
        QVERIFY(!form.confirm());
        // One error message, starting with the save-failed text and carrying the database's
        // refusal.
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().kind, QStringLiteral("error"));
        QVERIFY(ui.lastText().startsWith(QStringLiteral("数据保存失败")));
        QVERIFY(ui.lastText().contains(QStringLiteral("stock refused")));
        // The spinfo insert is not kept either.
        QCOMPARE(m_shop->count(QStringLiteral("spinfo"), QStringLiteral("spbh='9001'")), 0);
        // The typed entry and an enabled Confirm remain, so the person can try again.
        QCOMPARE(form.text(QStringLiteral("spmc")), QStringLiteral("香蕉牛奶"));
        QVERIFY(form.isEnabled(RecordForm::Confirm));
    }

    // The edit dialog writes spinfo only: an empty barcode becomes the number, emptied figures 0.
    void editSaves()
    {
        // The key is renamed to upper case so the edit dialog can be opened with a lower-case key.
        QVERIFY(m_shop->exec(QStringLiteral("update spinfo set spbh='A100' where spbh='1003'")));
        ScriptedUi ui;
        ProductForm form(RecordForm::Mode::Edit, ui);
        // The record is found regardless of letter case, but the fields show the stored spelling
        // "A100".
        QVERIFY(form.create(QStringLiteral("a100"))); // the list's key, letter case aside
        QCOMPARE(form.text(QStringLiteral("spbh")), QStringLiteral("A100"));
        QCOMPARE(form.text(QStringLiteral("spmc")), QStringLiteral("农夫山泉矿泉水"));
        QCOMPARE(form.text(QStringLiteral("beizhu")), kSupplier1);
        // Clearing tiaoma and sale2 tests the fallbacks: the barcode becomes the number and the
        // emptied price becomes 0.
        type(form, {{QStringLiteral("tiaoma"), QString()},
                    {QStringLiteral("spmc"), QStringLiteral("农夫山泉天然水")},
                    {QStringLiteral("sale2"), QString()},
                    {QStringLiteral("kucun1"), QStringLiteral("300")},
                    {QStringLiteral("kucun2"), QStringLiteral("5")},
                    {QStringLiteral("beizhu"), kSupplier2}});
        QVERIFY(form.save());
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("保存成功")});
        // After saving, the dialog stays on the same product with its stored key and puts the
        // focus back on spbh.
        QCOMPARE(form.currentKey(), QStringLiteral("A100"));
        QCOMPARE(form.focusField(), QStringLiteral("spbh"));

        Query p(m_shop->db());
        p.setSql(QStringLiteral("select * from spinfo where spbh='A100'"));
        QVERIFY(p.open());
        QCOMPARE(p.text(QStringLiteral("tiaoma")), QStringLiteral("A100"));
        QCOMPARE(p.text(QStringLiteral("spmc")), QStringLiteral("农夫山泉天然水"));
        QCOMPARE(p.value(QStringLiteral("sale2")).toDouble(), 0.0);
        // Stored as 0, not NULL.
        QVERIFY(!p.value(QStringLiteral("sale2")).isNull());
        QCOMPARE(p.integer(QStringLiteral("kucun1")), 300);
        QCOMPARE(p.integer(QStringLiteral("kucun2")), 5);
        QCOMPARE(p.text(QStringLiteral("beizhu")), kSupplier2);
        // Fields not typed keep their earlier values; sale1 is still the fixture's 2.
        QCOMPARE(p.number(QStringLiteral("sale1")), 2.0);
        QVERIFY(p.value(QStringLiteral("qita")).isNull());
        // The stock row keeps what it was given when the product was added.
        QCOMPARE(value(QStringLiteral("select spmc from kucun where spbh='1003'")).toString(),
                 QStringLiteral("农夫山泉矿泉水"));

        // Refused saves change nothing.
        ui.clear();
        type(form, {{QStringLiteral("spmc"), QString()}});
        QVERIFY(!form.save());
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("商品名称不能为空，请重新输入")});
        QCOMPARE(form.focusField(), QStringLiteral("spmc"));
        ui.clear();
        // A comma is not taken as a decimal separator.
        type(form, {{QStringLiteral("spmc"), QStringLiteral("水")}, {QStringLiteral("jinjia"), QStringLiteral("1,5")}});
        QVERIFY(!form.save());
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("进价“1,5”不是数字，请重新输入")});
        // The name is still the one from the successful save, so neither refused save wrote
        // anything.
        QCOMPARE(value(QStringLiteral("select spmc from spinfo where spbh='A100'")).toString(),
                 QStringLiteral("农夫山泉天然水"));
    }

    void deleteProduct_data()
    {
        // A QVariant column covers three cases: invalid means no stock row, a null value means a
        // row with sl NULL, and a number means that quantity.
        QTest::addColumn<QVariant>("stock"); // invalid: no stock row
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QStringList>("messages");
        const QStringList done{QStringLiteral("删除成功")};
        // Only a quantity above zero blocks deletion. 0, negatives, NULL and a missing stock row
        // all allow it, and 0.01 is already enough to block.
        QTest::newRow("nothing in stock") << QVariant(0.0) << true << true << done;
        QTest::newRow("stock below zero") << QVariant(-1.0) << true << true << done;
        QTest::newRow("stock never counted") << QVariant(QVariant::fromValue(nullptr)) << true << true << done;
        QTest::newRow("no stock row") << QVariant() << true << true << done;
        QTest::newRow("a little in stock")
            << QVariant(0.01) << true << false << QStringList{QStringLiteral("该商品有库存不能删除")};
        // Cancelling the question shows no message and deletes nothing.
        QTest::newRow("cancelled") << QVariant(0.0) << false << false << QStringList();
    }
    void deleteProduct()
    {
        QFETCH(QVariant, stock);
        QFETCH(bool, confirmed);
        QFETCH(bool, deleted);
        QFETCH(QStringList, messages);
        // A minimal product is inserted directly so the deletion does not depend on fixture rows.
        QVERIFY(m_shop->exec(QStringLiteral("insert into spinfo(spbh,spmc,sale1) values('8001','测试商品',1)")));
        if (stock.isValid())
            QVERIFY(m_shop->exec(QStringLiteral("insert into kucun(spbh,spmc,sl) values('8001','测试商品',:SL)"),
                                 {{QStringLiteral("SL"), stock.isNull() ? QVariant() : stock}}));
        ScriptedUi ui;
        ui.confirms << confirmed;
        ProductList list(ui);
        QVERIFY(list.create());
        QVERIFY(list.moveToKey(QStringLiteral("8001")));
        QCOMPARE(list.removeCurrent(), deleted);
        // The confirmation question comes first in every row, even the one that ends refused for
        // stock.
        QCOMPARE(ui.confirmTexts, QStringList{QStringLiteral("确实要删除该记录吗?")});
        QCOMPARE(ui.texts(), messages);
        QCOMPARE(m_shop->count(QStringLiteral("spinfo"), QStringLiteral("spbh='8001'")), deleted ? 0 : 1);
        // The stock row is never deleted with the product.
        QCOMPARE(m_shop->count(QStringLiteral("kucun"), QStringLiteral("spbh='8001'")), stock.isValid() ? 1 : 0);
        // After a deletion the list's row count matches the table again.
        QCOMPARE(list.count(), m_shop->count(QStringLiteral("spinfo")));
    }

    // "当前商品调价": the retail price and the stock row's selling price move together.
    void priceChange_data()
    {
        // The answer is what the prompt returns; an empty optional stands for closing the prompt
        // window.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<double>("price");
        QTest::addColumn<QStringList>("messages");
        const QStringList done{QStringLiteral("修改完毕")};
        QTest::newRow("new price") << std::optional<QString>(QStringLiteral("12.5")) << 12.5 << done;
        // Surrounding blanks are ignored, and 3.456 is stored as 3.46.
        QTest::newRow("kept to the cent") << std::optional<QString>(QStringLiteral(" 3.456 ")) << 3.46 << done;
        // Zero or negative prices are dropped silently, with no message. The price stays at the
        // fixture's 2.5.
        QTest::newRow("zero changes nothing") << std::optional<QString>(QStringLiteral("0")) << 2.5 << QStringList();
        QTest::newRow("below zero changes nothing")
            << std::optional<QString>(QStringLiteral("-2")) << 2.5 << QStringList();
        QTest::newRow("not a number") << std::optional<QString>(QStringLiteral("2,8")) << 2.5
                                      << QStringList{QStringLiteral("售价“2,8”不是数字，请重新输入")};
        QTest::newRow("beyond reason") << std::optional<QString>(QStringLiteral("1e9")) << 2.5
                                       << QStringList{
                                              QStringLiteral("售价“1e9”超出范围（0 至 99999999.99），请重新输入")};
        // The answer "~" also leaves the price as it was and shows nothing.
        QTest::newRow("退出") << std::optional<QString>(QStringLiteral("~")) << 2.5 << QStringList();
        QTest::newRow("close box") << std::optional<QString>() << 2.5 << QStringList();
    }
    void priceChange()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(double, price);
        QFETCH(QStringList, messages);
        ScriptedUi ui;
        ui.promptAnswers << answer;
        ProductList list(ui);
        QVERIFY(list.create());
        QVERIFY(list.moveToKey(QStringLiteral("1002")));
        // changePrice() reports true only when the change was made and the done message shown.
        QCOMPARE(list.changePrice(), messages == QStringList{QStringLiteral("修改完毕")});
        QCOMPARE(ui.prompts.size(), 1);
        QCOMPARE(ui.prompts.first().formName, QStringLiteral("Txtts1_form"));
        QCOMPARE(ui.prompts.first().question, QStringLiteral("请输入该商品的售价"));
        // The prompt offers "0.00", not the current price.
        QCOMPARE(ui.prompts.first().defaultText, QStringLiteral("0.00"));
        QCOMPARE(ui.texts(), messages);
        // sale1 in spinfo and shoujia in kucun must both hold the expected price, whether changed
        // or not.
        QCOMPARE(value(QStringLiteral("select sale1 from spinfo where spbh='1002'")).toDouble(), price);
        QCOMPARE(value(QStringLiteral("select shoujia from kucun where spbh='1002'")).toDouble(), price);
        // Only the current product.
        QCOMPARE(value(QStringLiteral("select sale1 from spinfo where spbh='1001'")).toDouble(), 2.5);
    }

    void priceChangeIsAllOrNothing()
    {
        // Makes every update of kucun fail, so the second of the two writes of a price change
        // breaks.
        QVERIFY(m_shop->failWrites(QStringLiteral("refuse_price"), QStringLiteral("update"), QStringLiteral("kucun"),
                                   QString(), QStringLiteral("stock locked")));
        ScriptedUi ui;
        ui.promptAnswers << std::optional<QString>(QStringLiteral("9.9"));
        ProductList list(ui);
        QVERIFY(list.create());
        QVERIFY(list.moveToKey(QStringLiteral("1002")));
        QVERIFY(!list.changePrice());
        QCOMPARE(ui.shown.size(), 1);
        QVERIFY(ui.lastText().contains(QStringLiteral("stock locked")));
        // The spinfo price is not kept either, and one message carries the database's refusal.
        QCOMPARE(value(QStringLiteral("select sale1 from spinfo where spbh='1002'")).toDouble(), 2.5);
    }

    // The filter looks in number, name, barcode and pinyin code.
    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("keys");
        // Matching is by substring: 1001 also finds 3001, whose barcode contains 1001. Expected
        // keys are listed in the list's order.
        QTest::newRow("number, and barcodes holding it")
            << QStringLiteral("1001") << QStringList{QStringLiteral("1001"), QStringLiteral("3001")};
        QTest::newRow("number") << QStringLiteral("4008") << QStringList{QStringLiteral("4008")};
        QTest::newRow("name") << QStringLiteral("可乐") << QStringList{QStringLiteral("1001"), QStringLiteral("1002")};
        QTest::newRow("barcode") << QStringLiteral("6900001003") << QStringList{QStringLiteral("1003")};
        // The lower-case filter finds the stored upper-case pinyin codes.
        QTest::newRow("pinyin code, any case")
            << QStringLiteral("ksf") << QStringList{QStringLiteral("1004"), QStringLiteral("2001")};
        QTest::newRow("nothing") << QStringLiteral("没有这种商品") << QStringList();
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, keys);
        ScriptedUi ui;
        ProductList list(ui);
        QVERIFY(list.create());
        QVERIFY(list.setFilter(filter));
        QCOMPARE(keysOf(list), keys);
        // An empty filter brings back every product.
        QVERIFY(list.setFilter(QString()));
        QCOMPARE(list.count(), m_shop->count(QStringLiteral("spinfo")));
    }

    // A filter that finds thousands of products: moving among the first rows needs no count,
    // 末条 reaches the real last product, 刷新 comes back to a product far down the list.
    void longFilteredList()
    {
        // The 3000 inserts run in one transaction; the lambda returns false at the first failed
        // insert, so none are kept.
        QVERIFY(m_shop->db().transaction([&] {
            // Keys are zero-padded to five digits so text order equals numeric order, for example
            // i = 6 gives "X00006".
            for (int i = 0; i < 3000; ++i)
                if (!m_shop->exec(QStringLiteral("insert into spinfo(spbh,spmc) values(:B,:M)"),
                                  {{QStringLiteral("B"), QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0'))},
                                   {QStringLiteral("M"), QStringLiteral("散装糖果%1").arg(i)}}))
                    return false;
            return true;
        }));
        ScriptedUi ui;
        ProductList list(ui);
        QVERIFY(list.create());
        QVERIFY(list.setFilter(QStringLiteral("糖果")));
        QVERIFY(list.hasRows());
        // Row 5 plus next() reaches row 6, key X00006, so the fixture rows must not match this
        // filter.
        list.setCurrent(5);
        list.next();
        QCOMPARE(list.currentKey(), QStringLiteral("X00006"));
        // Moving among the first rows has not required the total number of matching rows yet.
        QVERIFY(!list.rows().countKnown());
        list.last();
        // last() must reach the true final row, index 2999 of 3000.
        QCOMPARE(list.current(), 2999);
        QCOMPARE(list.currentKey(), QStringLiteral("X02999"));
        list.setCurrent(2500);
        // After reloading, the list returns to the product it was on, X02500, by its key.
        QVERIFY(list.reload());
        QCOMPARE(list.currentKey(), QStringLiteral("X02500"));
        // Only the inserted products match, and no message was shown along the way.
        QCOMPARE(list.count(), 3000);
        QVERIFY(ui.shown.isEmpty());
    }

    // The column "供应商" and the printed list show the supplier the product was saved with.
    void supplierColumnAndPrint()
    {
        // The column layout is checked without opening a list: sixteen captions in this order,
        // with the supplier caption bound to beizhu.
        const ListKind& kind = ProductCatalogue::list();
        QStringList captions;
        for (const GridColumn& c : kind.columns) {
            captions << c.caption;
            if (c.caption == QStringLiteral("供应商"))
                QCOMPARE(c.field, QStringLiteral("beizhu"));
        }
        QCOMPARE(captions, (QStringList{QStringLiteral("商品编号"), QStringLiteral("条码"), QStringLiteral("商品名称"),
                                        QStringLiteral("型号"), QStringLiteral("规格"), QStringLiteral("类别"),
                                        QStringLiteral("计量单位"), QStringLiteral("进价"), QStringLiteral("零售价"),
                                        QStringLiteral("会员价"), QStringLiteral("批发价"), QStringLiteral("库存上限"),
                                        QStringLiteral("库存下限"), QStringLiteral("生产厂家"),
                                        QStringLiteral("供应商"), QStringLiteral("拼音码")}));

        QVERIFY(installReports(*m_shop));
        // A marker is put into qita that must not appear in the printout, so the printed supplier
        // has to come from beizhu.
        QVERIFY(m_shop->exec(QStringLiteral("update spinfo set qita='OLDQITA' where spbh='1001'")));
        ScriptedUi ui;
        const QString pdf = m_shop->file(QStringLiteral("spxx.pdf"));
        // The preview of the print is expected in this PDF, which is read back at 579.
        ui.previewPdfFiles << pdf;
        ProductList list(ui);
        QVERIFY(list.create());
        QVERIFY(list.print());
        // On failure the last shown message is printed to explain it.
        QVERIFY2(ui.shown.isEmpty(), qPrintable(ui.lastText()));
        QCOMPARE(ui.previews.size(), 1);
        QCOMPARE(ui.previews.first().title, QStringLiteral("商品信息打印"));
        // A single maximised preview with the list's print title is expected.
        QVERIFY(ui.previews.first().maximised);
        const QString text = PdfTools::pageText(pdf, 1);
        // Part of the first supplier's name must appear on page 1, and the qita marker must not.
        QVERIFY2(text.contains(QStringLiteral("批发部")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("OLDQITA")));
        QVERIFY(text.contains(QStringLiteral("可口可乐")));
    }

    // The dialogs propose the pinyin code from the name until the person types one.
    void pinyinProposal()
    {
        ScriptedUi ui;
        ProductForm add(RecordForm::Mode::Add, ui);
        QVERIFY(add.create());
        // While the code is proposed, each name change recomputes it: "KK", then "KKKL".
        type(add, {{QStringLiteral("spmc"), QStringLiteral("可口")}});
        QCOMPARE(add.text(QStringLiteral("pinma")), QStringLiteral("KK"));
        type(add, {{QStringLiteral("spmc"), QStringLiteral("可口可乐")}});
        QCOMPARE(add.text(QStringLiteral("pinma")), QStringLiteral("KKKL"));
        QVERIFY(add.pinyinProposed());
        // Typing a code stops the proposals, so changing the name afterwards leaves "KL".
        type(add, {{QStringLiteral("pinma"), QStringLiteral("KL")}, {QStringLiteral("spmc"), QStringLiteral("百事")}});
        QCOMPARE(add.text(QStringLiteral("pinma")), QStringLiteral("KL"));
        QVERIFY(!add.pinyinProposed());
        // Clearing the code before changing the name brings the proposals back.
        type(add, {{QStringLiteral("pinma"), QString()}, {QStringLiteral("spmc"), QStringLiteral("百事可乐")}});
        QCOMPARE(add.text(QStringLiteral("pinma")), QStringLiteral("BSKL"));

        // The edit dialog proposes a code for a product without one and keeps a stored one.
        QVERIFY(m_shop->exec(QStringLiteral("update spinfo set pinma=null where spbh='1004'")));
        ProductForm edit(RecordForm::Mode::Edit, ui);
        QVERIFY(edit.create(QStringLiteral("1004")));
        QCOMPARE(edit.text(QStringLiteral("pinma")), QStringLiteral("KSFBHC"));
        // The next product keeps its stored code. Going back with prior() and saving writes the
        // code proposed for 1004.
        edit.next();
        QCOMPARE(edit.text(QStringLiteral("pinma")), QStringLiteral("MNCNN"));
        edit.prior();
        QVERIFY(edit.save());
        QCOMPARE(value(QStringLiteral("select pinma from spinfo where spbh='1004'")).toString(),
                 QStringLiteral("KSFBHC"));
    }
};

// QTEST_MAIN builds main() to run each private slot in turn, with init() and cleanup() around
// every test function and data row. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(ProductsTest)
#include "tst_products.moc"
