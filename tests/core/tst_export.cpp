/*
 * Tests the spreadsheet export at two levels. writeWorkbook and readSheet round-trip a workbook
 * directly, covering cell typing, empty cells, column widths, replacement of an existing file,
 * permissions and paths that cannot be written. ExportDBGrid is then driven through a ScriptedUi.
 * Its queued fileNames answer the save dialog, and its recorded shown entries, dialog titles,
 * filters and suffixes are compared afterwards. Each test builds its own QTemporaryDir or
 * TestShop, so no state passes between tests; one file name is queued per expected dialog before
 * ExportDBGrid is called.
 */
#include "SheetTools.h"
#include "core/DbConnection.h"
#include "core/export/ExportDBGrid.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace SheetTools;

// Spreadsheet export: the workbook a shop opens, and the command around it.
class ExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workbookContents()
    {
        QTemporaryDir dir;
        // A non-ASCII file name, so writing and reading back go through a path that is not plain
        // Latin-1.
        const QString file = dir.filePath(QStringLiteral("利润.xlsx"));
        const QStringList columns{QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("sl"),
                                  QStringLiteral("jine")};
        // The third row swaps types, with a number in column A and a zero-padded string in column
        // B, so typing is checked per column rather than per value; the QVariant() in row two is
        // the empty value.
        const QVector<QVector<QVariant>> rows{
            {QStringLiteral("001"), QStringLiteral("可口可乐"), 2.0, 5.5},
            {QStringLiteral("0100"), QStringLiteral("矿泉水"), 12.0, QVariant()},
            {2.5, QStringLiteral("0200"), 1, 0.1 + 0.2},
        };
        QString error;
        QVERIFY2(writeWorkbook(file, columns, rows, &error), qPrintable(error));
        const Sheet sheet = readSheet(file);
        QVERIFY(sheet.valid);

        // Row 1: the column names.
        QCOMPARE(sheet.at(QStringLiteral("A1")).value, QStringLiteral("spbh"));
        QCOMPARE(sheet.at(QStringLiteral("D1")).value, QStringLiteral("jine"));
        // Rows in order; column A as text, leading zeros kept, even for a number.
        for (const auto& [ref, value] : {std::pair{"A2", "001"}, {"A3", "0100"}, {"A4", "2.5"}}) {
            const Sheet::Cell c = sheet.at(QString::fromLatin1(ref));
            QCOMPARE(c.value, QString::fromLatin1(value));
            // Both flags are required: the cell is stored as a string and also carries a text
            // number format, so "2.5" from a double stays text.
            QVERIFY2(c.text && c.textFormat, ref);
        }
        // Texts stay texts in the other columns, numbers stay numbers, an empty value is an empty cell.
        QCOMPARE(sheet.at(QStringLiteral("B2")).value, QStringLiteral("可口可乐"));
        QVERIFY(sheet.at(QStringLiteral("B4")).text);
        QCOMPARE(sheet.at(QStringLiteral("B4")).value, QStringLiteral("0200"));
        QVERIFY(!sheet.at(QStringLiteral("C2")).text);
        QCOMPARE(sheet.at(QStringLiteral("C2")).value.toDouble(), 2.0);
        QCOMPARE(sheet.at(QStringLiteral("D2")).value.toDouble(), 5.5);
        // An empty QVariant produces no cell at all rather than an empty string; A5 is absent
        // because three data rows fill sheet rows 2 to 4 under the header.
        QVERIFY(!sheet.cells.contains(QStringLiteral("D3")));
        QVERIFY(!sheet.cells.contains(QStringLiteral("A5")));
        // Every column 15 characters wide (the file keeps Excel's padding on top of that).
        for (int c = 1; c <= 4; ++c)
            QVERIFY2(sheet.width(c) >= 15 && sheet.width(c) < 16, qPrintable(QString::number(sheet.width(c))));
    }

    void existingFileIsReplaced()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("old.xlsx"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The old content is not a workbook, so the write cannot depend on reading the
            // existing file first.
            f.write("an older export, not even a workbook");
        }
        QString error;
        QVERIFY2(writeWorkbook(file, {QStringLiteral("rq")}, {{QStringLiteral("2026-12-09")}}, &error),
                 qPrintable(error));
        QCOMPARE(readSheet(file).at(QStringLiteral("A2")).value, QStringLiteral("2026-12-09"));
        // Nothing but the workbook is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
    }

    // The workbook is built in a private temporary file; the finished file must not keep those
    // owner-only permissions, and a replaced file keeps the permissions it had.
    void permissionsOfTheWrittenFile()
    {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("new.xlsx"));
        const QString replaced = dir.filePath(QStringLiteral("shared.xlsx"));
        {
            QFile f(replaced);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // Group read and write bits differ from an owner-only mode, so finding them unchanged
        // afterwards shows the old permissions were carried over.
        const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                          QFile::ReadGroup | QFile::WriteGroup;
        QVERIFY(QFile::setPermissions(replaced, shared));

        QString error;
        for (const QString& file : {fresh, replaced})
            QVERIFY2(writeWorkbook(file, {QStringLiteral("a")}, {{1}}, &error), qPrintable(error));

        // umask can only be read by setting it, so it is set to 0 here and restored on the next
        // line.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &st), 0);
        // A fresh file should get the usual default mode; for example, umask 022 gives 0666 & ~022
        // = 0644.
        QCOMPARE(int(st.st_mode & 0777), int(0666 & ~mask));
        QCOMPARE(QFile::permissions(replaced), shared);
    }

    void unwritableFile_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("folder that does not exist") << QStringLiteral("no/such/folder/x.xlsx");
        // "sub" is created as a directory in the test body, so this row targets an existing folder
        // instead of a file.
        QTest::newRow("name of a folder") << QStringLiteral("sub");
    }
    void unwritableFile()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        const QString file = dir.filePath(relative);
        QString error;
        QVERIFY(!writeWorkbook(file, {QStringLiteral("a")}, {{1}}, &error));
        // The message must name the path in native separators, so on Windows the slashes are
        // expected as backslashes.
        QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
    }

    // The command on a screen's query: the dialog, the workbook, the message, the last row.
    void exportQuery()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        Query query(shop.db());
        query.setSql(QStringLiteral("select spbh,spmc,sale1 from spinfo order by spbh"));
        QVERIFY(query.open());
        QVERIFY(query.recordCount() > 1);
        // The cursor starts on the first row; after the export it is expected on the last row,
        // because the export walks the query's own cursor.
        query.first();

        ScriptedUi ui;
        const QString file = shop.file(QStringLiteral("products.xlsx"));
        ui.fileNames << file;
        // ScriptedUi hands out fileNames in order, one per file dialog opened.
        QVERIFY(ExportDBGrid(ui, query));
        QCOMPARE(ui.fileDialogTitles, QStringList{QStringLiteral("导出文件")});
        QCOMPARE(ui.fileDialogFilters, QStringList{QStringLiteral("Excel files (*.xlsx)")});
        QCOMPARE(ui.fileDialogSuffixes, QStringList{QStringLiteral("xlsx")});
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("导出成功")});
        QCOMPARE(ui.shown.first().kind, QStringLiteral("message"));
        QCOMPARE(query.position(), query.recordCount() - 1);

        const Sheet sheet = readSheet(file);
        QCOMPARE(sheet.at(QStringLiteral("C1")).value, QStringLiteral("sale1"));
        for (int r = 0; r < query.recordCount(); ++r) {
            // Sheet rows are 1-based and row 1 holds the column names, so query row 0 maps to A2.
            QCOMPARE(sheet.at(QStringLiteral("A%1").arg(r + 2)).value, query.text(r, QStringLiteral("spbh")));
            QCOMPARE(sheet.at(QStringLiteral("B%1").arg(r + 2)).value, query.text(r, QStringLiteral("spmc")));
        }
        // The row just past the last record must not exist, so no extra row is written.
        QVERIFY(!sheet.cells.contains(QStringLiteral("A%1").arg(query.recordCount() + 2)));
    }

    // Figures go out as the grid shows them: a money column summed with float noise is
    // 7544.52 in the workbook (as text in column A, as a number elsewhere), a number column
    // its shortest form.
    void figuresAsTheGridShowsThem()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        Query query(shop.db());
        // A sum of many amounts that should be 7544.52; 0.1 + 0.2 is 0.30000000000000004.
        query.setSql(
            QStringLiteral("select 7544.51999999999 as sr1, 7544.51999999999 as sr2, 0.1+0.2 as sl, 'x' as bz"));
        QVERIFY(query.open());
        using F = GridColumn::Format;
        // The header row takes each column's caption rather than its field name (see A1); the last
        // column gives no format.
        const GridColumns columns{{QStringLiteral("sr1"), QStringLiteral("商品销售额"), 100, F::Money},
                                  {QStringLiteral("sr2"), QStringLiteral("供应商退货额"), 100, F::Money},
                                  {QStringLiteral("sl"), QStringLiteral("数量"), 100, F::Number},
                                  {QStringLiteral("bz"), QStringLiteral("备注"), 100}};
        ScriptedUi ui;
        const QString file = shop.file(QStringLiteral("figures.xlsx"));
        ui.fileNames << file;
        QVERIFY(ExportDBGrid(ui, query, columns));
        const Sheet sheet = readSheet(file);
        QCOMPARE(sheet.at(QStringLiteral("A1")).value, QStringLiteral("商品销售额"));
        // Column A is still text under the Money format, while B2 stays a number whose read-back
        // value is the same rounded figure.
        QCOMPARE(sheet.at(QStringLiteral("A2")).value, QStringLiteral("7544.52"));
        QVERIFY(!sheet.at(QStringLiteral("B2")).text);
        QCOMPARE(sheet.at(QStringLiteral("B2")).value, QStringLiteral("7544.52"));
        QCOMPARE(sheet.at(QStringLiteral("C2")).value, QStringLiteral("0.3"));
        QCOMPARE(sheet.at(QStringLiteral("D2")).value, QStringLiteral("x"));
    }

    void cancelledDialogWritesNothing()
    {
        TestShop shop(true);
        Query query(shop.db());
        query.setSql(QStringLiteral("select * from splb"));
        QVERIFY(query.open());
        ScriptedUi ui;
        // An empty name from the dialog counts as a cancel: ExportDBGrid still returns true and
        // shows nothing.
        ui.fileNames << QString();
        QVERIFY(ExportDBGrid(ui, query));
        QVERIFY(ui.shown.isEmpty());
        QCOMPARE(QDir(shop.folder()).entryList({QStringLiteral("*.xlsx")}, QDir::Files), QStringList());
    }

    // Nothing queried yet: no file dialog, and the failure goes to the screen to word or is
    // shown as an error.
    void unopenedQueryFails()
    {
        TestShop shop;
        Query query(shop.db());
        ScriptedUi ui;
        // The query was never given SQL or opened. Without an error pointer, the failure is shown
        // once as an error and no file dialog opens.
        QVERIFY(!ExportDBGrid(ui, query));
        QVERIFY(ui.fileDialogTitles.isEmpty());
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().kind, QStringLiteral("error"));

        ui.clear();
        QString error;
        // With an error pointer, the same failure is written there instead and nothing is shown.
        QVERIFY(!ExportDBGrid(ui, query, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(ui.shown.isEmpty());
    }

    void unwritableChoiceIsShown()
    {
        TestShop shop;
        Query query(shop.db());
        query.setSql(QStringLiteral("select * from xtsz"));
        QVERIFY(query.open());
        ScriptedUi ui;
        // The dialog accepts a path in a missing folder; the write failure is shown once as an
        // error naming that path, and no success message appears.
        const QString file = shop.file(QStringLiteral("missing/folder/x.xlsx"));
        ui.fileNames << file;
        QVERIFY(!ExportDBGrid(ui, query));
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().kind, QStringLiteral("error"));
        QVERIFY(!ui.texts().contains(QStringLiteral("导出成功")));
        QVERIFY(ui.lastText().contains(QDir::toNativeSeparators(file)));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication with no widgets, so every dialog answer comes from
// ScriptedUi.
QTEST_GUILESS_MAIN(ExportTest)
#include "tst_export.moc"
