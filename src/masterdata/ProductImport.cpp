/*
 * Imports products from a CSV file in two stages. read() decodes the bytes as UTF-8 or else GBK,
 * parses the rows, and checks each one against the shop's products, barcodes, categories and
 * units. From that it builds a Plan of accepted rows, refusals, and new categories and units.
 * write() then applies the Plan inside one transaction. run() connects the two through the person:
 * it reads the file, shows summary(), and writes only after confirmation, so nothing is written
 * until the whole file has been checked.
 */
#include "masterdata/ProductImport.h"

#include "core/DbConnection.h"
#include "core/TextUtil.h"
#include "core/Ui.h"
#include "core/report/Barcode.h"
#include "masterdata/Pinyin.h"
#include "masterdata/ProductCatalogue.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <cmath>

namespace ProductImport {

namespace {

// Text columns are checked against maxLength. Price and Limit columns go through readFigure, and
// Limit columns must be whole numbers.
enum class Kind { Text, Price, Limit };

struct Column {
    QString header; // the file's caption
    QString field;  // the spinfo column
    Kind kind = Kind::Text;
    int maxLength = 0; // characters, as the column's check allows
};

// The columns a file may have, in the order the summary names them.
const QList<Column>& columns()
{
    // The positions matter: read() takes index 0 as the number, 1 as the name, 2 as the barcode, 3
    // as the pinyin code, 4 as the category and 5 as the unit.
    static const QList<Column> list{
        {QStringLiteral("商品编号"), QStringLiteral("spbh"), Kind::Text, 20},
        {QStringLiteral("商品名称"), QStringLiteral("spmc"), Kind::Text, 30},
        {QStringLiteral("条码"), QStringLiteral("tiaoma"), Kind::Text, 20},
        {QStringLiteral("拼音码"), QStringLiteral("pinma"), Kind::Text, 10},
        {QStringLiteral("类别"), QStringLiteral("splb"), Kind::Text, 20},
        {QStringLiteral("单位"), QStringLiteral("spjl"), Kind::Text, 20},
        {QStringLiteral("进价"), QStringLiteral("jinjia"), Kind::Price, 0},
        {QStringLiteral("售价"), QStringLiteral("sale1"), Kind::Price, 0},
        {QStringLiteral("会员价"), QStringLiteral("sale2"), Kind::Price, 0},
        {QStringLiteral("型号"), QStringLiteral("spxh"), Kind::Text, 20},
        {QStringLiteral("规格"), QStringLiteral("spgg"), Kind::Text, 20},
        {QStringLiteral("库存上限"), QStringLiteral("kucun1"), Kind::Limit, 0},
        {QStringLiteral("库存下限"), QStringLiteral("kucun2"), Kind::Limit, 0},
    };
    return list;
}

// The product list's own captions (its spreadsheet export) mean the same columns.
int columnOf(const QString& header)
{
    static const QHash<QString, QString> aliases{{QStringLiteral("零售价"), QStringLiteral("售价")},
                                                 {QStringLiteral("计量单位"), QStringLiteral("单位")},
                                                 {QStringLiteral("条形码"), QStringLiteral("条码")}};
    // An alias is first replaced by its caption in columns(), and captions must then match
    // exactly. "零售价" becomes "售价" and resolves to index 7; an unknown header gives -1.
    const QString name = aliases.value(header, header);
    for (int i = 0; i < columns().size(); ++i) {
        if (columns().at(i).header == name)
            return i;
    }
    return -1;
}

const QString kNumber = QStringLiteral("spbh");
const QString kName = QStringLiteral("spmc");
const QString kBarcode = QStringLiteral("tiaoma");
const QString kPinyin = QStringLiteral("pinma");
const QString kCategory = QStringLiteral("splb");
const QString kUnit = QStringLiteral("spjl");

// Only what a file row needs from a stored product: its name, for a pinyin proposal, and whether
// it already has a pinyin code.
struct Stored {
    QString name;
    QString pinyin;
};

// A figure as the add dialog takes it: a number, a whole one for a stock limit, in range.
QString readFigure(const Column& c, const QString& typed, QVariant* value)
{
    // Returns an empty string on success with *value set. On a problem it returns the message and
    // leaves *value as it was.
    double v = 0;
    const bool whole = c.kind == Kind::Limit;
    // isfinite also turns away nan, which would otherwise slip past the range test, because every
    // comparison with it is false.
    if (!TextUtil::toNumber(typed, &v) || !std::isfinite(v))
        return QStringLiteral("%1“%2”不是数字").arg(c.header, typed);
    if (whole && v != std::trunc(v))
        return QStringLiteral("%1“%2”不是整数").arg(c.header, typed);
    const double max = whole ? double(ProductCatalogue::kMaxLimit) : ProductCatalogue::kMaxPrice;
    if (v < 0 || v > max)
        return QStringLiteral("%1“%2”超出范围（0 至 %3）")
            .arg(c.header, typed,
                 whole ? QString::number(ProductCatalogue::kMaxLimit) : TextUtil::money(ProductCatalogue::kMaxPrice));
    *value = whole ? QVariant(qlonglong(v)) : QVariant(TextUtil::roundTo(v, 2));
    return QString();
}

// A 13- or 8-digit code is an EAN code: its last digit must be its check digit.
QString barcodeProblem(const QString& code)
{
    // Other lengths are not treated as EAN and pass.
    if (code.size() != 13 && code.size() != 8)
        return QString();
    for (const QChar ch : code) {
        // isDigit alone would accept non-ASCII digits such as full-width ones. With the >127 test,
        // such codes pass unchecked, and the subtraction below only ever sees ASCII digits.
        if (!ch.isDigit() || ch.unicode() > 127)
            return QString();
    }
    const int expected = Barcode::eanCheckDigit(QStringView(code).chopped(1));
    // A code whose last digit equals the computed one, or for which no check digit could be
    // computed, passes.
    if (expected < 0 || code.back().unicode() - u'0' == expected)
        return QString();
    return QStringLiteral("条码“%1”的校验位不对（最后一位应为%2）").arg(code).arg(expected);
}

// The smallest two-digit code from 01 to 99 that `used` does not hold; empty when all are used.
QString freeCode(QSet<QString>* used)
{
    for (int i = 1; i <= 99; ++i) {
        // Zero-padded, so 1 gives "01". The code found is added to used, so the next call moves
        // past it.
        const QString code = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!used->contains(code)) {
            used->insert(code);
            return code;
        }
    }
    return QString();
}

bool loadColumn(DbConnection& db, const QString& sql, const QString& column, QSet<QString>* out, QString* error)
{
    Query q(db);
    q.setSql(sql);
    if (!q.open()) {
        *error = q.lastError();
        return false;
    }
    // Values are trimmed before they are stored, so lookups against the set must use trimmed text.
    for (int r = 0; r < q.recordCount(); ++r)
        out->insert(q.text(r, column).trimmed());
    return true;
}

} // namespace

