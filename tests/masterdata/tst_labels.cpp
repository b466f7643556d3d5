/*
 * Tests LabelQueue by having it drive a ScriptedUi, which records every message, prompt,
 * confirmation and preview and replays the queued answers. Each test also uses a fresh TestShop
 * database. A test creates the queue, fills its number and quantity fields, calls one action, then
 * checks both the queue's rows and the spinfotm rows counted by labels(). Because init and cleanup
 * rebuild and drop the shop around each test function and each data row, no labels carry over.
 * Printing first copies the .rav layouts into the shop's folder, then reads back the first page of
 * the PDF that was produced.
 */
#include "core/DbConnection.h"
#include "core/PdfTools.h"
#include "masterdata/LabelQueue.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

// Lets a QTest data column hold std::optional<QString>; in addByPrefix an empty optional is the
// row where the prompt is closed without an answer.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Copies every .rav file found three folders above POS_TEST_DATA into the shop's folder, and stops
// with false at the first copy that fails, for example when the target file already exists.
bool installReports(const TestShop& shop)
{
    const QString assets = QDir::cleanPath(QStringLiteral(POS_TEST_DATA "/../../../assets"));
    const QStringList names = QDir(assets).entryList({QStringLiteral("*.rav")}, QDir::Files);
    for (const QString& n : names)
        if (!QFile::copy(assets + QLatin1Char('/') + n, shop.file(n)))
            return false;
    // An empty list means the folder held no layouts, and returning false turns that into a failed
    // QVERIFY instead of a later print error.
    return !names.isEmpty();
}

} // namespace

// The label queue: adding by number and by the start of a number, removing one label among
// identical ones, emptying, and printing product and shelf labels.
class LabelsTest : public QObject {
    Q_OBJECT
private:
    // Rebuilt by init and destroyed by cleanup, so each test function and each data row starts
    // from the same database.
    std::unique_ptr<TestShop> m_shop;

    // Counts the rows of spinfotm, the table the queue writes its labels to, optionally narrowed
    // by an SQL condition such as "spbh='1001'".
    int labels(const QString& where = QString()) { return m_shop->count(QStringLiteral("spinfotm"), where); }

private Q_SLOTS:
    void init()
    {
        m_shop = std::make_unique<TestShop>(true);
        QVERIFY2(m_shop->isValid(), qPrintable(m_shop->error()));
        // Gives product 1005 a model value so that addByNumber can check the value is copied into
        // each label row as the product holds it now.
        QVERIFY(m_shop->exec(QStringLiteral("update spinfo set spxh='K2' where spbh='1005'")));
    }
    void cleanup() { m_shop.reset(); }

