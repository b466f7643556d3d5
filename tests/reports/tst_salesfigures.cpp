/*
 * Tests the three sales report screens, namely the profit query, the ranking and the profit
 * statement, together with the SalesFigures functions behind them, on a TestShop filled by
 * smallShop. init fixes the clock to 2024-03-05 18:00 and builds a fresh shop before each test,
 * and cleanup drops the shop and resets the clock, so every test starts from the same data and the
 * same today. Screens are opened with openScreen and driven through a ScriptedUi, which records
 * messages, printed titles and file dialog titles, and answers file dialogs from its fileNames
 * queue. The helpers in the anonymous namespace compute the same figures a second way, either
 * straight from the sales lines or one product at a time, so the kept totals can be compared with
 * them. busyShop builds a shop whose lines were inserted, changed and deleted after the fact.
 */
#include "core/Clock.h"
#include "core/DbConnection.h"
#include "core/PdfTools.h"
#include "reports/ReportsFixture.h"
#include "reports/SalesFigures.h"
#include "reports/SalesReport.h"
#include "schema/Schema.h"
#include "schema/Setup.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ReportsFixture;

namespace {

// Opens a screen of the kind on the shop with the range set.
std::unique_ptr<SalesReport> openScreen(const ReportKind& kind, ScriptedUi& ui, const QString& rq1, const QString& rq2)
{
    // Returns null when create fails, so callers check the pointer before querying. The dates go
    // into the two date fields as typed text, so a bad date only shows up when query is called.
    auto screen = std::make_unique<SalesReport>(kind, ui);
    if (!screen->create())
        return nullptr;
    screen->setText(QueryScreen::Rq1, rq1);
    screen->setText(QueryScreen::Rq2, rq2);
    return screen;
}

// Every row of a query as texts of the given columns joined by "|".
QStringList rowTexts(Query& q, const QStringList& columns)
{
    QStringList rows;
    // first and next return false past the last row, so an empty result gives an empty list. Each
    // row becomes the texts of the given columns in the given order, joined by |, for example
    // 2024-03-01|商品1001|2|3.5|7|2.5|5|1|2.
    for (bool more = q.first(); more; more = q.next()) {
        QStringList cells;
        for (const QString& c : columns)
            cells << q.text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The ranking the old screen made: the products copied, then one sum and one update for each.
QStringList rankingOneProductAtATime(DbConnection& db, const QString& rq1, const QString& rq2)
{
    // The scratch table spxsph is emptied and refilled with every catalogue product, then each
    // product's sum over the range is written into its spsl with one update per product. Any
    // failing step returns a list holding only its error text, which then fails the comparison it
    // feeds.
    Query q(db);
    q.setSql(QStringLiteral("delete from spxsph"));
    if (!q.execute())
        return {q.lastError()};
    q.clear();
    q.add(QStringLiteral("insert into spxsph(spbh,spmc,spxh,spgg,splb,spjl)"));
    q.add(QStringLiteral(" select spbh,spmc,spxh,spgg,splb,spjl from spinfo"));
    if (!q.execute())
        return {q.lastError()};
    Query rows(db);
    rows.setSql(QStringLiteral("select *  from spxsph"));
    if (!rows.open())
        return {rows.lastError()};
    for (bool more = rows.first(); more; more = rows.next()) {
        Query sum(db);
        // Both bounds are included, and only xiaoshoudrecord is summed, so return voucher lines
        // kept in other tables never count.
        sum.setSql(
            QStringLiteral("select sum(sl) as psl from xiaoshoudrecord where rq>=:RQ1 and rq<=:RQ2 and spbh=:SPBH"));
        sum.bind(QStringLiteral("RQ1"), rq1);
        sum.bind(QStringLiteral("RQ2"), rq2);
        sum.bind(QStringLiteral("SPBH"), rows.value(QStringLiteral("spbh")));
        Query update(db);
        update.setSql(QStringLiteral("update spxsph set spsl=:SPSL where spbh=:SPBH"));
        update.bind(QStringLiteral("SPBH"), rows.value(QStringLiteral("spbh")));
        if (!sum.open())
            return {sum.lastError()};
        update.bind(QStringLiteral("SPSL"), sum.number(QStringLiteral("psl")));
        if (!update.execute())
            return {update.lastError()};
    }
    Query ranked(db);
    // Best first, with equal quantities in spbh order, so ties come out in a fixed order that the
    // screen must match.
    ranked.setSql(QStringLiteral("select spbh,spmc,spxh,spgg,splb,spjl,spsl from spxsph order by spsl desc,spbh"));
    if (!ranked.open())
        return {ranked.lastError()};
    return rowTexts(ranked, ranked.columns());
}

// The ranking's quantities and the profit chart's figures computed straight from the lines, as
// "spbh|quantity" for every product in number order and "rq|amount|profit" for every day with
// lines of a product in the catalogue; figures rounded to six decimals.
QStringList plainRanking(DbConnection& db, const QString& rq1, const QString& rq2)
{
    // The left join keeps every catalogue product exactly once, in spbh order, with its quantity
    // summed over the inclusive range; lines of products not in spinfo drop out. Quantities are
    // printed with six decimals, so 0.2 + 0.7 becomes 0.900000.
    Query q(db);
    q.setSql(QStringLiteral("select a.spbh,b.psl from spinfo a left join (select spbh,sum(sl) as psl from "
                            "xiaoshoudrecord where rq>=:RQ1 and rq<=:RQ2 group by spbh) b on a.spbh=b.spbh "
                            "order by a.spbh"));
    q.bind(QStringLiteral("RQ1"), rq1);
    q.bind(QStringLiteral("RQ2"), rq2);
    if (!q.open())
        return {q.lastError()};
    QStringList rows;
    for (bool more = q.first(); more; more = q.next())
        rows << q.text(QStringLiteral("spbh")) + QLatin1Char('|') +
                    QString::number(q.number(QStringLiteral("psl")), 'f', 6);
    return rows;
}

QStringList plainProfitPerDay(DbConnection& db, const QString& rq1, const QString& rq2)
{
    // The inner join keeps only lines whose product is still in spinfo. A line's profit is (sale1
    // − jinjia) × sl, using jinjia as the catalogue holds it now rather than at the time of sale.
    // For example, 2 sold at 3.5 with jinjia 2.5 gives 2.
    Query q(db);
    q.setSql(QStringLiteral("select a.rq,sum(a.jine) as xsje,sum((a.sale1-b.jinjia)*a.sl) as xslr from "
                            "xiaoshoudrecord a,spinfo b where a.rq>=:RQ1 and a.rq<=:RQ2 and a.spbh=b.spbh "
                            "group by a.rq order by a.rq"));
    q.bind(QStringLiteral("RQ1"), rq1);
    q.bind(QStringLiteral("RQ2"), rq2);
    if (!q.open())
        return {q.lastError()};
    QStringList rows;
    for (bool more = q.first(); more; more = q.next())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(q.text(QStringLiteral("rq")))
                    .arg(q.number(QStringLiteral("xsje")), 0, 'f', 6)
                    .arg(q.number(QStringLiteral("xslr")), 0, 'f', 6);
    return rows;
}

// The same figures as the screens' logic makes them on a connection.
QStringList rankingOf(DbConnection& db, const QString& rq1, const QString& rq2)
{
    // ranking fills the scratch table spxsph as it runs. The rows are read back from it in spbh
    // order rather than best first, so that they line up row for row with plainRanking.
    SalesFigures::Result r;
    QString error;
    if (!SalesFigures::ranking(db, rq1, rq2, &r, &error))
        return {error};
    Query q(db);
    q.setSql(QStringLiteral("select spbh,spsl from spxsph order by spbh"));
    if (!q.open())
        return {q.lastError()};
    QStringList rows;
    for (bool more = q.first(); more; more = q.next())
        rows << q.text(QStringLiteral("spbh")) + QLatin1Char('|') +
                    QString::number(q.number(QStringLiteral("spsl")), 'f', 6);
    return rows;
}

QStringList profitPerDayOf(DbConnection& db, const QString& rq1, const QString& rq2)
{
    SalesFigures::Result r;
    QString error;
    // profitQuery returns the chart together with the grid's statement; only the chart's two
    // series are compared here.
    if (!SalesFigures::profitQuery(db, rq1, rq2, &r, &error))
        return {error};
    // The chart fills the days without lines with 0: those are left out here, as the lines have none.
    QStringList days;
    Query q(db);
    // Collects the days in the range that have at least one line of a catalogue product;
    // plainProfitPerDay lists only those days.
    q.setSql(QStringLiteral("select distinct a.rq from xiaoshoudrecord a,spinfo b where a.rq>=:RQ1 and a.rq<=:RQ2 "
                            "and a.spbh=b.spbh"));
    q.bind(QStringLiteral("RQ1"), rq1);
    q.bind(QStringLiteral("RQ2"), rq2);
    if (!q.open())
        return {q.lastError()};
    for (bool more = q.first(); more; more = q.next())
        days << q.text(QStringLiteral("rq"));
    QStringList rows;
    // Both series are looked up by name and indexed in step with categories, so amount[i] and
    // profit[i] belong to the day categories[i].
    const QList<double> amount = r.chart.values(QStringLiteral("销售金额"));
    const QList<double> profit = r.chart.values(QStringLiteral("销售利润"));
    for (int i = 0; i < r.chart.categories.size(); ++i) {
        if (days.contains(r.chart.categories[i]))
            rows << QStringLiteral("%1|%2|%3")
                        .arg(r.chart.categories[i])
                        .arg(amount[i], 0, 'f', 6)
                        .arg(profit[i], 0, 'f', 6);
    }
    return rows;
}

// Every row of a figure's grid as texts, from its statement on a connection.
QStringList gridOf(DbConnection& db, const ReportKind& kind, const QString& rq1, const QString& rq2)
{
    // fill builds the kind's statement and parameters. The statement is run here on the given
    // connection and each row is rendered through the kind's grid columns. Then come a chart: line
    // with the categories and one name:values line for each series, with values printed to six
    // decimals. Comparing two such lists compares the grid and the chart at once.
    SalesFigures::Result r;
    QString error;
    if (!kind.fill(db, rq1, rq2, &r, &error))
        return {error};
    Query q(db);
    q.setSql(r.sql);
    for (auto it = r.params.cbegin(); it != r.params.cend(); ++it)
        q.bind(it.key(), it.value());
    if (!q.open())
        return {q.lastError()};
    QStringList columns;
    for (const GridColumn& c : kind.spec.columns)
        columns << c.field;
    QStringList rows = rowTexts(q, columns);
    rows << QStringLiteral("chart:") + r.chart.categories.join(QLatin1Char(','));
    for (const ChartSeries& series : r.chart.series) {
        QStringList values;
        for (double v : series.values)
            values << QString::number(v, 'f', 6);
        rows << series.name + QLatin1Char(':') + values.join(QLatin1Char(','));
    }
    return rows;
}

// Sales lines over several months, weights and returns at the counter among them, then changed
// and deleted as the sales screen does, a product's purchase price changed and a product deleted.
bool busyShop(TestShop& shop)
{
    if (!shop.isValid())
        return false;
    // Products 4001 to 4006: the number is padded to two digits with 0, and the third argument
    // grows by 0.35 for each product, reaching 2.1 for 4006.
    for (int i = 1; i <= 6; ++i)
        if (!addProduct(shop, QStringLiteral("40%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("货%1").arg(i),
                        0.35 * i))
            return false;
    // Each entry reads as day, product, quantity, unit price and amount, the amount being quantity
    // times price (0.1 × 12.8 = 1.28). The days sit on month and year ends, 2024-02-29 among them,
    // so that ranges cut through them.
    const Line lines[] = {
        {"2023-12-31", "4001", 2, 3.5, 7},       {"2024-01-01", "4001", 1, 3.5, 3.5},
        {"2024-01-15", "4002", 0.1, 12.8, 1.28}, {"2024-01-15", "4002", 0.2, 12.8, 2.56},
        {"2024-01-31", "4003", 3, 1.1, 3.3},     {"2024-02-01", "4003", -1, 1.1, -1.1}, // a return at the counter
        {"2024-02-29", "4004", 5, 2.2, 11},      {"2024-03-01", "4004", 1, 2.2, 2.2},
        {"2024-03-15", "4005", 7, 0.7, 4.9},     {"2024-03-31", "4005", 0.3, 0.7, 0.21},
        {"2024-04-01", "4006", 4, 9.9, 39.6},    {"2024-04-30", "4001", 1, 3.5, 3.5},
        {"2024-05-01", "4002", 0.7, 12.8, 8.96}, {"2024-05-20", "4099", 9, 1, 9}, // not in the catalogue
        {"2024-12-31", "4006", 1, 9.9, 9.9},     {"2025-01-01", "4006", 8, 9.9, 79.2},
    };
    for (const Line& l : lines)
        if (!addLine(shop, l))
            return false;
    // A sales return voucher's lines are not sales lines.
    return addLine(shop, {"2024-03-15", "4005", 5, 0.7, 3.5}, QStringLiteral("xiaoshoudrecordth")) &&
           shop.exec(QStringLiteral("update xiaoshoudrecord set sl=sl+2,jine=jine+2*sale1 where spbh='4003' and "
                                    "rq='2024-01-31'")) &&
           shop.exec(
               QStringLiteral("update xiaoshoudrecord set rq='2024-04-02' where spbh='4005' and rq='2024-03-15'")) &&
           shop.exec(QStringLiteral("update xiaoshoudrecord set spbh='4001' where spbh='4004' and rq='2024-03-01'")) &&
           shop.exec(QStringLiteral("delete from xiaoshoudrecord where spbh='4002' and rq='2024-01-15' and sl<0.15")) &&
           shop.exec(QStringLiteral("update spinfo set jinjia=1.05 where spbh='4004'")) &&
           shop.exec(QStringLiteral("delete from spinfo where spbh='4006'"));
}

// The columns that profitQuery_data's expected rows list, in that order; spxh, spgg and splb are
// in the grid but left out of the comparison.
const QStringList kLineColumns{QStringLiteral("rq"),    QStringLiteral("spmc"), QStringLiteral("sl"),
                               QStringLiteral("sale1"), QStringLiteral("jine"), QStringLiteral("jinjia"),
                               QStringLiteral("c1"),    QStringLiteral("c2"),   QStringLiteral("c3")};

} // namespace

// The back office's sales figures: the profit query, the ranking and the profit statement.
class SalesFiguresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShop> m_shop;

    // smallShop fills the new shop with the data that the expected figures in the tests below are
    // written for.
    void makeShop()
    {
        m_shop = std::make_unique<TestShop>();
        QVERIFY2(smallShop(*m_shop), qPrintable(m_shop->error()));
    }

private Q_SLOTS:
    void init()
    {
        // Fixes today as 2024-03-05 18:00, so that the screens' default dates are fixed; cleanup
        // resets the clock after each test.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        makeShop();
    }
    void cleanup()
    {
        m_shop.reset();
        Clock::reset();
    }

    void datesStartAtToday()
    {
        ScriptedUi ui;
        // Every report kind opens with both dates set to the fixed today and no query run yet, and
        // opening shows the user nothing.
        for (const ReportKind* kind : ReportKind::all()) {
            SalesReport screen(*kind, ui);
            QVERIFY(screen.create());
            QCOMPARE(screen.text(QueryScreen::Rq1), QStringLiteral("2024-03-05"));
            QCOMPARE(screen.text(QueryScreen::Rq2), QStringLiteral("2024-03-05"));
            QVERIFY(!screen.isQueried());
        }
        QVERIFY(ui.shown.isEmpty());
    }

    void profitQuery_data()
    {
        QTest::addColumn<QString>("rq1");
        QTest::addColumn<QString>("rq2");
        QTest::addColumn<QStringList>("rows"); // rq|spmc|sl|sale1|jine|jinjia|c1|c2|c3
        // The expected rows follow from smallShop. Selling 2 at 3.5 gives jine 7; with jinjia 2.5,
        // c1 = jinjia × sl = 5, c2 = sale1 − jinjia = 1 and c3 = c2 × sl = 2. day3 sells 1 at 2
        // with jinjia 1.25, so c1 is 1.25 and c2 and c3 are both 0.75.
        const QString day1 = QStringLiteral("2024-03-01|商品1001|2|3.5|7|2.5|5|1|2");
        const QString day3 = QStringLiteral("2024-03-03|商品1002|1|2|2|1.25|1.25|0.75|0.75");
        const QString day5 = QStringLiteral("2024-03-05|商品1001|3|3.5|10.5|2.5|7.5|1|3");
        QTest::newRow("both bounds included, held sale counted, deleted product left out")
            << QStringLiteral("2024-03-01") << QStringLiteral("2024-03-05") << QStringList{day1, day3, day5};
        QTest::newRow("one day") << QStringLiteral("2024-03-05") << QStringLiteral("2024-03-05") << QStringList{day5};
        // When the start is after the end the range is empty: the query succeeds with no rows, and
        // no message is shown.
        QTest::newRow("from after to") << QStringLiteral("2024-03-05") << QStringLiteral("2024-03-01") << QStringList{};
        QTest::newRow("a day without sales")
            << QStringLiteral("2024-03-02") << QStringLiteral("2024-03-02") << QStringList{};
    }
    void profitQuery()
    {
        QFETCH(QString, rq1);
        QFETCH(QString, rq2);
        QFETCH(QStringList, rows);
        ScriptedUi ui;
        auto screen = openScreen(ReportKind::profitQuery(), ui, rq1, rq2);
        QVERIFY(screen);
        // The query must succeed without showing anything for every data row, the empty ranges
        // included.
        QVERIFY(screen->query());
        Query* result = screen->result();
        QVERIFY(result);
        // The grid's columns in their order, including the spxh, spgg and splb that the row
        // comparison leaves out.
        QCOMPARE(
            result->columns(),
            (QStringList{QStringLiteral("rq"), QStringLiteral("spmc"), QStringLiteral("spxh"), QStringLiteral("spgg"),
                         QStringLiteral("splb"), QStringLiteral("sl"), QStringLiteral("sale1"), QStringLiteral("jine"),
                         QStringLiteral("jinjia"), QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")}));
        QCOMPARE(rowTexts(*result, kLineColumns), rows);
        QVERIFY(ui.shown.isEmpty());
    }

    void profitUsesTodaysPurchasePrice()
    {
        ScriptedUi ui;
        auto screen =
            openScreen(ReportKind::profitQuery(), ui, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-01"));
        QVERIFY(screen && screen->query());
        QCOMPARE(rowTexts(*screen->result(), kLineColumns),
                 QStringList{QStringLiteral("2024-03-01|商品1001|2|3.5|7|2.5|5|1|2")});
        // The purchase price rises after the sale: the old sale's profit follows it.
        QVERIFY(m_shop->exec(QStringLiteral("update spinfo set jinjia=3.2 where spbh='1001'")));
        // The same screen is queried again, and the figures are worked out anew from the changed
        // catalogue: c1 = 3.2 × 2, c2 = 3.5 − 3.2 and c3 = (3.5 − 3.2) × 2.
        QVERIFY(screen->query());
        Query* q = screen->result();
        QCOMPARE(q->number(QStringLiteral("jinjia")), 3.2);
        QCOMPARE(q->number(QStringLiteral("c1")), 3.2 * 2);
        QCOMPARE(q->number(QStringLiteral("c2")), 3.5 - 3.2);
        QCOMPARE(q->number(QStringLiteral("c3")), (3.5 - 3.2) * 2);
    }

    void profitChartPerDay()
    {
        ScriptedUi ui;
        auto screen =
            openScreen(ReportKind::profitQuery(), ui, QStringLiteral("2024-02-28"), QStringLiteral("2024-03-05"));
        QVERIFY(screen && screen->query());
        const ChartData& chart = screen->chart();
        QCOMPARE(chart.kind, ChartData::Kind::Line);
        // Every day of the range, the days without sales at 0.
        QCOMPARE(chart.categories,
                 (QStringList{QStringLiteral("2024-02-28"), QStringLiteral("2024-02-29"), QStringLiteral("2024-03-01"),
                              QStringLiteral("2024-03-02"), QStringLiteral("2024-03-03"), QStringLiteral("2024-03-04"),
                              QStringLiteral("2024-03-05")}));
        // Sales fall on 02-29 (3.5), 03-01 (7), 03-03 (2) and 03-05 (10.5). Each profit is (sale1
        // − jinjia) × sl, so 02-29's single unit of 1001 gives 3.5 − 2.5 = 1.
        QCOMPARE(chart.values(QStringLiteral("销售金额")), (QList<double>{0, 3.5, 7, 0, 2, 0, 10.5}));
        QCOMPARE(chart.values(QStringLiteral("销售利润")), (QList<double>{0, 1, 2, 0, 0.75, 0, 3}));

        // With the start after the end, the query still succeeds but the chart is empty rather
        // than a list of days.
        screen->setText(QueryScreen::Rq1, QStringLiteral("2024-03-06"));
        screen->setText(QueryScreen::Rq2, QStringLiteral("2024-03-01"));
        QVERIFY(screen->query());
        QVERIFY(screen->chart().isEmpty());
    }

    void rankingEveryProductBestFirst_data()
    {
        QTest::addColumn<QString>("rq1");
        QTest::addColumn<QString>("rq2");
        QTest::addColumn<QStringList>("rows"); // spbh|spsl
        // Every catalogue product is listed even without sales. In this range 1001 sold 2 + 3 on
        // the two bounds and 1002 sold 1.
        QTest::newRow("both bounds count") << QStringLiteral("2024-03-01") << QStringLiteral("2024-03-05")
                                           << QStringList{QStringLiteral("1001|5"), QStringLiteral("1002|1")};
        QTest::newRow("the first bound only") << QStringLiteral("2024-02-29") << QStringLiteral("2024-02-29")
                                              << QStringList{QStringLiteral("1001|1"), QStringLiteral("1002|0")};
        QTest::newRow("no sales: every product at 0")
            << QStringLiteral("2024-03-02") << QStringLiteral("2024-03-02")
            << QStringList{QStringLiteral("1001|0"), QStringLiteral("1002|0")};
        // An inverted range gives each product at 0 rather than no rows, because the rows come
        // from the catalogue.
        QTest::newRow("from after to") << QStringLiteral("2024-03-05") << QStringLiteral("2024-03-01")
                                       << QStringList{QStringLiteral("1001|0"), QStringLiteral("1002|0")};
    }
    void rankingEveryProductBestFirst()
    {
        QFETCH(QString, rq1);
        QFETCH(QString, rq2);
        QFETCH(QStringList, rows);
        ScriptedUi ui;
        auto screen = openScreen(ReportKind::ranking(), ui, rq1, rq2);
        QVERIFY(screen && screen->query());
        QCOMPARE(rowTexts(*screen->result(), {QStringLiteral("spbh"), QStringLiteral("spsl")}), rows);
        // The scratch table holds the ranking; the sold quantities are numbers, 0 for none.
        QCOMPARE(m_shop->count(QStringLiteral("spxsph")), 2);
        // typeof is the SQLite function. The check requires every spsl to be stored as a real, so
        // an empty sum must have been written as 0.0, not as null or an integer.
        QCOMPARE(m_shop->count(QStringLiteral("spxsph"), QStringLiteral("spsl is null or typeof(spsl)<>'real'")), 0);
        QVERIFY(ui.shown.isEmpty());
    }

    // Ties, products that sold nothing, a product sold on both bounds, lines of a product no
    // longer in the catalogue, lines outside the range and returns: the one grouped statement
    // lists what one sum per product listed, row for row.
    void rankingMatchesOneSumPerProduct()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // Added out of number order, so the catalogue's order is not the ranking's.
        for (const char* spbh : {"2005", "2001", "2004", "2003", "2002", "2006", "2007"})
            QVERIFY(addProduct(shop, QString::fromLatin1(spbh), QStringLiteral("商品") + QString::fromLatin1(spbh), 1));
        // In 2024-03-01 to 2024-03-05, 2003 sums 2 + 3 = 5, 2001 sells 5 and 2005 sums 4 + 1 = 5,
        // which gives a three-way tie, while 2002 sells 2.5. 2006 and 2007 have no lines at all.
        const Line lines[] = {
            {"2024-03-01", "2003", 2, 5, 10},    {"2024-03-05", "2003", 3, 5, 15}, // both bounds: 5
            {"2024-03-02", "2001", 5, 5, 25},                                      // ties with 2003
            {"2024-03-02", "2005", 4, 1, 4},     {"2024-03-03", "2005", 1, 1, 1},  // ties too
            {"2024-03-04", "2002", 2.5, 1, 2.5}, {"2024-02-29", "2004", 9, 1, 9},
            {"2024-03-06", "2004", 9, 1, 9},   // outside only
            {"2024-03-03", "9999", 50, 1, 50}, // not in the catalogue
        };
        for (const Line& l : lines)
            QVERIFY(addLine(shop, l));
        // A return voucher line of 5 for 2003, kept in xiaoshoudrecordth. If it counted, 2003
        // would reach 10 and lead alone.
        QVERIFY(addLine(shop, {"2024-03-03", "2003", 5, 5, 25}, QStringLiteral("xiaoshoudrecordth")));

        const QString rq1 = QStringLiteral("2024-03-01");
        const QString rq2 = QStringLiteral("2024-03-05");
        // The expected rows are worked out first, one sum per product, on the same shop. The
        // screen's query then rewrites spxsph, the same scratch table.
        const QStringList expected = rankingOneProductAtATime(shop.db(), rq1, rq2);
        ScriptedUi ui;
        auto screen = openScreen(ReportKind::ranking(), ui, rq1, rq2);
        QVERIFY(screen && screen->query());
        Query* result = screen->result();
        QVERIFY(result);
        QCOMPARE(result->columns(), (QStringList{QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("spxh"),
                                                 QStringLiteral("spgg"), QStringLiteral("splb"), QStringLiteral("spjl"),
                                                 QStringLiteral("spsl")}));
        QCOMPARE(rowTexts(*result, result->columns()), expected);
        // The ties at 5 come out in spbh order 2001, 2003, 2005, then 2002 with 2.5, and the
        // unsold 2004, 2006 and 2007 follow at 0, also in spbh order.
        QCOMPARE(rowTexts(*result, {QStringLiteral("spbh"), QStringLiteral("spsl")}),
                 (QStringList{QStringLiteral("2001|5"), QStringLiteral("2003|5"), QStringLiteral("2005|5"),
                              QStringLiteral("2002|2.5"), QStringLiteral("2004|0"), QStringLiteral("2006|0"),
                              QStringLiteral("2007|0")}));

        // The chart: the products that sold, best first, at most twenty.
        const ChartData& chart = screen->chart();
        // The chart leaves out the three products at 0, so four bars remain, in the grid's order
        // and labelled by name.
        QCOMPARE(chart.kind, ChartData::Kind::HorizontalBar);
        QCOMPARE(chart.categories, (QStringList{QStringLiteral("商品2001"), QStringLiteral("商品2003"),
                                                QStringLiteral("商品2005"), QStringLiteral("商品2002")}));
        QCOMPARE(chart.values(QStringLiteral("销售数量")), (QList<double>{5, 5, 5, 2.5}));
    }

    void rankingChartTwentyBestWithDistinctNames()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // 25 products that sold 1 … 25; two share a name, one has none.
        for (int i = 1; i <= 25; ++i) {
            const QString spbh = QStringLiteral("%1").arg(3000 + i);
            // 3024 and 3025 share a name, 3023 has an empty name, and the others are named after
            // i. Product 3000 + i sells i, so 3025 sells the most.
            const QString name = i == 25 || i == 24 ? QStringLiteral("矿泉水")
                                 : i == 23          ? QString()
                                                    : QStringLiteral("商品%1").arg(i);
            QVERIFY(addProduct(shop, spbh, name, 1));
            const QByteArray b = spbh.toLatin1();
            QVERIFY(addLine(shop, {"2024-03-05", b.constData(), double(i), 1, double(i)}));
        }
        ScriptedUi ui;
        auto screen = openScreen(ReportKind::ranking(), ui, QStringLiteral("2024-03-05"), QStringLiteral("2024-03-05"));
        QVERIFY(screen && screen->query());
        const ChartData& chart = screen->chart();
        // Only the twenty best, 25 down to 6, are drawn. Names that repeat get the spbh added in
        // full-width brackets so they can be told apart, and a product without a name is labelled
        // by its spbh alone.
        QCOMPARE(chart.categories.size(), 20);
        QCOMPARE(chart.categories.mid(0, 4),
                 (QStringList{QStringLiteral("矿泉水（3025）"), QStringLiteral("矿泉水（3024）"),
                              QStringLiteral("3023"), QStringLiteral("商品22")}));
        QList<double> top;
        // 25, 24, …, 6: the quantities of the twenty best sellers, best first.
        for (int i = 25; i > 5; --i)
            top << i;
        QCOMPARE(chart.values(QStringLiteral("销售数量")), top);
    }

    void statement_data()
    {
        QTest::addColumn<QStringList>("activity");
        // sr1 sales, sr2 refunds from suppliers, zc1 refunds to customers, zc2 paid to
        // suppliers, zc3 scrapped goods, then the profit
        QTest::addColumn<QList<double>>("figures");
        // paidSale has hjje 120 but zhje 100.5, and the expected figures use 100.5, so sales count
        // by zhje. saleOutside, on 2024-03-06, is past the range.
        const QString paidSale = QStringLiteral(
            "insert into xiaoshoud(djbh,hjje,zhje,qkje,rq,jsbz) values('XS01202403010001',120,100.5,0,'2024-03-01',1)");
        // heldSale is unsettled (jsbz 0, qkje 30), yet it counts: 100.5 + 30 gives the 130.5 in
        // sr1.
        const QString heldSale = QStringLiteral(
            "insert into xiaoshoud(djbh,hjje,zhje,qkje,rq,jsbz) values('XS01202403050001',30,30,30,'2024-03-05',0)");
        const QString saleOutside =
            QStringLiteral("insert into xiaoshoud(djbh,hjje,zhje,rq) values('XS01202403060001',500,500,'2024-03-06')");
        // The refund counts by zhje, so 10.25 goes into zc1 rather than the 12 of hjje.
        const QString refund = QStringLiteral(
            "insert into xiaoshoudth(djbh,hjje,zhje,rq) values('XT01202403030001',12,10.25,'2024-03-03')");
        const QString received = QStringLiteral("insert into jinhuodan(djbh,rq,gysmc,hjje,zkje,qkje) "
                                                "values('RK01202403020001','2024-03-02','甲',800,800,800)");
        const QString paid = QStringLiteral("insert into jine(rq,jine) values('2024-03-04',60)");
        const QString paidOutside = QStringLiteral("insert into jine(rq,jine) values('2024-02-29',70)");
        const QString supplierRefund = QStringLiteral("insert into jine2(rq,jine) values('2024-03-01',7.5)");
        // Scrapped goods count by hjje, so 4.75 goes into zc3 rather than the 3 of zkje.
        const QString scrapped =
            QStringLiteral("insert into jinhuodanbf(djbh,rq,hjje,zkje) values('BF01202403050001','2024-03-05',4.75,3)");

        QTest::newRow("no activity: six zeros") << QStringList{} << QList<double>{0, 0, 0, 0, 0, 0};
        QTest::newRow("paid and held sales after discount, both bounds")
            << QStringList{paidSale, heldSale, saleOutside} << QList<double>{130.5, 0, 0, 0, 0, 130.5};
        // A goods receipt in jinhuodan, even one with 800 still owed, adds nothing; only the money
        // recorded in jine enters the statement.
        QTest::newRow("receiving goods without paying changes nothing")
            << QStringList{paidSale, received} << QList<double>{100.5, 0, 0, 0, 0, 100.5};
        // jine's 60 on 2024-03-04 is in the range and its 70 on 2024-02-29 is not, so the profit
        // is 100.5 − 60 = 40.5.
        QTest::newRow("paying a supplier lowers the profit by the amount")
            << QStringList{paidSale, received, paid, paidOutside} << QList<double>{100.5, 0, 0, 60, 0, 40.5};
        // The profit is sr1 + sr2 − zc1 − zc2 − zc3: 130.5 + 7.5 − 10.25 − 60 − 4.75 = 63.
        QTest::newRow("everything") << QStringList{paidSale, heldSale, refund, paid, supplierRefund, scrapped}
                                    << QList<double>{130.5, 7.5, 10.25, 60, 4.75, 130.5 + 7.5 - 10.25 - 60 - 4.75};
    }
    void statement()
    {
        QFETCH(QStringList, activity);
        QFETCH(QList<double>, figures);
        for (const QString& sql : activity)
            QVERIFY2(m_shop->exec(sql), qPrintable(m_shop->error()));
        ScriptedUi ui;
        auto screen =
            openScreen(ReportKind::statement(), ui, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05"));
        QVERIFY(screen);
        // The previous statement's row is replaced, not added to.
        QVERIFY(screen->query());
        QVERIFY(screen->query());
        QCOMPARE(m_shop->count(QStringLiteral("zhlr")), 1);
        Query* q = screen->result();
        QVERIFY(q);
        QCOMPARE(q->columns(), (QStringList{QStringLiteral("sr1"), QStringLiteral("sr2"), QStringLiteral("zc1"),
                                            QStringLiteral("zc2"), QStringLiteral("zc3"), QStringLiteral("zhlr")}));
        QCOMPARE(q->recordCount(), 1);
        QList<double> row;
        for (const QString& c : q->columns()) {
            // Every figure must come back as a double, zeros included, so a figure with nothing
            // behind it is 0.0 rather than null or an integer.
            QCOMPARE(q->value(c).typeId(), int(QMetaType::Double));
            row << q->number(c);
        }
        QCOMPARE(row, figures);

        const ChartData& chart = screen->chart();
        // The stacked chart spreads the six figures over three series by position: income in the
        // first two places, expenses in the next three and the profit last, with 0 in every other
        // place.
        QCOMPARE(chart.kind, ChartData::Kind::StackedBar);
        QCOMPARE(chart.categories, (QStringList{QStringLiteral("商品销售额"), QStringLiteral("供应商退货额"),
                                                QStringLiteral("商品销售退款额"), QStringLiteral("供应商应付额"),
                                                QStringLiteral("商品损坏金额"), QStringLiteral("利润")}));
        QCOMPARE(chart.values(QStringLiteral("收入")), (QList<double>{figures[0], figures[1], 0, 0, 0, 0}));
        QCOMPARE(chart.values(QStringLiteral("支出")), (QList<double>{0, 0, figures[2], figures[3], figures[4], 0}));
        QCOMPARE(chart.values(QStringLiteral("利润")), (QList<double>{0, 0, 0, 0, 0, figures[5]}));
        QVERIFY(ui.shown.isEmpty());
    }

    // The ranking and the profit chart read totals the database keeps as lines are written,
    // changed and deleted: over ranges of days, whole months and parts of months they give what
    // the lines give.
    void figuresFromTotalsMatchTheLines_data()
    {
        QTest::addColumn<QString>("rq1");
        QTest::addColumn<QString>("rq2");
        QTest::newRow("a year of whole months") << QStringLiteral("2024-01-01") << QStringLiteral("2024-12-31");
        QTest::newRow("parts of months on both sides") << QStringLiteral("2024-01-15") << QStringLiteral("2024-04-30");
        QTest::newRow("a whole month of 31 days") << QStringLiteral("2024-03-01") << QStringLiteral("2024-03-31");
        QTest::newRow("February to its last day") << QStringLiteral("2024-02-01") << QStringLiteral("2024-02-29");
        QTest::newRow("across a month's end") << QStringLiteral("2024-02-29") << QStringLiteral("2024-03-01");
        QTest::newRow("across a year's end") << QStringLiteral("2023-12-31") << QStringLiteral("2025-01-01");
        QTest::newRow("one day") << QStringLiteral("2024-04-02") << QStringLiteral("2024-04-02");
        QTest::newRow("from after to") << QStringLiteral("2024-05-01") << QStringLiteral("2024-01-01");
    }
    void figuresFromTotalsMatchTheLines()
    {
        QFETCH(QString, rq1);
        QFETCH(QString, rq2);
        TestShop shop;
        QVERIFY2(busyShop(shop), qPrintable(shop.error()));
        // busyShop leaves five products in the catalogue once 4006 is deleted, so the plain
        // ranking has five rows whatever the range.
        const QStringList ranking = plainRanking(shop.db(), rq1, rq2);
        QCOMPARE(ranking.size(), 5);
        // The ranking and the per-day profit read the totals the database keeps. For every range,
        // the inverted one included, they must match the sums taken straight over the lines.
        QCOMPARE(rankingOf(shop.db(), rq1, rq2), ranking);
        QCOMPARE(profitPerDayOf(shop.db(), rq1, rq2), plainProfitPerDay(shop.db(), rq1, rq2));
        // The profit grid's number of rows, from the totals, is that of its lines.
        SalesFigures::Result r;
        QString error;
        QVERIFY2(SalesFigures::profitQuery(shop.db(), rq1, rq2, &r, &error), qPrintable(error));
        Query lines(shop.db());
        // The profit query's own statement is wrapped in a count with the same bound parameters,
        // so the r.rows that profitQuery reports can be checked against the real number of grid
        // rows.
        lines.setSql(QStringLiteral("select count(*) as n from (") + r.sql + QStringLiteral(") c"));
        for (auto it = r.params.cbegin(); it != r.params.cend(); ++it)
            lines.bind(it.key(), it.value());
        QVERIFY2(lines.open(), qPrintable(lines.lastError()));
        QCOMPARE(r.rows, lines.integer(QStringLiteral("n")));
    }

    void totalsOfTheYear()
    {
        TestShop shop;
        QVERIFY2(busyShop(shop), qPrintable(shop.error()));
        // Written from the lines by hand: 4001 sold 1 + 1 + 1 (4004's line moved to it), 4003 sold 5
        // and took 1 back, 4002 kept 0.2 + 0.7 of its weights.
        QCOMPARE(rankingOf(shop.db(), QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")),
                 (QStringList{QStringLiteral("4001|3.000000"), QStringLiteral("4002|0.900000"),
                              QStringLiteral("4003|4.000000"), QStringLiteral("4004|5.000000"),
                              QStringLiteral("4005|7.300000")}));
    }

    // A shop from before the totals (version 8): the migration makes them from its lines, the
    // lines written after it count in them, and run again it makes them afresh.
    void migrationMakesTotalsFromTheLines()
    {
        TestShop shop;
        QVERIFY2(busyShop(shop), qPrintable(shop.error()));
        const QString rq1 = QStringLiteral("2023-12-15");
        const QString rq2 = QStringLiteral("2025-01-01");
        // On the server the version mark is stored in pos_version, and in a file it is SQLite's
        // user_version. Setting it to 8 after dropping the two total tables xsrhz and xsyhz makes
        // the shop look as if it had never had totals.
        const QString toVersion8 = shop.db().isServer() ? QStringLiteral("update pos_version set version = 8")
                                                        : QStringLiteral("pragma user_version = 8");
        for (const QString& sql : {QStringLiteral("drop table xsrhz"), QStringLiteral("drop table xsyhz"), toVersion8})
            QVERIFY2(shop.db().exec(sql), qPrintable(shop.db().lastError()));
        // Two rounds. Each round migrates to version 9, compares with the lines, adds a line and
        // compares again. It then raises every daily total by 100 and marks the shop as version 8
        // again, so the next migrate must rebuild the totals from the lines.
        for (int run = 0; run < 2; ++run) {
            QString error;
            QVERIFY2(Schema::migrate(shop.db(), &error), qPrintable(error));
            QCOMPARE(Schema::fileVersion(shop.db()), 9);
            QCOMPARE(rankingOf(shop.db(), rq1, rq2), plainRanking(shop.db(), rq1, rq2));
            QCOMPARE(profitPerDayOf(shop.db(), rq1, rq2), plainProfitPerDay(shop.db(), rq1, rq2));
            QVERIFY(addLine(shop, {"2024-06-30", "4003", 2.5, 1.1, 2.75}));
            QCOMPARE(rankingOf(shop.db(), rq1, rq2), plainRanking(shop.db(), rq1, rq2));
            // Totals gone wrong are made again from the lines.
            QVERIFY(shop.exec(QStringLiteral("update xsrhz set sl=sl+100")));
            QVERIFY(shop.db().exec(toVersion8));
        }
        QString error;
        // The last migrate follows the second corruption. On 2024-06-30, 4003 has the two 2.5
        // lines added in the two rounds, 5 in all and not 105; it sits at index 2 of the list,
        // which is in spbh order.
        QVERIFY2(Schema::migrate(shop.db(), &error), qPrintable(error));
        QCOMPARE(rankingOf(shop.db(), QStringLiteral("2024-06-30"), QStringLiteral("2024-06-30")).at(2),
                 QStringLiteral("4003|5.000000"));
    }

    // The same shop written to a file and to the server gives the same three figures, row for
    // row. Only the server run has both engines at hand.
    void sameFiguresOnBothEngines()
    {
        // The comparison needs the server shop, so without a server run the test is skipped.
        if (!TestShop::serverRun())
            QSKIP("needs the server edition's run (POS_DATABASE)");
        TestShop server;
        QVERIFY2(busyShop(server), qPrintable(server.error()));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pos.mdb"));
        QString error;
        // A new file database is created with default options; the tables copied below are emptied
        // first, so that it ends up with exactly the server's rows.
        QVERIFY2(Setup::createDatabase(file, Setup::Options{}, &error), qPrintable(error));
        DbConnection fileDb(file);
        QVERIFY(fileDb.open());
        // The server's rows in their order of insertion, written into the file.
        for (const char* table :
             {"spinfo", "xiaoshoudrecord", "xiaoshoud", "xiaoshoudth", "jine", "jine2", "jinhuodanbf"}) {
            const QString t = QString::fromLatin1(table);
            QVERIFY(fileDb.exec(QStringLiteral("delete from %1").arg(t)));
        }
        // These vouchers and amounts are added on the server only, before the copy, so that the
        // statement has data in every compared range.
        QVERIFY(server.exec(QStringLiteral("insert into xiaoshoud(djbh,hjje,zhje,rq) values('XS01202403010001',9,8.5,"
                                           "'2024-03-01')")));
        QVERIFY(server.exec(QStringLiteral("insert into xiaoshoudth(djbh,hjje,zhje,rq) values('XT01202403020001',2,"
                                           "1.75,'2024-03-02')")));
        QVERIFY(server.exec(QStringLiteral("insert into jine(rq,jine) values('2024-03-03',4.4)")));
        QVERIFY(server.exec(QStringLiteral("insert into jine2(rq,jine) values('2024-03-04',0.6)")));
        QVERIFY(server.exec(QStringLiteral("insert into jinhuodanbf(djbh,rq,hjje) values('BF01202403050001',"
                                           "'2024-03-05',1.2)")));
        const struct {
            const char* table;
            const char* columns;
        } copies[] = {
            {"spinfo", "spbh,spmc,spxh,spgg,splb,spjl,jinjia,sale1"},
            {"xiaoshoudrecord", "spbh,spmc,spxh,spgg,splb,spjl,sl,sale1,zhekou,jine,zhekouje,rq,djbh"},
            {"xiaoshoud", "djbh,hjje,zhje,rq"},
            {"xiaoshoudth", "djbh,hjje,zhje,rq"},
            {"jine", "rq,jine"},
            {"jine2", "rq,jine"},
            {"jinhuodanbf", "djbh,rq,hjje"},
        };
        for (const auto& c : copies) {
            const QStringList columns = QString::fromLatin1(c.columns).split(QLatin1Char(','));
            Query rows(server.db());
            // Rows are read in rowid order, so the file receives them in the server's order of
            // insertion.
            rows.setSql(QStringLiteral("select %1 from %2 order by rowid")
                            .arg(QString::fromLatin1(c.columns), QString::fromLatin1(c.table)));
            QVERIFY2(rows.open(), qPrintable(rows.lastError()));
            // Every copied table must have rows on the server, otherwise the comparison would
            // prove nothing for it.
            QVERIFY(rows.recordCount() > 0);
            QStringList names;
            // The placeholders are built from the column names as :SPBH and so on, and each is
            // bound to that column's value from the server row.
            for (const QString& col : columns)
                names << QLatin1Char(':') + col.toUpper();
            for (bool more = rows.first(); more; more = rows.next()) {
                Query w(fileDb);
                w.setSql(QStringLiteral("insert into %1(%2) values(%3)")
                             .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.columns), names.join(',')));
                for (const QString& col : columns)
                    w.bind(col, rows.value(col));
                QVERIFY2(w.execute(), qPrintable(w.lastError()));
            }
        }
        const QList<QPair<QString, QString>> ranges{{QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")},
                                                    {QStringLiteral("2024-01-15"), QStringLiteral("2024-04-30")},
                                                    {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05")}};
        for (const ReportKind* kind : ReportKind::all()) {
            for (const auto& range : ranges) {
                // For every kind and range, the server's result must hold more than the chart line
                // alone, and the file's grid and chart must equal it line for line.
                const QStringList onServer = gridOf(server.db(), *kind, range.first, range.second);
                QVERIFY(onServer.size() > 1);
                QCOMPARE(gridOf(fileDb, *kind, range.first, range.second), onServer);
            }
        }
    }

    void exportRefusedBeforeQuery()
    {
        for (const ReportKind* kind : ReportKind::all()) {
            ScriptedUi ui;
            SalesReport screen(*kind, ui);
            QVERIFY(screen.create());
            // Before any query, export returns false, shows one plain message asking for a query
            // first, and opens no file dialog.
            QVERIFY(!screen.exportGrid());
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("请先查询")});
            QCOMPARE(ui.shown.first().kind, QStringLiteral("message"));
            QVERIFY(ui.fileDialogTitles.isEmpty());
        }
    }

    // The grid reads the profit query's lines a page at a time; the workbook gets every line.
    void exportWritesEveryRow()
    {
        // 2 × kPageSize + 50 extra lines, all on 2024-03-02, take the grid past two whole pages,
        // so the workbook has to hold rows the grid may not have loaded yet.
        const int extra = 2 * PagedQuery::kPageSize + 50;
        // All the inserts run inside one transaction callback, which returns false at the first
        // line that fails to be added.
        QVERIFY(m_shop->db().transaction([&] {
            for (int i = 0; i < extra; ++i)
                if (!addLine(*m_shop, {"2024-03-02", "1002", 1, 2, 2}))
                    return false;
            return true;
        }));
        QTemporaryDir dir;
        ScriptedUi ui;
        auto screen =
            openScreen(ReportKind::profitQuery(), ui, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05"));
        QVERIFY(screen && screen->query());
        // smallShop has three lines in the range, on days 1, 3 and 5, to which the extra ones are
        // added.
        const int lines = 3 + extra;
        QCOMPARE(screen->rows()->count(), lines);
        const QString file = dir.filePath(QStringLiteral("利润.xlsx"));
        // The queued file name answers the export's file dialog.
        ui.fileNames.enqueue(file);
        QVERIFY(screen->exportGrid());
        QCOMPARE(ui.fileDialogTitles, QStringList{QStringLiteral("导出文件")});
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("导出成功")});
        QProcess unzip;
        // unzip -p writes the workbook's first sheet to standard output. Counting the <row
        // elements gives the caption row plus one per line, and the cell reference A(1 + lines)
        // places the last line on the expected row.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished(30000));
        const QByteArray sheet = unzip.readAllStandardOutput();
        // The captions, then one row a line.
        QCOMPARE(int(sheet.count("<row ")), 1 + lines);
        QVERIFY(sheet.contains(QByteArray("r=\"A%1\"").replace("%1", QByteArray::number(1 + lines))));
    }

    void printRefusedBeforeQuery()
    {
        for (const ReportKind* kind : ReportKind::all()) {
            ScriptedUi ui;
            SalesReport screen(*kind, ui);
            QVERIFY(screen.create());
            bool chartDrawn = false;
            // A chart callback is passed in, but it must not be called when printing is refused.
            QVERIFY(!screen.print(kind->spec.columns, [&](QPainter&, const QRectF&) { chartDrawn = true; }));
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("请先查询")});
            QVERIFY(ui.fileDialogTitles.isEmpty());
            QVERIFY(!chartDrawn);
        }
    }

    // The rows as a ruled table under the screen's title, then the chart on a page of its own.
    void printTableThenChart_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("figure"); // a value of the printed table
        QTest::newRow("profit query") << QStringLiteral("Tspxsly_form") << QStringLiteral("销售利润查询")
                                      << QStringLiteral("0.75");
        QTest::newRow("ranking") << QStringLiteral("Tspxsph_form") << QStringLiteral("商品销售查询")
                                 << QStringLiteral("商品1001");
        // The statement's data row: smallShop has no statement activity in the range, so the 3.5
        // refund inserted below gives a profit of 0 − 3.5, printed as -3.50. For the profit query,
        // 0.75 is day3's c2 and c3.
        QTest::newRow("statement") << QStringLiteral("Tlrtj_form") << QStringLiteral("商品销售利润统计")
                                   << QStringLiteral("-3.50");
    }
    void printTableThenChart()
    {
        QFETCH(QString, form);
        QFETCH(QString, title);
        QFETCH(QString, figure);
        const ReportKind* kind = nullptr;
        // The kind is looked up by its spec's form name.
        for (const ReportKind* k : ReportKind::all())
            if (k->spec.formName == form)
                kind = k;
        QVERIFY(kind);
        // A refund of 3.5 inside the range, which makes the statement's profit -3.50.
        QVERIFY(m_shop->exec(QStringLiteral("insert into xiaoshoudth(djbh,zhje,rq) values('XT01202403030001',3.5,"
                                            "'2024-03-03')")));
        ScriptedUi ui;
        auto screen = openScreen(*kind, ui, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05"));
        QVERIFY(screen && screen->query());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
        ui.fileNames.enqueue(pdf);
        screen->setText(QueryScreen::Rq1, QStringLiteral("2024-01-01"));
        QRectF chartArea;
        // print takes the columns to print and a callback that draws the chart in the area it is
        // given. The test keeps that area and draws a marker text, so the second page can be
        // recognised.
        QVERIFY(screen->print(kind->spec.columns, [&](QPainter& painter, const QRectF& area) {
            chartArea = area;
            painter.drawText(area, Qt::AlignCenter, QStringLiteral("图表在此"));
        }));
        QCOMPARE(ui.printed, QStringList{title});
        QCOMPARE(ui.shown.last().title, QStringLiteral("查询结果打印"));
        QCOMPARE(ui.lastText(), QStringLiteral("打印完成"));
        // Two pages: the table on the first and the chart on the second.
        QCOMPARE(PdfTools::pageCount(pdf), 2);
        const QString table = PdfTools::pageText(pdf, 1);
        QVERIFY2(table.contains(title) && table.contains(figure), qPrintable(table));
        // The dates queried stand under the title, even when the fields were changed since.
        QVERIFY2(table.contains(QStringLiteral("从 2024-03-01 至 2024-03-05")), qPrintable(table));
        QVERIFY(PdfTools::pageText(pdf, 2).contains(QStringLiteral("图表在此")));
        // The chart fills the landscape page inside its 1 cm margins.
        QVERIFY(chartArea.width() > chartArea.height());
        QVERIFY(chartArea.left() > 0 && chartArea.top() > 0);
    }

    void printWithoutChartFigures()
    {
        // Nothing sold: the ranking lists every product at 0 and has no best sellers to draw.
        ScriptedUi ui;
        auto screen = openScreen(ReportKind::ranking(), ui, QStringLiteral("2024-03-02"), QStringLiteral("2024-03-02"));
        QVERIFY(screen && screen->query());
        QVERIFY(screen->chart().isEmpty());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
        ui.fileNames.enqueue(pdf);
        bool chartDrawn = false;
        // With an empty chart, print still succeeds, but it leaves out the chart page and never
        // calls the callback, so the PDF has one page.
        QVERIFY(
            screen->print(ReportKind::ranking().spec.columns, [&](QPainter&, const QRectF&) { chartDrawn = true; }));
        QVERIFY(!chartDrawn);
        QCOMPARE(PdfTools::pageCount(pdf), 1);
    }

    void badDateChangesNothing_data()
    {
        QTest::addColumn<QString>("rq1");
        QTest::addColumn<QString>("rq2");
        QTest::addColumn<QString>("message");
        // 2024-02-30 has the right shape but is not a real day, and 3月5日 is not in year-month-day
        // form. Both are refused with a message naming the field and the text.
        QTest::newRow("from") << QStringLiteral("2024-02-30") << QStringLiteral("2024-03-05")
                              << QStringLiteral("“从”的日期不正确：2024-02-30，请按 年-月-日 输入");
        QTest::newRow("to") << QStringLiteral("2024-03-01") << QStringLiteral("3月5日")
                            << QStringLiteral("“至”的日期不正确：3月5日，请按 年-月-日 输入");
    }
    void badDateChangesNothing()
    {
        QFETCH(QString, rq1);
        QFETCH(QString, rq2);
        QFETCH(QString, message);
        ScriptedUi ui;
        auto screen = openScreen(ReportKind::ranking(), ui, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05"));
        QVERIFY(screen && screen->query());
        screen->setText(QueryScreen::Rq1, rq1);
        screen->setText(QueryScreen::Rq2, rq2);
        // A product added before the failed query; had the ranking run again, spxsph would hold
        // three rows instead of two.
        QVERIFY(m_shop->exec(QStringLiteral("insert into spinfo(spbh,spmc) values('1009','新品')")));
        // query returns false and shows exactly the one message, while the screen keeps its
        // earlier result.
        QVERIFY(!screen->query());
        QCOMPARE(ui.texts(), QStringList{message});
        // The last ranking stays as it was, on screen and in the scratch table.
        QVERIFY(screen->isQueried());
        QCOMPARE(m_shop->count(QStringLiteral("spxsph")), 2);
    }

    void databaseErrorIsShown()
    {
        ScriptedUi ui;
        auto screen =
            openScreen(ReportKind::statement(), ui, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05"));
        QVERIFY(screen);
        // Dropping jine2, which the statement reads, makes the query fail inside the database.
        QVERIFY(m_shop->exec(QStringLiteral("drop table jine2")));
        QVERIFY(!screen->query());
        // The failure is shown once, as an error naming the table. It leaves the screen unqueried,
        // so export is refused afterwards with the message asking for a query.
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().kind, QStringLiteral("error"));
        QVERIFY(ui.lastText().contains(QStringLiteral("jine2")));
        QVERIFY(!screen->isQueried());
        QVERIFY(!screen->exportGrid());
        QCOMPARE(ui.lastText(), QStringLiteral("请先查询"));
    }
};

// Printing lays out type, which needs the application of a graphical program (offscreen in tests).
QTEST_MAIN(SalesFiguresTest)
#include "tst_salesfigures.moc"