int Plan::newCount() const
{
    int n = 0;
    for (const Row& r : rows)
        n += r.isNew ? 1 : 0;
    return n;
}

int Plan::changedCount() const
{
    // Every planned row is either new or a change to a stored product, so all rows that are not
    // new are changes.
    return int(rows.size()) - newCount();
}

bool decode(const QByteArray& bytes, QString* text, QString* encoding)
{
    QByteArrayView data(bytes);
    // A UTF-8 byte order mark is stripped before decoding.
    const bool bom = data.startsWith("\xEF\xBB\xBF");
    if (bom)
        data = data.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString s = utf8.decode(data);
    // Strict UTF-8 comes first. Any invalid sequence sets hasError, and decoding falls through to
    // GBK.
    if (!utf8.hasError()) {
        *text = s;
        *encoding = QStringLiteral("UTF-8");
        return true;
    }
    // A file marked as UTF-8 that still fails to decode is not retried as GBK.
    if (bom)
        return false;
    QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    // GBK can be unavailable to QStringDecoder on some builds; then only UTF-8 files are read.
    if (!gbk.isValid())
        return false;
    s = gbk.decode(data);
    // A replacement character in the result counts as a failed decode too.
    if (gbk.hasError() || s.contains(QChar::ReplacementCharacter))
        return false;
    *text = s;
    *encoding = QStringLiteral("GBK");
    return true;
}

