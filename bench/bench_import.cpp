// bench_import: 商品信息 → 导入 of a large product file into a new shop, timed.
//
//     bench_import [--rows 100000] [--encoding GBK|UTF-8] [--runs 3]
//
// Writes a CSV file of --rows products (every column the import takes: 20 categories and 12
// units the shop does not have yet, EAN-13 barcodes, prices, stock limits; no pinyin code, so
// every one is proposed from the name), then in each run on a new empty shop: reads and checks it
// (ProductImport::read) and writes it (ProductImport::write, one transaction); then imports the
// same file once more, so that every row changes a product the shop has. Wall-clock and
// processor time of each step, the median of the runs.
//
// Baseline in the same run: the same rows written straight through the SQLite C API into a copy of
// the new shop (the add dialog's insert into spinfo and its stock row, prepared once, one
// transaction); the import's write is compared with it.
//
// Exits with status 3 when a whole import (read and write) takes 20 s or more.

#include "core/DbConnection.h"
#include "masterdata/ProductImport.h"
#include "schema/Setup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <ctime>

namespace {

// Returns the processor time the whole process has used so far, in milliseconds; only the
// difference between two readings is meaningful.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

struct Timing {
    QList<double> wall;
    QList<double> cpu;
    // Takes the list by value, so sorting leaves the samples in run order. For an even count it
    // picks the upper of the two middle values (with 4 runs, sorted index 2). An empty list gives
    // 0.
    static double median(QList<double> v)
    {
        if (v.isEmpty())
            return 0;
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    }
    QString line(const QString& what) const
    {
        // The negative width left-aligns the label in 34 characters, and both figures are
        // right-aligned in 9 with no decimals, so the lines printed at the end form columns.
        return QStringLiteral("%1 %2 ms wall-clock, %3 ms processor time")
            .arg(what, -34)
            .arg(median(wall), 9, 'f', 0)
            .arg(median(cpu), 9, 'f', 0);
    }
};

// Both clocks start at construction. stop appends the elapsed wall-clock and processor
// milliseconds to a Timing and does not reset them, so a second stop would still measure from the
// same start.
class Stopwatch {
public:
    Stopwatch() : m_cpu(cpuMs()) { m_t.start(); }
    void stop(Timing& t) const
    {
        t.wall << double(m_t.nsecsElapsed()) / 1e6;
        t.cpu << cpuMs() - m_cpu;
    }

private:
    QElapsedTimer m_t;
    double m_cpu;
};

// Weights the twelve digits 1,3,1,3… from the left and returns the digit that brings the sum to a
// multiple of ten. For "690000000000": 6×1 + 9×3 = 33, and 10 − 3 = 7. The outer % 10 turns a sum
// already ending in 0 into check digit 0 rather than 10.
int ean13CheckDigit(const QString& twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).unicode() - u'0') * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// A product file as a shop's spreadsheet would give it.
QString productFile(int rows)
{
    static const QStringList words{QStringLiteral("香脆"), QStringLiteral("牛奶"), QStringLiteral("红烧"),
                                   QStringLiteral("牛肉"), QStringLiteral("面条"), QStringLiteral("绿茶"),
                                   QStringLiteral("饼干"), QStringLiteral("果汁"), QStringLiteral("大米"),
                                   QStringLiteral("洗衣"), QStringLiteral("香皂"), QStringLiteral("花生")};
    QString text;
    text.reserve(rows * 90);
    text += QStringLiteral("商品编号,商品名称,条码,类别,单位,进价,售价,会员价,型号,规格,库存上限,库存下限\r\n");
    for (int i = 0; i < rows; ++i) {
        // "69" plus the row number padded to ten digits gives twelve distinct digits for each row;
        // the check digit appended after them makes a 13-digit barcode.
        const QString twelve = QStringLiteral("69%1").arg(i, 10, 10, QLatin1Char('0'));
        // Three of the twelve words are picked by the row number's base-12 digits, and the row
        // number modulo 1000 is appended: row 13 gives words 1, 1 and 0, with the suffix 13.
        const QString name =
            words.at(i % 12) + words.at((i / 12) % 12) + words.at((i / 144) % 12) + QString::number(i % 1000);
        // Cost runs from 1.00 to 50.90 in steps of 0.10 and repeats every 500 rows; the sale and
        // member prices are 1.3 and 1.2 times the cost. Row 123 gives cost 13.30, price 17.29 and
        // member price 15.96.
        const double cost = 1 + (i % 500) / 10.0;
        // Each later arg fills the lowest remaining %n, so %4 takes the check digit right after
        // the barcode's twelve digits. Category i%20 and unit i%12 give the 20 categories and 12
        // units, and the specification runs from 100 to 999 g.
        text += QStringLiteral("%1,%2,%3%4,类别%5,单位%6,%7,%8,%9,X%10,%11g,%12,%13\r\n")
                    .arg(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), name, twelve)
                    .arg(ean13CheckDigit(twelve))
                    .arg(i % 20)
                    .arg(i % 12)
                    .arg(cost, 0, 'f', 2)
                    .arg(cost * 1.3, 0, 'f', 2)
                    .arg(cost * 1.2, 0, 'f', 2)
                    .arg(i % 7)
                    .arg(100 + i % 900)
                    .arg(500)
                    .arg(10);
    }
    return text;
}

