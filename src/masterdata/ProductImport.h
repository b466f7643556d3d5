#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DbConnection;
class Ui;

// 商品信息 → 导入: products from a CSV file a shop already keeps (a spreadsheet saved as CSV).
//
// The file is UTF-8 or GBK, found out from its bytes. Its first line names the columns, in any
// order: 商品编号 and 商品名称, and any of 条码, 拼音码, 类别, 单位, 进价, 售价, 会员价, 型号, 规格,
// 库存上限, 库存下限 (the product list's own captions 零售价 and 计量单位 are understood too). Each
// row is checked as the add dialog checks a product: the number and the name, lengths, prices
// and stock limits as numbers in range, a barcode's check digit, a barcode that another product
// has. A number the shop has already changes that product (an empty cell leaves its value);
// a new number adds a product with its stock row, its pinyin code proposed from the name when
// the file gives none. A category or unit the shop lacks is made.
//
// Reading writes nothing; the person sees what would happen (N new, M changed, K refused, with
// the first refused rows and why) and only on confirming is it written, all in one transaction.
namespace ProductImport {

struct Refusal {
    int line = 0; // the line of the file, 1 the header
    QString reason;
};

// One product to write: the spinfo fields the file gives for it (an invalid value: keep).
struct Row {
    int line = 0;
    bool isNew = false;
    QVariantMap values; // field ("spbh", "sale1" …) -> value
};

struct Plan {
    QString encoding;   // "UTF-8" or "GBK"
    QStringList fields; // the spinfo fields the file has columns for
    QList<Row> rows;
    QList<Refusal> refused;
    QStringList newCategories;
    QStringList newUnits;
    int newCount() const;
    int changedCount() const;
};

// The text of a file's bytes: UTF-8 (with or without its byte order mark) when they are valid
// UTF-8, else GBK; *encoding says which. False when they are neither.
bool decode(const QByteArray& bytes, QString* text, QString* encoding);

// The cells of CSV text: lines split on commas, cells in double quotes may hold commas, quotes
// ("") and line breaks. Each row comes with the line it starts on.
struct CsvRow {
    int line = 0;
    QStringList cells;
};
QList<CsvRow> parseCsv(const QString& text);

// Reads and checks a file's bytes against the shop; writes nothing. False (with *error) when
// the file as a whole cannot be taken: not text, no header, a column it does not know, a column
// twice, no 商品编号 or 商品名称 column.
bool read(DbConnection& db, const QByteArray& bytes, Plan* plan, QString* error);

// What the person confirms: the counts, the new categories and units, the first `shown`
// refused rows and why.
QString summary(const Plan& plan, int shown = 10);

// Writes the plan in one transaction: the new categories and units, every product with its stock
// row. Nothing is written when a statement fails.
bool write(DbConnection& db, const Plan& plan, QString* error);

// The whole action: reads `file`, shows the summary and asks; on yes writes and says so.
// Returns whether products were written.
bool run(DbConnection& db, Ui& ui, const QString& file);

} // namespace ProductImport