QList<CsvRow> parseCsv(const QString& text)
{
    QList<CsvRow> rows;
    CsvRow row;
    QString cell;
    // quoted is true inside quotes. cellStarted records whether the current cell has begun, so a
    // quote opens quoting only at the start of a cell.
    bool quoted = false;
    bool cellStarted = false;
    // line counts physical lines, including newlines inside quoted cells, so each row records the
    // line it starts on for messages.
    int line = 1;
    row.line = 1;
    auto endCell = [&] {
        row.cells << cell;
        cell.clear();
        cellStarted = false;
    };
    auto endRow = [&] {
        endCell();
        rows << row;
        row = CsvRow();
        // The next row begins on the line after the break just counted.
        row.line = line;
    };
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // Inside quotes, a doubled quote is a literal quote: "a""b" gives a"b.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (ch == QLatin1Char('\n'))
                    ++line;
                cell += ch;
            }
            continue;
        }
        // A quote in the middle of an unquoted cell stays as text, so ab"c remains ab"c.
        if (ch == QLatin1Char('"') && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (ch == QLatin1Char(',')) {
            endCell();
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            // CRLF counts as one break, as do a lone CR and a lone LF.
            if (ch == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++line;
            // An empty line becomes a row with one empty cell; read() skips such rows as blank.
            endRow();
        } else {
            cell += ch;
            cellStarted = true;
        }
    }
    // A last line without a final break still produces its row. Text that ends in a break adds no
    // extra empty row, because endRow left everything empty.
    if (!cell.isEmpty() || cellStarted || !row.cells.isEmpty())
        endRow();
    return rows;
}

