/*
 * These are tests for GridPrint. printTo draws a query's rows as a ruled table on a QPrinter that
 * writes PDF. It returns a GridPrintResult that holds the layout figures, one GridPrintLine per
 * caption or data line, and a page count. Each test checks those figures, then reads the PDF back
 * through PdfTools to confirm the page count, the text and its order. print wraps printTo with a
 * Ui that supplies the file name and receives the closing message. Every test uses its own
 * TestShop for the database and the output files.
 */
#include "PdfTools.h"

#include "core/DbConnection.h"
#include "core/print/GridPrint.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// Each column gives a field name, a caption and a screen width in pixels. At 600 dpi over 96
// screen dpi the scale is 6, so these widths become 540, 960 and 540 printer dots.
const GridColumns kColumns{{QStringLiteral("spbh"), QStringLiteral("商品编号"), 90},
                           {QStringLiteral("spmc"), QStringLiteral("商品名称"), 160},
                           {QStringLiteral("jine"), QStringLiteral("销售金额"), 90}};

// n rows of (spbh, spmc, jine) without touching any table.
bool openRows(Query& query, int n)
{
    // The recursive CTE counts i from 1 to n. spbh drops the first character of 10000 + i, so i =
    // 7 gives "10007" and then "0007". jine is i × 1.5, so row 3 holds 4.5.
    query.setSql(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "select substr(cast(10000 + i as text), 2) as spbh, '商品' || i as spmc, i * 1.5 as jine "
                       "from n")
            .arg(n));
    // The count check fails a query that opens but yields a different number of rows than asked.
    return query.open() && query.recordCount() == n;
}

// This sets PDF output, A4 and the resolution, with 600 dpi as the default. The figures expected
// in the other tests, such as the scale of 6, rely on that default.
void toPdf(QPrinter& printer, const QString& file, int dpi = 600)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(dpi);
}

} // namespace