    // The rows cover the quantity rules. An empty quantity counts as one, and whole numbers from 0
    // to 1000 are accepted. A non-integer gets one message, and a value outside the range,
    // including -1 and one too long for any integer type, gets a range message. An unknown product
    // number adds nothing and shows nothing.
    void addByNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<int>("added");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("three labels") << QStringLiteral("1005") << QStringLiteral("3") << 3 << none;
        QTest::newRow("empty quantity is one") << QStringLiteral("1005") << QString() << 1 << none;
        QTest::newRow("a thousand") << QStringLiteral("1005") << QStringLiteral("1000") << 1000 << none;
        QTest::newRow("zero adds none") << QStringLiteral("1005") << QStringLiteral("0") << 0 << none;
        QTest::newRow("no such product") << QStringLiteral("9999") << QStringLiteral("5") << 0 << none;
        QTest::newRow("not a number") << QStringLiteral("1005") << QStringLiteral("abc") << 0
                                      << QStringList{QStringLiteral("数量“abc”不是整数，请重新输入")};
        QTest::newRow("not whole") << QStringLiteral("1005") << QStringLiteral("2.5") << 0
                                   << QStringList{QStringLiteral("数量“2.5”不是整数，请重新输入")};
        QTest::newRow("over a thousand") << QStringLiteral("1005") << QStringLiteral("1001") << 0
                                         << QStringList{
                                                QStringLiteral("数量“1001”超出范围（0 至 1000 条），请重新输入")};
        QTest::newRow("a slip of the finger")
            << QStringLiteral("1005") << QStringLiteral("100000") << 0
            << QStringList{QStringLiteral("数量“100000”超出范围（0 至 1000 条），请重新输入")};
        QTest::newRow("beyond any integer")
            << QStringLiteral("1005") << QStringLiteral("99999999999999999999") << 0
            << QStringList{QStringLiteral("数量“99999999999999999999”超出范围（0 至 1000 条），请重新输入")};
        QTest::newRow("below zero") << QStringLiteral("1005") << QStringLiteral("-1") << 0
                                    << QStringList{QStringLiteral("数量“-1”超出范围（0 至 1000 条），请重新输入")};
    }
    void addByNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, quantity);
        QFETCH(int, added);
        QFETCH(QStringList, messages);
        ScriptedUi ui;
        LabelQueue queue(ui);
        QVERIFY(queue.create());
        // Right after create the quantity field holds "1".
        QCOMPARE(queue.text(LabelQueue::Quantity), QStringLiteral("1"));
        queue.setText(LabelQueue::Number, number);
        queue.setText(LabelQueue::Quantity, quantity);
        // addByNumber returns true exactly when no message was shown, so zero labels and an
        // unknown product both count as success.
        QCOMPARE(queue.addByNumber(), messages.isEmpty());
        QCOMPARE(ui.texts(), messages);
        QCOMPARE(labels(), added);
        QCOMPARE(queue.count(), added);
        // After a refused quantity, focus goes back to the quantity field for correction.
        if (!messages.isEmpty())
            QCOMPARE(queue.focusField(), LabelQueue::Quantity);
        if (added == 0)
            return;
        // Each label carries the product as it is now, name and member price included.
        Query q(m_shop->db());
        // distinct folds the identical label rows together, so a record count of 1 proves that
        // every copy carries the same product values.
        q.setSql(QStringLiteral("select distinct spbh,spmc,spxh,spgg,splb,spjl,sale1,sale2,tiaoma from spinfotm"));
        QVERIFY(q.open());
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text(QStringLiteral("spbh")), QStringLiteral("1005"));
        QCOMPARE(q.text(QStringLiteral("spmc")), QStringLiteral("蒙牛纯牛奶"));
        QCOMPARE(q.text(QStringLiteral("spxh")), QStringLiteral("K2"));
        QCOMPARE(q.text(QStringLiteral("spgg")), QStringLiteral("250ml"));
        QCOMPARE(q.text(QStringLiteral("splb")), QStringLiteral("饮料"));
        QCOMPARE(q.text(QStringLiteral("spjl")), QStringLiteral("盒"));
        QCOMPARE(q.number(QStringLiteral("sale1")), 3.5);
        QCOMPARE(q.number(QStringLiteral("sale2")), 3.2);
        QCOMPARE(q.text(QStringLiteral("tiaoma")), QStringLiteral("6900001005001"));
        // After a successful add, focus returns to the number field with its text selected, ready
        // for the next product.
        QCOMPARE(queue.focusField(), LabelQueue::Number);
        QVERIFY(queue.focusSelectAll());
    }

    // Enter in the number moves to the quantity; Enter in the quantity adds the labels.
    void enterAddsTheLabels()
    {
        ScriptedUi ui;
        LabelQueue queue(ui);
        QVERIFY(queue.create());
        QCOMPARE(queue.focusField(), LabelQueue::Number);
        queue.setText(LabelQueue::Number, QStringLiteral("1001"));
        queue.enterPressed(LabelQueue::Number);
        QCOMPARE(queue.focusField(), LabelQueue::Quantity);
        queue.setText(LabelQueue::Quantity, QStringLiteral("2"));
        queue.enterPressed(LabelQueue::Quantity);
        // Two labels for 1001 show that Enter in the quantity ran the same add as addByNumber.
        QCOMPARE(labels(QStringLiteral("spbh='1001'")), 2);
        QCOMPARE(queue.focusField(), LabelQueue::Number);
    }

    // Each row is the answer to the number prompt. Two or more characters add every product whose
    // number starts with them. "_" is matched literally, so "1_" finds nothing. A single character
    // is refused, as are "~" and a closed prompt, both of which yield the default 0. The character
    // 货 passes the length check that refuses "1" and simply matches nothing.
    void addByPrefix_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("messages");
        const QStringList refused{QStringLiteral("输入的条件不正确，请重新输入")};
        QTest::newRow("two characters") << std::optional<QString>(QStringLiteral("30"))
                                        << QStringList{QStringLiteral("3001"), QStringLiteral("3002"),
                                                       QStringLiteral("3003"), QStringLiteral("3004"),
                                                       QStringLiteral("3005"), QStringLiteral("3006"),
                                                       QStringLiteral("3007")}
                                        << QStringList();
        QTest::newRow("a whole number") << std::optional<QString>(QStringLiteral("2009"))
                                        << QStringList{QStringLiteral("2009")} << QStringList();
        QTest::newRow("nothing starts so")
            << std::optional<QString>(QStringLiteral("77")) << QStringList() << QStringList();
        QTest::newRow("wildcards taken literally")
            << std::optional<QString>(QStringLiteral("1_")) << QStringList() << QStringList();
        QTest::newRow("one character") << std::optional<QString>(QStringLiteral("1")) << QStringList() << refused;
        QTest::newRow("退出 answers the default 0")
            << std::optional<QString>(QStringLiteral("~")) << QStringList() << refused;
        QTest::newRow("close box answers the default 0") << std::optional<QString>() << QStringList() << refused;
        QTest::newRow("one Chinese character is two bytes")
            << std::optional<QString>(QStringLiteral("货")) << QStringList() << QStringList();
    }
    void addByPrefix()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QStringList, added);
        QFETCH(QStringList, messages);
        ScriptedUi ui;
        // The single scripted answer is used up by the one prompt that addByPrefix raises.
        ui.promptAnswers << answer;
        LabelQueue queue(ui);
        QVERIFY(queue.create());
        queue.setText(LabelQueue::Quantity, QStringLiteral("5")); // one label each, whatever the quantity
        queue.addByPrefix();
        QCOMPARE(ui.prompts.size(), 1);
        QCOMPARE(ui.prompts.first().caption, QStringLiteral("系统提示"));
        QCOMPARE(ui.prompts.first().question, QStringLiteral("请输入商品编号 "));
        QCOMPARE(ui.prompts.first().defaultText, QStringLiteral("0"));
        QCOMPARE(ui.texts(), messages);
        QStringList numbers;
        // The numbers are read in the queue's row order, so the comparison also checks the order
        // 3001 to 3007.
        for (int row = 0; row < queue.count(); ++row)
            numbers << queue.rows().text(row, QStringLiteral("spbh"));
        QCOMPARE(numbers, added);
        QCOMPARE(labels(), int(added.size()));
        // No label row may lack a product name, which shows that each match was filled from its
        // product.
        QCOMPARE(labels(QStringLiteral("spmc is null")), 0);
    }

    // 删除数据 removes the chosen label only, even among identical ones.
    void removeOneOfIdenticalLabels()
    {
        ScriptedUi ui;
        LabelQueue queue(ui);
        QVERIFY(queue.create());
        // On an empty queue removeCurrent returns false and touches nothing.
        QVERIFY(!queue.removeCurrent()); // an empty queue: nothing happens
        queue.setText(LabelQueue::Number, QStringLiteral("1001"));
        queue.setText(LabelQueue::Quantity, QStringLiteral("3"));
        QVERIFY(queue.addByNumber());
        queue.setText(LabelQueue::Number, QStringLiteral("1002"));
        queue.setText(LabelQueue::Quantity, QStringLiteral("1"));
        QVERIFY(queue.addByNumber());
        QCOMPARE(queue.count(), 4);

        QStringList before;
        Query ids(m_shop->db());
        // rowid is the only thing that tells apart the three identical 1001 rows, and currentKey
        // is expected to return one of these ids.
        ids.setSql(QStringLiteral("select rowid as id from spinfotm where spbh='1001' order by rowid"));
        QVERIFY(ids.open());
        for (int row = 0; row < ids.recordCount(); ++row)
            before << ids.text(row, QStringLiteral("id"));
        QCOMPARE(before.size(), 3);
        // Row 1 holds a 1001 label, which the contains check below confirms.
        queue.setCurrent(1);
        const QString chosen = queue.currentKey();
        QVERIFY(before.contains(chosen));
        QVERIFY(queue.removeCurrent());
        QVERIFY(ui.shown.isEmpty());
        QVERIFY(ui.confirmTexts.isEmpty()); // without asking
        QCOMPARE(labels(QStringLiteral("spbh='1001'")), 2);
        QCOMPARE(labels(QStringLiteral("spbh='1002'")), 1);
        // Only the chosen rowid is gone; its two identical twins remain.
        QCOMPARE(labels(QStringLiteral("rowid=") + chosen), 0);
        QCOMPARE(queue.count(), 3);
        // The current row stays at index 1, which now shows the label that followed the removed
        // one.
        QCOMPARE(queue.current(), 1);

        // The last row, then the queue shrinks from where it stands.
        queue.last();
        // With three rows, last moves to index 2 (product 1002). Removing it leaves two rows, so
        // current falls back to 1, the new last row.
        QVERIFY(queue.removeCurrent());
        QCOMPARE(labels(QStringLiteral("spbh='1002'")), 0);
        QCOMPARE(queue.current(), 1);
    }

    // One row for each answer to the clear-all confirmation.
    void clearAll_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void clearAll()
    {
        QFETCH(bool, confirmed);
        ScriptedUi ui;
        ui.confirms << confirmed;
        LabelQueue queue(ui);
        QVERIFY(queue.create());
        queue.setText(LabelQueue::Number, QStringLiteral("1001"));
        queue.setText(LabelQueue::Quantity, QStringLiteral("4"));
        QVERIFY(queue.addByNumber());
        // clearAll returns the confirmation answer. The question is asked either way, but "删除成功"
        // is shown and all four rows are deleted only when the answer is yes.
        QCOMPARE(queue.clearAll(), confirmed);
        QCOMPARE(ui.confirmTexts, QStringList{QStringLiteral("确实要清空记录吗?")});
        QCOMPARE(ui.texts(), confirmed ? QStringList{QStringLiteral("删除成功")} : QStringList());
        QCOMPARE(labels(), confirmed ? 0 : 4);
        QCOMPARE(queue.count(), confirmed ? 0 : 4);
    }

    // Both layouts print the labels with the product's name; the queue stays as it was.
    void printLabels_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("product labels") << QStringLiteral("bq1.rav")
                                        << QStringList{QStringLiteral("蒙牛纯牛奶"), QStringLiteral("3.50"),
                                                       QStringLiteral("250ml"), QStringLiteral("900001")};
        // The shelf layout also prints the unit 盒 and sale2 as 3.20.
        QTest::newRow("shelf labels") << QStringLiteral("bq2.rav")
                                      << QStringList{QStringLiteral("蒙牛纯牛奶"), QStringLiteral("3.50"),
                                                     QStringLiteral("250ml"),      QStringLiteral("盒"),
                                                     QStringLiteral("3.20"),       QStringLiteral("900001")};
    }
    void printLabels()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, texts);
        // The layouts have to sit in the shop folder before either print action runs.
        QVERIFY(installReports(*m_shop));
        ScriptedUi ui;
        const QString pdf = m_shop->file(file + QStringLiteral(".pdf"));
        // The file given to the scripted preview; the page text checked below is read from it.
        ui.previewPdfFiles << pdf;
        LabelQueue queue(ui);
        QVERIFY(queue.create());
        queue.setText(LabelQueue::Number, QStringLiteral("1005"));
        queue.setText(LabelQueue::Quantity, QStringLiteral("2"));
        QVERIFY(queue.addByNumber());
        // The data row's file name picks the action: bq1.rav prints product labels, any other file
        // prints shelf labels.
        QVERIFY(file == QLatin1String("bq1.rav") ? queue.printProductLabels() : queue.printShelfLabels());
        // Any shown message fails the test, and its text is printed to explain why.
        QVERIFY2(ui.shown.isEmpty(), qPrintable(ui.lastText()));
        QCOMPARE(ui.previews.size(), 1);
        // Both layouts open under the same maximised preview title.
        QCOMPARE(ui.previews.first().title, QStringLiteral("商品标签打印"));
        QVERIFY(ui.previews.first().maximised);
        const QString page = PdfTools::pageText(pdf, 1);
        for (const QString& t : texts)
            QVERIFY2(page.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + page));
        // Two labels were queued, so the name appears twice on page one; labels() still being 2
        // shows that printing leaves the queue as it was.
        QCOMPARE(page.count(QStringLiteral("蒙牛纯牛奶")), 2);
        QCOMPARE(labels(), 2);
    }
};

// Creates the application and runs each private slot in turn, calling init before and cleanup
// after every test function and data row.
QTEST_MAIN(LabelsTest)
#include "tst_labels.moc"