bool read(DbConnection& db, const QByteArray& bytes, Plan* plan, QString* error)
{
    *plan = Plan();
    QString text;
    if (!decode(bytes, &text, &plan->encoding)) {
        *error = QStringLiteral("这个文件不是 UTF-8 或 GBK 编码的文本文件（CSV），没有导入任何商品。");
        return false;
    }
    QList<CsvRow> rows = parseCsv(text);
    auto blank = [](const CsvRow& r) {
        for (const QString& c : r.cells) {
            if (!c.trimmed().isEmpty())
                return false;
        }
        return true;
    };
    // Leading blank rows are skipped, so the header is the first row that has any text.
    while (!rows.isEmpty() && blank(rows.first()))
        rows.removeFirst();
    if (rows.isEmpty()) {
        *error = QStringLiteral("文件是空的，没有导入任何商品。");
        return false;
    }

    // The header: which column of the file is which field.
    const CsvRow header = rows.takeFirst();
    QList<int> columnAt; // the file's column -> index in columns(), -1 for an empty caption
    QSet<int> seen;
    for (const QString& raw : header.cells) {
        const QString caption = raw.trimmed();
        // Empty captions are allowed; their cells are ignored in every row.
        if (caption.isEmpty()) {
            columnAt << -1;
            continue;
        }
        const int c = columnOf(caption);
        if (c < 0) {
            QStringList known;
            for (const Column& k : columns())
                known << k.header;
            *error = QStringLiteral("标题行中的“%1”不是可以导入的列。可以导入的列：%2。没有导入任何商品。")
                         .arg(caption, known.join(QStringLiteral("、")));
            return false;
        }
        // A column named twice, even once under an alias, refuses the whole file. For example, 条码
        // and 条形码 both resolve to index 2.
        if (seen.contains(c)) {
            *error = QStringLiteral("标题行中“%1”出现了两次，没有导入任何商品。").arg(columns().at(c).header);
            return false;
        }
        seen.insert(c);
        columnAt << c;
    }
    // The number and name columns, indexes 0 and 1, must appear in the header.
    for (int required : {0, 1}) {
        if (!seen.contains(required)) {
            *error = QStringLiteral("标题行中没有“%1”一列（第一行应是列名，如 商品编号,商品名称,条码,售价），"
                                    "没有导入任何商品。")
                         .arg(columns().at(required).header);
            return false;
        }
    }
    // plan->fields follows the order of columns(), not the file's, and holds only the columns the
    // file has.
    for (int c = 0; c < columns().size(); ++c) {
        if (seen.contains(c))
            plan->fields << columns().at(c).field;
    }

    // What the shop has: products by number, barcodes, categories and units.
    QHash<QString, Stored> products;
    QHash<QString, QString> barcodeOwner;
    {
        Query q(db);
        q.setSql(QStringLiteral("select spbh,spmc,pinma,tiaoma from spinfo"));
        if (!q.open()) {
            *error = q.lastError();
            return false;
        }
        products.reserve(q.recordCount());
        for (int r = 0; r < q.recordCount(); ++r) {
            const QString number = q.text(r, kNumber);
            products.insert(number, {q.text(r, kName), q.text(r, kPinyin)});
            // Barcodes are keyed trimmed, and products without a barcode have no entry.
            const QString code = q.text(r, kBarcode).trimmed();
            if (!code.isEmpty())
                barcodeOwner.insert(code, number);
        }
    }
    QSet<QString> categories;
    QSet<QString> units;
    if (!loadColumn(db, QStringLiteral("select lbmc from splb"), QStringLiteral("lbmc"), &categories, error) ||
        !loadColumn(db, QStringLiteral("select jlmc from spjl"), QStringLiteral("jlmc"), &units, error))
        return false;

    QHash<QString, int> numberLine;    // numbers of the file so far -> their line
    QHash<QString, QString> fileCodes; // barcodes of the file so far -> their product
    // Prepared once before the loop, since many rows may need initials.
    Pinyin::prepare();
    for (const CsvRow& r : rows) {
        if (blank(r))
            continue;
        auto refuse = [&](const QString& reason) { plan->refused << Refusal{r.line, reason}; };
        // Trailing empty cells do not count. Against a two-column header, "1,a,,," passes while
        // "1,a,x" is refused.
        int filled = int(r.cells.size());
        while (filled > 0 && r.cells.at(filled - 1).trimmed().isEmpty())
            --filled;
        if (filled > columnAt.size()) {
            refuse(QStringLiteral("这一行有 %1 个值，标题行只有 %2 列").arg(filled).arg(columnAt.size()));
            continue;
        }
        QHash<int, QString> cell; // index in columns() -> the trimmed text
        // Cells missing at the end of a short row read as empty through value(i).
        for (int i = 0; i < columnAt.size(); ++i) {
            if (columnAt.at(i) >= 0)
                cell.insert(columnAt.at(i), r.cells.value(i).trimmed());
        }

        const QString number = cell.value(0);
        if (number.isEmpty()) {
            refuse(QStringLiteral("商品编号不能为空"));
            continue;
        }
        // numberLine holds only accepted rows. If a number's first occurrence was refused, a later
        // line with that number can still be accepted.
        if (const int earlier = numberLine.value(number); earlier > 0) {
            refuse(QStringLiteral("商品编号“%1”在第 %2 行已经有了").arg(number).arg(earlier));
            continue;
        }
        const auto stored = products.constFind(number);
        const bool isNew = stored == products.cend();
        Row row;
        row.line = r.line;
        row.isNew = isNew;
        QString problem;
        // The loop stops at the first problem. cell is a QHash, so which column is reported first,
        // when a row has several bad ones, follows hash order.
        for (auto it = cell.cbegin(); it != cell.cend() && problem.isEmpty(); ++it) {
            const Column& c = columns().at(it.key());
            const QString& value = it.value();
            if (value.isEmpty()) {
                // A new product starts empty (figures at 0); a product the shop has keeps its value.
                if (isNew)
                    row.values.insert(c.field, c.kind == Kind::Text ? QVariant(QString()) : QVariant(0));
                else
                    row.values.insert(c.field, QVariant());
                continue;
            }
            if (c.kind == Kind::Text) {
                if (value.size() > c.maxLength)
                    problem = QStringLiteral("%1“%2”超过 %3 个字").arg(c.header, value).arg(c.maxLength);
                else
                    row.values.insert(c.field, value);
            } else {
                QVariant v;
                problem = readFigure(c, value, &v);
                // v stays invalid when readFigure reports a problem, but in that case the row is
                // refused anyway.
                row.values.insert(c.field, v);
            }
        }
        // A stored product may omit its name and keep the one it has; a new product must give one.
        if (problem.isEmpty() && isNew && cell.value(1).isEmpty())
            problem = QStringLiteral("商品名称不能为空");
        const QString code = cell.value(2);
        if (problem.isEmpty() && !code.isEmpty()) {
            // The check digit is tested first, and ownership only for a code that passes. A code
            // already held by this same number, in the shop or earlier in the file, is accepted.
            problem = barcodeProblem(code);
            const QString owner = barcodeOwner.value(code);
            const QString fileOwner = fileCodes.value(code);
            if (problem.isEmpty() && !owner.isEmpty() && owner != number)
                problem = QStringLiteral("条码“%1”已经是商品“%2”的条码").arg(code, owner);
            else if (problem.isEmpty() && !fileOwner.isEmpty() && fileOwner != number)
                problem = QStringLiteral("条码“%1”在第 %2 行已经用过").arg(code).arg(numberLine.value(fileOwner));
        }
        if (!problem.isEmpty()) {
            refuse(problem);
            continue;
        }

        // Without a barcode of its own a new product is scanned by its number, as the add dialog
        // keeps it; without a pinyin code it gets the proposal from its name.
        if (isNew && code.isEmpty())
            row.values.insert(kBarcode, number);
        // stored is dereferenced only for an existing product, because a new row has a non-empty
        // name by this point.
        const QString name = cell.value(1).isEmpty() ? stored->name : cell.value(1);
        // A stored pinyin code is kept; only a missing one gets a proposal from the name.
        if (cell.value(3).isEmpty() && (isNew || stored->pinyin.isEmpty()))
            row.values.insert(kPinyin, Pinyin::initials(name));
        // Unknown category and unit names are collected in first-seen order. known is updated so a
        // repeated name is listed only once.
        for (const auto& [index, list, known] :
             {std::tuple{4, &plan->newCategories, &categories}, std::tuple{5, &plan->newUnits, &units}}) {
            const QString v = cell.value(index);
            if (!v.isEmpty() && !known->contains(v)) {
                known->insert(v);
                *list << v;
            }
        }
        // Recorded only after every check has passed, so refused rows never block later lines.
        numberLine.insert(number, r.line);
        if (!code.isEmpty())
            fileCodes.insert(code, number);
        row.values.insert(kNumber, number);
        plan->rows << row;
    }
    return true;
}