// Printing a query grid as a ruled table straight onto the printer.
class GridPrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutFigures_data()
    {
        QTest::addColumn<int>("printerDpi");
        QTest::addColumn<int>("screenDpi");
        QTest::addColumn<int>("mx");
        QTest::addColumn<int>("scale");
        // The expected mx matches one centimetre in printer dots, truncated: 300 / 2.54 = 118.1
        // gives 118, and 720 / 2.54 = 283.5 gives 283. The expected scale matches printer dpi over
        // screen dpi, rounded: 1200 / 96 = 12.5 gives 13, and 300 / 96 = 3.125 gives 3.
        QTest::newRow("300 dpi, 96 screen") << 300 << 96 << 118 << 3;
        QTest::newRow("600 dpi, 96 screen") << 600 << 96 << 236 << 6;
        QTest::newRow("600 dpi, 120 screen") << 600 << 120 << 236 << 5;
        QTest::newRow("1200 dpi, 96 screen") << 1200 << 96 << 472 << 13;
        QTest::newRow("720 dpi, 144 screen") << 720 << 144 << 283 << 5;
    }
    // The query is never opened, so these layout figures come from a print that has no rows.
    void layoutFigures()
    {
        QFETCH(int, printerDpi);
        QFETCH(int, screenDpi);
        QFETCH(int, mx);
        QFETCH(int, scale);
        TestShop shop;
        Query query(shop.db());
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, shop.file(QStringLiteral("layout.pdf")), printerDpi);
        const GridPrintResult r =
            GridPrint::printTo(&printer, QStringLiteral("销售利润查询"), kColumns, query, screenDpi);
        QVERIFY(r.ok);
        QCOMPARE(r.layout.mx, mx);
        QCOMPARE(r.layout.my, mx); // square dots
        QCOMPARE(r.layout.scale, scale);
        // The title sits two margins down and the table three. At 600 dpi that is 472 and 708
        // dots.
        QCOMPARE(r.layout.titleTop, 2 * mx);
        QCOMPARE(r.layout.tableTop, 3 * mx);
        // toPdf sets only the page size, so this landscape check shows that printTo chooses the
        // orientation itself.
        QVERIFY(r.layout.pageWidth > r.layout.pageHeight); // landscape
        // The row is a 9-point line plus 16 dots: about 0.16 inch plus the 16 dots.
        QVERIFY(r.layout.rowH > 16 + printerDpi * 9 / 72);
        // At 600 dpi the row height must lie strictly between 91 and 166 dots.
        QVERIFY(r.layout.rowH < 16 + printerDpi * 9 * 2 / 72);
        // If the title is centred, pageWidth minus twice its left edge equals the title's width,
        // and that must stay under a quarter of the page.
        QVERIFY(qAbs(r.layout.pageWidth - 2 * r.layout.titleLeft) < r.layout.pageWidth / 4); // centred
    }

    // A print over several pages: the first page holds the title, every page starts with the
    // captions (at my after the first), no line runs into the bottom margin, every row once.
    void severalPages()
    {
        TestShop shop;
        Query query(shop.db());
        QVERIFY(openRows(query, 120));
        // The cursor is moved to the end on purpose. The check on query.position() below then
        // shows that printTo still prints from the first row and leaves the cursor at position 0.
        query.last();
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = shop.file(QStringLiteral("pages.pdf"));
        toPdf(printer, pdf);
        const GridPrintResult r = GridPrint::printTo(&printer, QStringLiteral("商品销售查询"), kColumns, query, 96);
        QVERIFY(r.ok);
        QVERIFY(r.pages >= 3);
        QCOMPARE(PdfTools::pageCount(pdf), r.pages);
        QCOMPARE(query.position(), 0);

        const GridPrintLayout& l = r.layout;
        int expectedRow = 0;
        for (int i = 0; i < r.lines.size(); ++i) {
            const GridPrintLine& line = r.lines.at(i);
            // A page's first line must be the caption line, with row -1. It stands at tableTop on
            // page 1 and at my on later pages.
            const bool firstOfPage = i == 0 || r.lines.at(i - 1).page != line.page;
            if (firstOfPage)
                QCOMPARE(line.y, line.page == 1 ? l.tableTop : l.my);
            QCOMPARE(line.row == -1, firstOfPage);
            if (line.row >= 0)
                QCOMPARE(line.row, expectedRow++);
            // No line may reach into the bottom margin of my dots.
            QVERIFY(line.y + l.rowH <= l.pageHeight - l.my);
            QCOMPARE(line.columns, 3);
        }
        // Rows are numbered 0 to 119 in order, each printed once across the pages.
        QCOMPARE(expectedRow, 120);
        QCOMPARE(r.lines.last().page, r.pages);

        const QString first = PdfTools::pageText(pdf, 1);
        QVERIFY(first.contains(QStringLiteral("商品销售查询")));
        // The trailing space or newline keeps "商品10" to "商品19" from matching row 1.
        QVERIFY(first.contains(QStringLiteral("商品1 ")) || first.contains(QStringLiteral("商品1\n")));
        for (const GridColumn& c : kColumns)
            QVERIFY(first.contains(c.caption));
        for (int p = 2; p <= r.pages; ++p) {
            const QString page = PdfTools::pageText(pdf, p);
            QVERIFY(!page.contains(QStringLiteral("商品销售查询")));
            for (const GridColumn& c : kColumns)
                QVERIFY2(page.contains(c.caption), qPrintable(QStringLiteral("page %1: %2").arg(p).arg(c.caption)));
        }
        QVERIFY(PdfTools::pageWords(pdf, r.pages).contains(QStringLiteral("商品120")));
    }

    // A one-page print is labelled too: the caption line comes before the rows, and the dates
    // queried stand under the title.
    void onePageStartsWithTheCaptions()
    {
        TestShop shop;
        Query query(shop.db());
        QVERIFY(openRows(query, 5));
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = shop.file(QStringLiteral("one.pdf"));
        toPdf(printer, pdf);
        const GridPrintResult r = GridPrint::printTo(&printer, QStringLiteral("现金流水账"), kColumns, query, 96, {},
                                                     QStringLiteral("从 2026-12-01 至 2026-12-13"));
        QCOMPARE(r.pages, 1);
        // Six lines: one caption line and the five rows.
        QCOMPARE(r.lines.size(), 6);
        QCOMPARE(r.lines.first().row, -1);
        QCOMPARE(r.lines.at(1).row, 0);
        // The date line sits under the title and above the table.
        QVERIFY(r.layout.subtitleTop > r.layout.titleTop);
        QVERIFY(r.layout.tableTop > r.layout.subtitleTop);
        // Room for seven lines shows that the caption line and five rows fit with space to spare
        // on one page.
        QVERIFY(r.layout.tableTop + 7 * r.layout.rowH < r.layout.pageHeight);
        QCOMPARE(PdfTools::pageCount(pdf), 1);
        // Runs of whitespace from text extraction collapse to one space, so the caption line can
        // be matched as three words separated by single spaces.
        const QStringList lines =
            PdfTools::pageText(pdf, 1)
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .replaceInStrings(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        const auto lineOf = [&lines](const QString& text) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines.at(i).contains(text))
                    return i;
            return -1;
        };
        const int title = lineOf(QStringLiteral("现金流水账"));
        const int dates = lineOf(QStringLiteral("从 2026-12-01 至 2026-12-13"));
        const int captions = lineOf(QStringLiteral("商品编号 商品名称 销售金额"));
        const int firstRow = lineOf(QStringLiteral("商品1 "));
        QVERIFY2(title >= 0 && title < dates && dates < captions && captions < firstRow,
                 qPrintable(lines.join(QLatin1Char('|'))));
        QVERIFY(lineOf(QStringLiteral("商品5")) > firstRow);
    }

    // Rows that exactly fill pages end the print there, with no empty sheet after them.
    void rowsFillingThePageExactly()
    {
        TestShop shop;
        Query query(shop.db());
        QVERIFY(openRows(query, 200));
        // A probe print of 200 rows measures how many rows pages 1 and 2 hold. Page 1 also carries
        // the title.
        QPrinter probe(QPrinter::HighResolution);
        toPdf(probe, shop.file(QStringLiteral("probe.pdf")));
        const GridPrintResult all = GridPrint::printTo(&probe, QStringLiteral("t"), kColumns, query, 96);
        int firstPage = 0;
        int secondPage = 0;
        for (const GridPrintLine& line : all.lines) {
            if (line.row >= 0 && line.page == 1)
                ++firstPage;
            if (line.row >= 0 && line.page == 2)
                ++secondPage;
        }
        QVERIFY(firstPage > 0 && secondPage > 0);

        // There are three cases: exactly page 1's capacity gives one page; one row more gives two;
        // exactly two full pages gives two pages, with no empty third sheet.
        for (const auto& [rows, pages] : {std::pair{firstPage, 1}, {firstPage + 1, 2}, {firstPage + secondPage, 2}}) {
            // The same Query object is given new SQL and reopened for each case.
            QVERIFY(openRows(query, rows));
            QPrinter printer(QPrinter::HighResolution);
            const QString pdf = shop.file(QStringLiteral("exact%1.pdf").arg(rows));
            toPdf(printer, pdf);
            const GridPrintResult r = GridPrint::printTo(&printer, QStringLiteral("t"), kColumns, query, 96);
            QCOMPARE(r.pages, pages);
            QCOMPARE(PdfTools::pageCount(pdf), pages);
        }
    }

    // Columns wider together than the page are narrowed to its width, every one of them printed.
    void wideColumnsAreNarrowedToThePage()
    {
        TestShop shop;
        Query query(shop.db());
        QVERIFY(openRows(query, 3));
        // At 600 dpi and 96 screen dpi a 400-pixel column is 4 inches: only two would fit across
        // A4 landscape at their screen width.
        const GridColumns wide{{QStringLiteral("spbh"), QStringLiteral("商品编号"), 400},
                               {QStringLiteral("spmc"), QStringLiteral("商品名称"), 400},
                               {QStringLiteral("jine"), QStringLiteral("销售金额"), 400}};
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = shop.file(QStringLiteral("wide.pdf"));
        toPdf(printer, pdf);
        // Three 400-pixel columns at scale 6 come to 7200 dots, 12 inches. That is wider than A4
        // landscape, so printTo must narrow them.
        const GridPrintResult r = GridPrint::printTo(&printer, QStringLiteral("t"), wide, query, 96);
        QCOMPARE(r.lines.size(), 4);
        for (const GridPrintLine& line : r.lines)
            QCOMPARE(line.columns, 3);
        const GridPrintLayout& l = r.layout;
        QVERIFY(l.columnScale < 1.0);
        // The type shrinks with the columns, below the 10 points used when the columns fit.
        QVERIFY(l.cellPoints < 10.0);
        int total = 0;
        for (const int w : l.columnWidths)
            total += w;
        QVERIFY(total <= l.pageWidth - 2 * l.mx);
        QVERIFY(total > (l.pageWidth - 2 * l.mx) * 9 / 10); // the page's width is used
        // The first and third columns share a screen width and stay equal after narrowing.
        QCOMPARE(l.columnWidths.at(0), l.columnWidths.at(2));
        const QStringList words = PdfTools::pageWords(pdf, 1);
        for (const QString& w : {QStringLiteral("商品编号"), QStringLiteral("销售金额"), QStringLiteral("商品3"),
                                 QStringLiteral("4.5")}) // 3 × 1.5, in the last column
            QVERIFY2(words.contains(w), qPrintable(w));

        // Columns that fit keep their screen widths and the 10-point type.
        const GridPrintResult narrow = GridPrint::printTo(&printer, QStringLiteral("t"), kColumns, query, 96);
        QCOMPARE(narrow.layout.columnScale, 1.0);
        // Each screen width is multiplied by 6, the scale at 600 over 96 dpi.
        QCOMPARE(narrow.layout.columnWidths, (QList<int>{90 * 6, 160 * 6, 90 * 6}));
    }

    // Both an unopened query and an opened one with no rows must print a single page holding only
    // the title, with no table lines.
    void unopenedOrEmptyQueryPrintsTheTitleOnly()
    {
        TestShop shop;
        for (const bool open : {false, true}) {
            Query query(shop.db());
            if (open) {
                query.setSql(QStringLiteral("select * from splb where 1 = 0"));
                QVERIFY(query.open());
            }
            QPrinter printer(QPrinter::HighResolution);
            const QString pdf = shop.file(QStringLiteral("title%1.pdf").arg(open));
            toPdf(printer, pdf);
            const GridPrintResult r = GridPrint::printTo(&printer, QStringLiteral("商品销售查询"), kColumns, query, 96);
            QVERIFY(r.ok);
            QCOMPARE(r.pages, 1);
            QVERIFY(r.lines.isEmpty());
            QCOMPARE(PdfTools::pageText(pdf, 1).trimmed(), QStringLiteral("商品销售查询"));
        }
    }

    // The text of a printout can be searched: the ideographs drawn, never their radical forms.
    void textLayerHoldsTheIdeographsDrawn()
    {
        TestShop shop;
        Query query(shop.db());
        query.setSql(QStringLiteral("select '0001' as spbh, '日用品龙井茶食品' as spmc, 1 as jine union all "
                                    "select '0002', '一次性饭盒', 2"));
        QVERIFY(query.open());
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = shop.file(QStringLiteral("words.pdf"));
        toPdf(printer, pdf);
        QVERIFY(GridPrint::printTo(&printer, QStringLiteral("日用食品一览"), kColumns, query, 96).ok);
        // The raw text layer must hold no radical-form characters; on failure the message prints
        // the whole text.
        const QString text = PdfTools::rawPageText(pdf, 1);
        QVERIFY2(PdfTools::radicalForms(text).isEmpty(), qPrintable(text));
        for (const QString& w : {QStringLiteral("日用食品一览"), QStringLiteral("日用品龙井茶食品"),
                                 QStringLiteral("一次性饭盒"), QStringLiteral("商品编号")})
            QVERIFY2(text.contains(w), qPrintable(w + QLatin1Char('\n') + text));
    }

    // The command: with no printer on the system the print goes to a PDF file the person names,
    // and ends with "打印完成".
    void printCommandWithoutPrinter()
    {
        // This test is skipped on a machine with a default printer, because the command would send
        // the job there instead of asking for a file.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a printer; the command would print on it");
        TestShop shop;
        Query query(shop.db());
        QVERIFY(openRows(query, 10));
        ScriptedUi ui;
        const QString pdf = shop.file(QStringLiteral("command.pdf"));
        // The queued name answers the file dialog, standing for the person choosing a PDF file.
        ui.fileNames << pdf;
        QVERIFY(GridPrint::print(ui, QStringLiteral("销售利润查询"), kColumns, query, 96));
        // The file dialog was asked for the pdf suffix only.
        QCOMPARE(ui.fileDialogSuffixes, QStringList{QStringLiteral("pdf")});
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().kind, QStringLiteral("box"));
        QCOMPARE(ui.shown.first().title, QStringLiteral("查询结果打印"));
        QCOMPARE(ui.shown.first().text, QStringLiteral("打印完成"));
        // The closing message box carries no icon.
        QCOMPARE(int(ui.shown.first().icon), int(Ui::Icon::None));
        QCOMPARE(PdfTools::pageCount(pdf), 1);
        QVERIFY(PdfTools::pageText(pdf, 1).contains(QStringLiteral("商品10")));

        // Cancelling the file dialog prints nothing and says nothing.
        ui.clear();
        // An empty name answers the dialog as a cancel.
        ui.fileNames << QString();
        QVERIFY(!GridPrint::print(ui, QStringLiteral("销售利润查询"), kColumns, query, 96));
        QVERIFY(ui.shown.isEmpty());

        // An empty result: the title page only, without the closing message.
        ui.clear();
        // This query is never opened, so the result is empty.
        Query empty(shop.db());
        ui.fileNames << shop.file(QStringLiteral("empty.pdf"));
        QVERIFY(GridPrint::print(ui, QStringLiteral("销售利润查询"), kColumns, empty, 96));
        QVERIFY(ui.shown.isEmpty());
        QCOMPARE(PdfTools::pageCount(shop.file(QStringLiteral("empty.pdf"))), 1);

        // A file that cannot be written is reported, not announced as printed.
        ui.clear();
        // The folder does not exist, so the file cannot be written. print returns false and shows
        // an error box.
        ui.fileNames << shop.file(QStringLiteral("no/such/folder/x.pdf"));
        QVERIFY(!GridPrint::print(ui, QStringLiteral("销售利润查询"), kColumns, query, 96));
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().kind, QStringLiteral("error"));
    }
};

QTEST_MAIN(GridPrintTest)
#include "tst_gridprint.moc"
