// Writes a large synthetic shop for the benchmarks: products with stock rows and barcodes,
// members, and a long sales history. Everything goes in through prepared statements inside
// one transaction, so a shop of a million sales lines takes well under a minute.
// With POS_DATABASE naming a server database (which must hold no tables yet), the shop is made
// there and FOLDER may be left out.
//
//   make_shop FOLDER [--products N] [--headers N] [--lines-per-voucher N] [--members N] [--days N]
//                    [--stock-vouchers N] [--suppliers N] [--counts N]

#include "SyntheticShop.h"
#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "schema/Setup.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cmath>
#include <random>

namespace {

// Defaults for every size. Each can be overridden by the matching command-line flag.
struct Sizes {
    int products = 100000;
    int headers = 200000;
    int linesPerVoucher = 5;
    int members = 20000;
    int days = 730;
    // The back office: suppliers and stock-in vouchers (5 lines each), half of them paid.
    int stockVouchers = 20000;
    int suppliers = 50;
    // Stock counts kept by stocktaking, on random products over the same days.
    int counts = 20000;
};

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

using SyntheticShop::barcode;
using SyntheticShop::pinyinCode;
using SyntheticShop::productNumber;

// Wraps prepare and exec so a failure leaves its text in m_error for the caller to pass on.
class Writer {
public:
    explicit Writer(QSqlDatabase& db) : m_db(db) {}