QString summary(const Plan& plan, int shown)
{
    QString s = QStringLiteral("文件编码：%1\n新增商品 %2 种，修改商品 %3 种，不能导入 %4 行。")
                    .arg(plan.encoding)
                    .arg(plan.newCount())
                    .arg(plan.changedCount())
                    .arg(plan.refused.size());
    if (!plan.newCategories.isEmpty())
        s += QStringLiteral("\n新建类别：%1").arg(plan.newCategories.join(QStringLiteral("、")));
    if (!plan.newUnits.isEmpty())
        s += QStringLiteral("\n新建计量单位：%1").arg(plan.newUnits.join(QStringLiteral("、")));
    if (!plan.refused.isEmpty()) {
        s += QStringLiteral("\n不能导入的行：");
        // shown caps how many refusals are listed. With 25 refusals and shown at 20, twenty are
        // listed plus a line for the other 5.
        for (int i = 0; i < plan.refused.size() && i < shown; ++i)
            s += QStringLiteral("\n  第 %1 行：%2").arg(plan.refused.at(i).line).arg(plan.refused.at(i).reason);
        if (plan.refused.size() > shown)
            s += QStringLiteral("\n  ……另有 %1 行").arg(plan.refused.size() - shown);
    }
    return s;
}

bool write(DbConnection& db, const Plan& plan, QString* error)
{
    // Fields of spinfo the stock row copies, with the stock row's own name for each.
    static const QList<std::pair<QString, QString>> stockCopies{
        {QStringLiteral("spmc"), QStringLiteral("spmc")},     {QStringLiteral("spxh"), QStringLiteral("spxh")},
        {QStringLiteral("spgg"), QStringLiteral("spgg")},     {QStringLiteral("splb"), QStringLiteral("splb")},
        {QStringLiteral("spjl"), QStringLiteral("spjl")},     {QStringLiteral("jinjia"), QStringLiteral("jinjia")},
        {QStringLiteral("sale1"), QStringLiteral("shoujia")},
    };
    // The insert of the add dialog, every field bound.
    static const QStringList insertFields{
        QStringLiteral("spbh"),     QStringLiteral("spmc"),  QStringLiteral("spxh"),   QStringLiteral("spgg"),
        QStringLiteral("splb"),     QStringLiteral("spjl"),  QStringLiteral("jinjia"), QStringLiteral("sale1"),
        QStringLiteral("sale2"),    QStringLiteral("sale3"), QStringLiteral("kucun1"), QStringLiteral("kucun2"),
        QStringLiteral("changjia"), QStringLiteral("pinma"), QStringLiteral("beizhu"), QStringLiteral("tiaoma")};
    static const QSet<QString> figures{QStringLiteral("jinjia"), QStringLiteral("sale1"),  QStringLiteral("sale2"),
                                       QStringLiteral("sale3"),  QStringLiteral("kucun1"), QStringLiteral("kucun2")};

    // A product the shop has: each field the file has a column for, where its cell was not empty.
    QStringList sets;
    QStringList stockSets;
    // Barcode and pinyin are always in the update, because read() can propose values for them even
    // when the file has no such column. Rows without a value leave them unset, so the stored ones
    // stay.
    QStringList changed = plan.fields;
    for (const QString& f : {kBarcode, kPinyin}) {
        if (!changed.contains(f))
            changed << f;
    }
    for (const QString& f : changed) {
        if (f == kNumber)
            continue;
        // Each assignment keeps the stored value when its parameter is null. For f = "spmc" it
        // reads spmc=coalesce(:SPMC,spmc).
        sets << QStringLiteral("%1=coalesce(:%2,%1)").arg(f, f.toUpper());
    }
    // The stock row changes only for copied fields the file actually has, with sale1 written to
    // shoujia.
    for (const auto& [field, stockField] : stockCopies) {
        if (plan.fields.contains(field))
            stockSets << QStringLiteral("%1=coalesce(:%2,%1)").arg(stockField, field.toUpper());
    }

    QString err;
    // All statements run inside one transaction callback. Any false return, through fail or
    // directly, makes done false.
    const bool done = db.transaction([&] {
        auto fail = [&](const QString& text) {
            err = text;
            return false;
        };
        // New categories and units, each with the next free two-digit code.
        for (const auto& [table, codeColumn, nameColumn, names, what] :
             {std::tuple{QStringLiteral("splb"), QStringLiteral("lbbh"), QStringLiteral("lbmc"), &plan.newCategories,
                         QStringLiteral("类别")},
              std::tuple{QStringLiteral("spjl"), QStringLiteral("jlbh"), QStringLiteral("jlmc"), &plan.newUnits,
                         QStringLiteral("计量单位")}}) {
            if (names->isEmpty())
                continue;
            QSet<QString> used;
            // The codes already in the table are loaded first. With 01 and 03 taken, the first new
            // name gets 02 and the next gets 04.
            if (!loadColumn(db, QStringLiteral("select %1 from %2").arg(codeColumn, table), codeColumn, &used, &err))
                return false;
            Query q(db);
            q.setSql(QStringLiteral("insert into %1(%2,%3) values(:CODE,:NAME)").arg(table, codeColumn, nameColumn));
            for (const QString& name : *names) {
                const QString code = freeCode(&used);
                if (code.isEmpty())
                    return fail(QStringLiteral("%1编号 01 到 99 都已用完，无法新建%1“%2”").arg(what, name));
                q.bind(QStringLiteral("CODE"), code);
                q.bind(QStringLiteral("NAME"), name);
                if (!q.execute())
                    return fail(q.lastError());
            }
        }

        QSet<QString> stockRows;
        // The numbers that already have a stock row, so a new product takes over a row left behind
        // instead of adding a second one.
        if (!loadColumn(db, QStringLiteral("select spbh from kucun"), kNumber, &stockRows, &err))
            return false;
        Query insert(db);
        insert.setSql(ProductCatalogue::record().insertSql);
        Query update(db);
        update.setSql(QStringLiteral("update spinfo set %1 where spbh=:SPBH").arg(sets.join(QLatin1Char(','))));
        Query stockInsert(db);
        stockInsert.setSql(QStringLiteral("insert into kucun(spbh,spmc,spxh,spgg,splb,spjl,jinjia,shoujia) "
                                          "values(:SPBH,:SPMC,:SPXH,:SPGG,:SPLB,:SPJL,:JINJIA,:SALE1)"));
        // A deleted product leaves its stock row; the number added again takes it over.
        Query stockTakeOver(db);
        stockTakeOver.setSql(
            QStringLiteral("update kucun set spmc=:SPMC,spxh=:SPXH,spgg=:SPGG,splb=:SPLB,spjl=:SPJL,jinjia=:JINJIA,"
                           "shoujia=:SALE1 where spbh=:SPBH"));
        Query stockUpdate(db);
        // When the file has no copied field, stockUpdate gets no SQL and is never executed below.
        if (!stockSets.isEmpty())
            stockUpdate.setSql(
                QStringLiteral("update kucun set %1 where spbh=:SPBH").arg(stockSets.join(QLatin1Char(','))));

        for (const Row& row : plan.rows) {
            const QString number = row.values.value(kNumber).toString();
            if (row.isNew) {
                for (const QString& f : insertFields) {
                    const QVariant v = row.values.value(f);
                    // Fields the row lacks get 0 for figures and an empty string for text, so all
                    // sixteen insert fields are bound for every new row.
                    insert.bind(f, v.isValid() ? v : (figures.contains(f) ? QVariant(0) : QVariant(QString())));
                }
                if (!insert.execute())
                    return fail(QStringLiteral("第 %1 行：%2").arg(row.line).arg(insert.lastError()));
                Query& stock = stockRows.contains(number) ? stockTakeOver : stockInsert;
                for (const auto& [field, stockField] : stockCopies) {
                    const QVariant v = row.values.value(field);
                    stock.bind(field, v.isValid() ? v : (figures.contains(field) ? QVariant(0) : QVariant(QString())));
                }
                stock.bind(kNumber, number);
                if (!stock.execute())
                    return fail(QStringLiteral("第 %1 行：%2").arg(row.line).arg(stock.lastError()));
                // Added so the set keeps matching the table as the loop goes on.
                stockRows.insert(number);
                continue;
            }
            // changed includes spbh, which fills the where clause's :SPBH. Fields the row has no
            // value for bind unset and keep their stored values.
            for (const QString& f : changed)
                update.bind(f, row.values.value(f));
            if (!update.execute())
                return fail(QStringLiteral("第 %1 行：%2").arg(row.line).arg(update.lastError()));
            if (!stockSets.isEmpty()) {
                for (const auto& [field, stockField] : stockCopies) {
                    if (plan.fields.contains(field))
                        stockUpdate.bind(field, row.values.value(field));
                }
                stockUpdate.bind(kNumber, number);
                if (!stockUpdate.execute())
                    return fail(QStringLiteral("第 %1 行：%2").arg(row.line).arg(stockUpdate.lastError()));
            }
        }
        return true;
    });
    // The lambda's own message is preferred; otherwise the connection's last error is reported.
    if (!done && error)
        *error = err.isEmpty() ? db.lastError() : err;
    return done;
}