// The baseline: the plan's new rows through the SQLite C API, as the add dialog writes them.
bool rawWrite(const QString& file, const ProductImport::Plan& plan, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, "pragma journal_mode=WAL; pragma synchronous=FULL; pragma foreign_keys=OFF", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* product = nullptr;
    sqlite3_stmt* stock = nullptr;
    // Thirteen placeholders are bound in order below: six text columns, three prices, two stock
    // limits, the pinyin code and the barcode. sale3 is 0, and changjia and beizhu are empty for
    // every row.
    sqlite3_prepare_v2(db,
                       "insert into spinfo(spbh,spmc,spxh,spgg,splb,spjl,jinjia,sale1,sale2,sale3,kucun1,kucun2,"
                       "changjia,pinma,beizhu,tiaoma) values(?,?,?,?,?,?,?,?,?,0,?,?,'',?,'',?)",
                       -1, &product, nullptr);
    sqlite3_prepare_v2(db, "insert into kucun(spbh,spmc,spxh,spgg,splb,spjl,jinjia,shoujia) values(?,?,?,?,?,?,?,?)",
                       -1, &stock, nullptr);
    // A failed prepare leaves its statement null and ok false, so no transaction starts and the
    // loop ends at once. begin immediate takes the write lock before the first insert.
    bool ok = product && stock && sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the UTF-8 buffer is
    // destroyed when the lambda returns.
    auto text = [](sqlite3_stmt* s, int i, const QVariant& v) {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    // Each planned row gets one product row and one stock row. A failed step sets ok to false:
    // that row's stock insert is skipped, and the loop stops at the next row.
    for (const ProductImport::Row& r : plan.rows) {
        if (!ok)
            break;
        const QVariantMap& v = r.values;
        int i = 1;
        for (const char* f : {"spbh", "spmc", "spxh", "spgg", "splb", "spjl"})
            text(product, i++, v.value(QString::fromLatin1(f)));
        for (const char* f : {"jinjia", "sale1", "sale2"})
            sqlite3_bind_double(product, i++, v.value(QString::fromLatin1(f)).toDouble());
        for (const char* f : {"kucun1", "kucun2"})
            sqlite3_bind_int64(product, i++, v.value(QString::fromLatin1(f)).toLongLong());
        text(product, i++, v.value(QStringLiteral("pinma")));
        text(product, i++, v.value(QStringLiteral("tiaoma")));
        ok = sqlite3_step(product) == SQLITE_DONE;
        sqlite3_reset(product);
        i = 1;
        for (const char* f : {"spbh", "spmc", "spxh", "spgg", "splb", "spjl"})
            text(stock, i++, v.value(QString::fromLatin1(f)));
        sqlite3_bind_double(stock, i++, v.value(QStringLiteral("jinjia")).toDouble());
        sqlite3_bind_double(stock, i++, v.value(QStringLiteral("sale1")).toDouble());
        ok = ok && sqlite3_step(stock) == SQLITE_DONE;
        sqlite3_reset(stock);
    }
    // Commit happens only when every insert succeeded. Otherwise the error comes from the last
    // failing call, and closing the connection with its transaction still open rolls the
    // transaction back.
    if (ok)
        ok = sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(product);
    sqlite3_finalize(stock);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int rows = 100000;
    int runs = 3;
    QString encoding = QStringLiteral("GBK");
    const QStringList args = app.arguments().mid(1);
    // Options come in name-value pairs. An unknown name is skipped together with its value, and a
    // trailing name without a value is ignored. A value that does not parse gives 0, which qMax
    // raises to 1.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--rows"))
            rows = qMax(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--runs"))
            runs = qMax(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--encoding"))
            encoding = args.at(i + 1);
    }
    const QString text = productFile(rows);
    QByteArray bytes;
    if (encoding.compare(QLatin1String("GBK"), Qt::CaseInsensitive) == 0) {
        QStringEncoder gbk("GBK");
        bytes = gbk.encode(text);
    } else {
        bytes = text.toUtf8();
    }
    out << "bench_import: " << rows << " products, " << encoding << ", " << bytes.size() / 1024 << " KiB, " << runs
        << " runs\n";
    out.flush();

    Timing read, write, whole, again, raw;
    for (int r = 0; r < runs; ++r) {
        // Every run starts from a new empty shop in its own temporary folder, with POS_HOME
        // pointed at it. The connection is declared after the folder, so it is destroyed first,
        // before the folder is removed at the end of the run.
        QTemporaryDir dir;
        qputenv("POS_HOME", dir.path().toUtf8());
        const QString file = dir.filePath(QStringLiteral("pos.mdb"));
        const QString rawFile = dir.filePath(QStringLiteral("raw.mdb"));
        QString error;
        // The copy is taken right after creation, before the import writes anything, so the
        // baseline inserts into the same empty shop.
        if (!Setup::createDatabase(file, {}, &error) || !QFile::copy(file, rawFile)) {
            out << "bench_import: " << error << "\n";
            return 1;
        }
        DbConnection db(file);
        if (!db.open()) {
            out << "bench_import: " << db.lastError() << "\n";
            return 1;
        }
        ProductImport::Plan plan;
        // Times read and write together; this is the figure held against the 20-second limit. The
        // second import and the baseline fall outside it.
        const Stopwatch all;
        {
            const Stopwatch w;
            if (!ProductImport::read(db, bytes, &plan, &error)) {
                out << "bench_import: " << error << "\n";
                return 1;
            }
            w.stop(read);
        }
        // Every row must be new and none refused; otherwise the write would not be timing rows
        // products, and the comparison with the baseline would not hold.
        if (plan.newCount() != rows || !plan.refused.isEmpty()) {
            out << "bench_import: the file was not taken whole:\n" << ProductImport::summary(plan) << "\n";
            return 1;
        }
        {
            const Stopwatch w;
            if (!ProductImport::write(db, plan, &error)) {
                out << "bench_import: " << error << "\n";
                return 1;
            }
            w.stop(write);
        }
        all.stop(whole);
        {
            const Stopwatch w;
            // The same bytes are read again now that the shop has every product, and each row must
            // come back as a change; read and write are timed together.
            ProductImport::Plan second;
            if (!ProductImport::read(db, bytes, &second, &error) || second.changedCount() != rows ||
                !ProductImport::write(db, second, &error)) {
                out << "bench_import: the second import failed: " << error << "\n";
                return 1;
            }
            w.stop(again);
        }
        {
            const Stopwatch w;
            // The baseline writes the first plan's new rows into the untouched copy, the same rows
            // the first import wrote.
            if (!rawWrite(rawFile, plan, &error)) {
                out << "bench_import: raw SQLite: " << error << "\n";
                return 1;
            }
            w.stop(raw);
        }
    }
    out << read.line(QStringLiteral("read and check (new shop)")) << "\n";
    out << write.line(QStringLiteral("write, one transaction")) << "\n";
    out << whole.line(QStringLiteral("whole import of new products")) << "\n";
    out << again.line(QStringLiteral("import again (all changed)")) << "\n";
    out << raw.line(QStringLiteral("baseline: raw SQLite inserts")) << "\n";
    // The ratio compares medians: a write median of 900 ms against a baseline of 300 ms prints
    // 3.00. A zero baseline median prints 0 instead of dividing by zero.
    const double ratio = Timing::median(raw.wall) > 0 ? Timing::median(write.wall) / Timing::median(raw.wall) : 0;
    const double cpuRatio = Timing::median(raw.cpu) > 0 ? Timing::median(write.cpu) / Timing::median(raw.cpu) : 0;
    out << QStringLiteral("write / raw SQLite: %1 wall-clock, %2 processor time\n")
               .arg(ratio, 0, 'f', 2)
               .arg(cpuRatio, 0, 'f', 2);
    // The first import and the repeated one must each have a median under 20000 ms: medians of
    // 12000 and 21000 ms fail the run.
    const double worst = std::max(Timing::median(whole.wall), Timing::median(again.wall));
    const bool inTime = worst < 20000;
    out << (inTime ? "within" : "NOT within") << " 20 s for " << rows << " rows\n";
    return inTime ? 0 : 3;
}