    // The SQL text is appended to a prepare error so the failing statement is visible.
    bool prepare(QSqlQuery& q, const QString& sql)
    {
        if (!q.prepare(sql)) {
            m_error = q.lastError().text() + QStringLiteral(" in ") + sql;
            return false;
        }
        return true;
    }
    bool run(QSqlQuery& q)
    {
        if (!q.exec()) {
            m_error = q.lastError().text();
            return false;
        }
        return true;
    }
    QString error() const { return m_error; }

private:
    QSqlDatabase& m_db;
    QString m_error;
};

// Writes, in order: categories, units, a warehouse if none exists, products with stock rows,
// members, then sales vouchers with their lines. The fixed seed makes the same sizes give the same
// shop.
bool fill(DbConnection& conn, const Sizes& n, QString* error)
{
    QSqlDatabase& db = conn.database();
    Writer w(db);
    std::mt19937 rng(20240305);
    std::uniform_int_distribution<int> anyProduct(1, n.products);
    // 10 to 20000 fen, i.e. prices from 0.10 to 200.00.
    std::uniform_int_distribution<int> price(10, 20000); // fen
    std::uniform_int_distribution<int> qty(1, 3);

    QSqlQuery q(db);
    const QStringList categories{QStringLiteral("食品"), QStringLiteral("饮料"), QStringLiteral("日化"),
                                 QStringLiteral("烟酒"), QStringLiteral("粮油"), QStringLiteral("文具")};
    const QStringList units{QStringLiteral("个"), QStringLiteral("瓶"), QStringLiteral("包"), QStringLiteral("盒")};

    if (!w.prepare(q, QStringLiteral("insert into splb(lbbh,lbmc) values(?,?)")))
        return *error = w.error(), false;
    for (int i = 0; i < categories.size(); ++i) {
        // Two-digit codes, e.g. "01" to "06" for the six categories.
        q.addBindValue(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(categories[i]);
        if (!w.run(q))
            return *error = w.error(), false;
    }
    if (!w.prepare(q, QStringLiteral("insert into spjl(jlbh,jlmc) values(?,?)")))
        return *error = w.error(), false;
    for (int i = 0; i < units.size(); ++i) {
        q.addBindValue(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(units[i]);
        if (!w.run(q))
            return *error = w.error(), false;
    }
    QSqlQuery count(db);
    // The warehouse row is added only when ckinfo is empty, so an existing row is kept and no
    // second one is made.
    if (count.exec(QStringLiteral("select count(*) from ckinfo")) && count.next() && count.value(0).toInt() == 0) {
        if (!w.prepare(q, QStringLiteral("insert into ckinfo(ckbh,ckmc) values('01','主仓库')")) || !w.run(q))
            return *error = w.error(), false;
    }

    // Products and their stock rows.
    QVector<double> sale1(n.products + 1);
    // Sized with one extra slot so products 1 to n index directly, with slot 0 unused. The sales
    // lines below read prices and names from here.
    QVector<QString> names(n.products + 1);
    QSqlQuery stock(db);
    if (!w.prepare(q, QStringLiteral("insert into spinfo(spbh,spmc,spxh,spgg,splb,spjl,jinjia,sale1,sale2,"
                                     "kucun1,kucun2,pinma,tiaoma) values(?,?,?,?,?,?,?,?,?,?,?,?,?)")) ||
        !w.prepare(stock, QStringLiteral("insert into kucun(spbh,spmc,spxh,spgg,splb,spjl,jinjia,sl,shoujia,jine,"
                                         "ckmc) values(?,?,?,?,?,?,?,?,?,?,?)")))
        return *error = w.error(), false;
    for (int i = 1; i <= n.products; ++i) {
        const double p = price(rng) / 100.0;
        // Cost is 80% of the price rounded to the fen, e.g. 12.34 gives qRound(987.2) = 987, so
        // 9.87.
        const double cost = double(qRound(p * 80)) / 100.0;
        sale1[i] = p;
        names[i] = QStringLiteral("商品%1").arg(i);
        // Categories cycle by i mod 6 and units by i mod 4; the sales lines use the same formulas
        // so they match the product.
        const QString category = categories[i % categories.size()];
        const QString unit = units[i % units.size()];
        // Runs from 50g to 1000g, e.g. i = 19 gives 50 × 20 = 1000g and i = 20 gives 50g.
        const QString model = QStringLiteral("%1g").arg(50 * (1 + i % 20));
        q.addBindValue(productNumber(i));
        q.addBindValue(names[i]);
        q.addBindValue(model);
        q.addBindValue(QStringLiteral("标准"));
        q.addBindValue(category);
        q.addBindValue(unit);
        q.addBindValue(cost);
        q.addBindValue(p);
        // sale2 is 95% of the price, e.g. 12.34 gives qRound(1172.3) = 1172, so 11.72.
        q.addBindValue(double(qRound(p * 95)) / 100.0);
        q.addBindValue(10);
        q.addBindValue(1000);
        q.addBindValue(pinyinCode(i));
        q.addBindValue(barcode(i));
        if (!w.run(q))
            return *error = w.error(), false;
        stock.addBindValue(productNumber(i));
        stock.addBindValue(names[i]);
        stock.addBindValue(model);
        stock.addBindValue(QStringLiteral("标准"));
        stock.addBindValue(category);
        stock.addBindValue(unit);
        stock.addBindValue(cost);
        stock.addBindValue(1000000.0);
        stock.addBindValue(p);
        // Stock value is cost times the 1,000,000 units in stock.
        stock.addBindValue(cost * 1000000.0);
        stock.addBindValue(QStringLiteral("主仓库"));
        if (!w.run(stock))
            return *error = w.error(), false;
    }

    // Members.
    if (!w.prepare(q, QStringLiteral("insert into hyinfo(hykh,hyxm,xb,sjhao,ljje,ljjf,yyjf,zhekou) "
                                     "values(?,?,?,?,?,?,?,?)")))
        return *error = w.error(), false;
    for (int i = 1; i <= n.members; ++i) {
        // The number is padded to eight digits, e.g. member 7 gets card 880000000007 and phone
        // 13900000007.
        q.addBindValue(QStringLiteral("8800%1").arg(i, 8, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("会员%1").arg(i));
        q.addBindValue(i % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        q.addBindValue(QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
        q.addBindValue(0.0);
        q.addBindValue(0.0);
        q.addBindValue(0.0);
        q.addBindValue(1.0);
        if (!w.run(q))
            return *error = w.error(), false;
    }

    // Sales history: the headers spread evenly over the days before today, each with its lines.
    QSqlQuery line(db);
    if (!w.prepare(q, QStringLiteral("insert into xiaoshoud(djbh,hjje,zhje,qkje,xm,rq,sj,khmc,ckmc,hjsl,lkje,zhaoje,"
                                     "fkfs) values(?,?,?,?,?,?,?,?,?,?,?,?,?)")) ||
        !w.prepare(line, QStringLiteral("insert into xiaoshoudrecord(spbh,spmc,spxh,spgg,splb,spjl,sl,sale1,jine,"
                                        "zhekou,zhekouje,djbh,rq) values(?,?,?,?,?,?,?,?,?,?,?,?,?)")))
        return *error = w.error(), false;
    // The history covers the n.days days up to, but not including, today.
    const QDate first = QDate::currentDate().addDays(-n.days);
    for (int h = 0; h < n.headers; ++h) {
        // Headers are spread evenly by day = floor(h·days/headers). seq counts from 1 within the
        // day, because a day's first header is ceil(day·headers/days). E.g. with 200000 headers
        // over 730 days, h = 274 falls on day 1 as its first voucher and h = 273 is seq 274 of day
        // 0. qint64 keeps the products from overflowing.
        const int day = int(qint64(h) * n.days / n.headers);
        const int seq = h - int((qint64(day) * n.headers + n.days - 1) / n.days) + 1;
        const QDate date = first.addDays(day);
        const QString rq = date.toString(QStringLiteral("yyyy-MM-dd"));
        // The four-digit seq is kept in range by main's 9999-a-day check.
        const QString djbh =
            QStringLiteral("XS01%1%2").arg(date.toString(QStringLiteral("yyyyMMdd"))).arg(seq, 4, 10, QLatin1Char('0'));
        double total = 0;
        double count = 0;
        // Each line takes a random product and a quantity of 1 to 3 at its sale1 price; total and
        // count add up into the header.
        for (int k = 0; k < n.linesPerVoucher; ++k) {
            const int i = anyProduct(rng);
            const double sl = qty(rng);
            const double jine = sale1[i] * sl;
            total += jine;
            count += sl;
            line.addBindValue(productNumber(i));
            line.addBindValue(names[i]);
            line.addBindValue(QString());
            line.addBindValue(QStringLiteral("标准"));
            line.addBindValue(categories[i % categories.size()]);
            line.addBindValue(units[i % units.size()]);
            line.addBindValue(sl);
            line.addBindValue(sale1[i]);
            line.addBindValue(jine);
            // The discount factor is 1.0, so the discounted amount equals the line amount.
            line.addBindValue(1.0);
            line.addBindValue(jine);
            line.addBindValue(djbh);
            line.addBindValue(rq);
            if (!w.run(line))
                return *error = w.error(), false;
        }
        // The amount tendered is rounded up to the next 10, e.g. a total of 23.4 tenders 30 with
        // 6.6 change; a total of exactly 40 gives no change.
        const double tendered = std::ceil(total / 10) * 10;
        q.addBindValue(djbh);
        q.addBindValue(total);
        q.addBindValue(total);
        q.addBindValue(0.0);
        q.addBindValue(QStringLiteral("收银员"));
        q.addBindValue(rq);
        // Hour is 8 + seq mod 12 (08 to 19) and minute is seq mod 60, e.g. seq 75 gives
        // "11:15:00".
        q.addBindValue(QStringLiteral("%1:%2:00")
                           .arg(8 + seq % 12, 2, 10, QLatin1Char('0'))
                           .arg(seq % 60, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("非会员"));
        q.addBindValue(QStringLiteral("主仓库"));
        q.addBindValue(count);
        q.addBindValue(tendered);
        q.addBindValue(tendered - total);
        // Every fifth header (h divisible by 5) is paid by "银行卡", the rest by "现金".
        q.addBindValue(h % 5 ? QStringLiteral("现金") : QStringLiteral("银行卡"));
        if (!w.run(q))
            return *error = w.error(), false;
    }
    return true;
}

// Suppliers and stock-in vouchers spread over the same days as the sales, each with five lines;
// every other voucher is paid, the rest still owe their discounted amount.
bool fillStock(DbConnection& conn, const Sizes& n, QString* error)
{
    QSqlDatabase& db = conn.database();
    Writer w(db);
    // A different seed from fill, so this sequence does not depend on how many numbers fill drew.
    std::mt19937 rng(20240306);
    std::uniform_int_distribution<int> anyProduct(1, n.products);
    // Costs run from 0.10 to 160.00 and quantities from 1 to 48.
    std::uniform_int_distribution<int> cost(10, 16000); // fen
    std::uniform_int_distribution<int> qty(1, 48);
    QSqlQuery q(db);
    if (!w.prepare(q, QStringLiteral("insert into gysxx(gysbh,gysmc) values(?,?)")))
        return *error = w.error(), false;
    QStringList suppliers;
    for (int i = 1; i <= n.suppliers; ++i) {
        suppliers << QStringLiteral("第%1食品批发部").arg(i);
        // Three-digit supplier codes, e.g. "001".
        q.addBindValue(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        q.addBindValue(suppliers.last());
        if (!w.run(q))
            return *error = w.error(), false;
    }
    // With zero suppliers, one name is still used on the vouchers so h % suppliers.size() never
    // divides by zero; that name gets no gysxx row.
    if (suppliers.isEmpty())
        suppliers << QStringLiteral("批发部");
    QSqlQuery line(db);
    if (!w.prepare(q, QStringLiteral("insert into jinhuodan(djbh,rq,sj,gysmc,zdy,zhekou,hjje,zkje,qkje,hkje) "
                                     "values(?,?,?,?,?,?,?,?,?,?)")) ||
        !w.prepare(line, QStringLiteral("insert into jinhuodanrecord(spbh,spmc,spxh,spgg,spjl,splb,sl,jinjia,jine,"
                                        "zhekou,djbh,rq) values(?,?,?,?,?,?,?,?,?,?,?,?)")))
        return *error = w.error(), false;
    const QDate first = QDate::currentDate().addDays(-n.days);
    for (int h = 0; h < n.stockVouchers; ++h) {
        // The same day and seq spreading as the sales headers, here over n.stockVouchers.
        const int day = int(qint64(h) * n.days / n.stockVouchers);
        const int seq = h - int((qint64(day) * n.stockVouchers + n.days - 1) / n.days) + 1;
        const QDate date = first.addDays(day);
        const QString rq = date.toString(QStringLiteral("yyyy-MM-dd"));
        const QString djbh =
            QStringLiteral("RK01%1%2").arg(date.toString(QStringLiteral("yyyyMMdd"))).arg(seq, 4, 10, QLatin1Char('0'));
        double total = 0;
        // Five lines a voucher, the count main reports as stockVouchers × 5.
        for (int k = 0; k < 5; ++k) {
            const int i = anyProduct(rng);
            const double sl = qty(rng);
            const double jinjia = cost(rng) / 100.0;
            total += sl * jinjia;
            line.addBindValue(productNumber(i));
            // The name matches fill's product names, but unit and category are fixed rather than
            // the product's own.
            line.addBindValue(QStringLiteral("商品%1").arg(i));
            line.addBindValue(QString());
            line.addBindValue(QStringLiteral("标准"));
            line.addBindValue(QStringLiteral("个"));
            line.addBindValue(QStringLiteral("食品"));
            line.addBindValue(sl);
            line.addBindValue(jinjia);
            line.addBindValue(sl * jinjia);
            line.addBindValue(1.0);
            line.addBindValue(djbh);
            line.addBindValue(rq);
            if (!w.run(line))
                return *error = w.error(), false;
        }
        // Even vouchers are paid, with qkje 0 and hkje the total; odd ones owe the full total. The
        // discount of 1.0 makes the discounted amount equal the total.
        const bool paid = h % 2 == 0;
        q.addBindValue(djbh);
        q.addBindValue(rq);
        q.addBindValue(QStringLiteral("10:%1:00").arg(seq % 60, 2, 10, QLatin1Char('0')));
        q.addBindValue(suppliers[h % suppliers.size()]);
        q.addBindValue(QStringLiteral("库管"));
        q.addBindValue(1.0);
        q.addBindValue(total);
        q.addBindValue(total);
        q.addBindValue(paid ? 0.0 : total);
        q.addBindValue(paid ? total : 0.0);
        if (!w.run(q))
            return *error = w.error(), false;
    }
    if (!w.prepare(q, QStringLiteral("insert into pdjl(spbh,spmc,yssl,pdsl,czy,rq,sj) values(?,?,?,?,?,?,?)")))
        return *error = w.error(), false;
    // The counted quantity is 999,995 to 1,000,000 against an expected 1,000,000.
    std::uniform_int_distribution<int> shrinkage(0, 5);
    for (int c = 0; c < n.counts; ++c) {
        const int i = anyProduct(rng);
        // Counts are spread evenly over the days; qMax keeps the divisor at least 1.
        const QDate date = first.addDays(int(qint64(c) * n.days / qMax(1, n.counts)));
        q.addBindValue(productNumber(i));
        q.addBindValue(QStringLiteral("商品%1").arg(i));
        q.addBindValue(1000000.0);
        q.addBindValue(1000000.0 - shrinkage(rng));
        q.addBindValue(QStringLiteral("库管"));
        q.addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")));
        q.addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 18:00:00"));
        if (!w.run(q))
            return *error = w.error(), false;
    }
    return true;
}

// Advances i past the value. Fails when there is no value, when it does not parse, or when it is
// negative; zero is allowed.
bool readInt(const QStringList& args, int& i, int* value)
{
    bool ok = false;
    if (i + 1 < args.size())
        *value = args[++i].toInt(&ok);
    return ok && *value >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Sizes n;
    QString folder;
    // The first argument not starting with "--" becomes the folder; any further one is a bad
    // argument. Products and days must be positive because they bound the random range and divide
    // the spreading.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        if (a == QLatin1String("--products"))
            ok = readInt(args, i, &n.products) && n.products > 0;
        else if (a == QLatin1String("--headers"))
            ok = readInt(args, i, &n.headers);
        else if (a == QLatin1String("--lines-per-voucher"))
            ok = readInt(args, i, &n.linesPerVoucher);
        else if (a == QLatin1String("--members"))
            ok = readInt(args, i, &n.members);
        else if (a == QLatin1String("--days"))
            ok = readInt(args, i, &n.days) && n.days > 0;
        else if (a == QLatin1String("--stock-vouchers"))
            ok = readInt(args, i, &n.stockVouchers);
        else if (a == QLatin1String("--suppliers"))
            ok = readInt(args, i, &n.suppliers);
        else if (a == QLatin1String("--counts"))
            ok = readInt(args, i, &n.counts);
        else if (folder.isEmpty() && !a.startsWith(QLatin1String("--")))
            folder = a;
        else
            ok = false;
        if (!ok) {
            err() << "make_shop: bad argument " << a << "\n";
            return 2;
        }
    }
    // A server target with an error stops here, before anything is written.
    const DatabaseTarget server = DatabaseTarget::current();
    if (server.server && !server.error.isEmpty()) {
        err() << "make_shop: " << server.error << "\n";
        return 2;
    }
    if (folder.isEmpty() && !server.server) {
        err() << "usage: make_shop FOLDER [--products N] [--headers N] [--lines-per-voucher N] [--members N] [--days "
                 "N] [--stock-vouchers N] [--suppliers N] [--counts N]\n";
        return 2;
    }
    // A day holds at most ceil(vouchers/days) vouchers, so this keeps every seq within four
    // digits; e.g. 730 days allow up to 7,299,270 headers.
    if (n.headers > n.days * 9999 || n.stockVouchers > n.days * 9999) {
        err() << "make_shop: at most 9999 vouchers a day\n";
        return 2;
    }
    if (!server.server && !QDir().mkpath(folder)) {
        err() << "make_shop: cannot create " << folder << "\n";
        return 1;
    }
    // On a server the URI is used; otherwise the shop is the file pos.mdb in the folder.
    const QString file = server.server ? server.uri : QDir(folder).absoluteFilePath(QStringLiteral("pos.mdb"));
    const QString shown = server.server ? server.description() : file;
    QElapsedTimer timer;
    timer.start();
    QString error;
    Setup::Options options;
    options.shopName = QStringLiteral("基准超市");
    if (!Setup::createDatabase(file, options, &error)) {
        err() << "make_shop: " << error << "\n";
        return 1;
    }
    DbConnection db(file);
    if (!db.open()) {
        err() << "make_shop: " << db.lastError() << "\n";
        return 1;
    }
    // Both fills run as one transaction. On failure, the fill's own error is preferred over the
    // connection's, and the half-made database is removed.
    if (!db.transaction([&] { return fill(db, n, &error) && fillStock(db, n, &error); })) {
        err() << "make_shop: " << (error.isEmpty() ? db.lastError() : error) << "\n";
        db.close();
        Setup::removeDatabase(file);
        return 1;
    }
    // The server's planner and its index-only reads want fresh statistics and a visibility map.
    db.exec(server.server ? QStringLiteral("vacuum analyze") : QStringLiteral("analyze"));
    db.close();
    // Line counts are computed in qint64 so large sizes do not overflow int.
    out() << "make_shop: " << shown << ": " << n.products << " products with stock rows, " << n.members << " members, "
          << n.headers << " sales vouchers with " << qint64(n.headers) * n.linesPerVoucher << " lines, " << n.suppliers
          << " suppliers, " << n.stockVouchers << " stock-in vouchers with " << qint64(n.stockVouchers) * 5
          << " lines, " << n.counts << " stock counts, in " << timer.elapsed() / 1000.0 << " s\n";
    return 0;
}