bool run(DbConnection& db, Ui& ui, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ui.showMessage(QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(file), f.errorString()));
        return false;
    }
    // The whole file is read into memory before decoding, because decode() needs all the bytes at
    // once.
    const QByteArray bytes = f.readAll();
    f.close();
    Plan plan;
    QString error;
    if (!read(db, bytes, &plan, &error)) {
        ui.showMessage(error);
        return false;
    }
    // When every row is refused, nothing is asked; the summary still lists the refusals.
    if (plan.rows.isEmpty()) {
        ui.showMessage(summary(plan) + QStringLiteral("\n没有可以导入的商品。"));
        return false;
    }
    // The person sees the full summary, refusals included, before anything is written. Declining
    // returns false without touching the database.
    if (!ui.confirm(QStringLiteral("系统提示"), summary(plan) + QStringLiteral("\n\n确实要导入这些商品吗?"),
                    Ui::Icon::Question))
        return false;
    if (!write(db, plan, &error)) {
        ui.showError(QStringLiteral("导入失败，数据没有改动：\n%1").arg(error));
        return false;
    }
    ui.showMessage(
        QStringLiteral("导入成功：新增商品 %1 种，修改商品 %2 种").arg(plan.newCount()).arg(plan.changedCount()));
    return true;
}

} // namespace ProductImport
