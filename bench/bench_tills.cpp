// Several tills posting at once on one server database:
//
//   bench_tills URI --tills N --seconds S --lines L [--products P]
//
// starts N till processes (this program again, each with its own POS_TILL 01 … N and program
// folder). Each scans L random products into a sale and posts it through the checkout, again
// and again for S seconds. Prints the sales per second of each till and in all (the last line
// "total: N sales/s"), the median and 99th percentile of a posting (postSale: header, member,
// cash box, stock, receipt), how many transactions the server made run again, and the
// processor time the tills used beside the wall-clock time.
//
// A database without a shop gets one first: the required rows and P products (default 5000)
// with 1,000,000 in stock each. The sales stay in the shop.

#include "core/DbConnection.h"
#include "core/LoginUser.h"
#include "core/SilentUi.h"
#include "sales/Checkout.h"
#include "sales/SaleKind.h"
#include "sales/SalesVoucher.h"
#include "schema/Schema.h"
#include "schema/Setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <random>
#include <sys/resource.h>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Prints the message and returns 1, so a caller can `return fail(...)` straight out of main or a
// till; a till that exits with 1 is reported as failed by the parent.
int fail(const QString& text)
{
    out() << "bench_tills: " << text << Qt::endl;
    return 1;
}

// Converts a getrusage time to seconds, e.g. {2 s, 500000 µs} gives 2.5.
double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// The products of the shop; a shop without any gets `count` of them first.
bool products(const QString& uri, int count, QStringList* codes, QString* error)
{
    {
        // The probe lives in its own block, so it and any setup connection are gone before the
        // final connection below opens.
        DbConnection probe(uri);
        if (!probe.open())
            return *error = probe.lastError(), false;
        // A file version below 1 is taken as "no shop yet". The probe is closed before
        // createDatabase so it is not held open while the database is made.
        if (Schema::fileVersion(probe) < 1) {
            probe.close();
            if (!Setup::createDatabase(uri, Setup::Options{}, error))
                return false;
            DbConnection db(uri);
            if (!db.open())
                return *error = db.lastError(), false;
            // All products go in as one transaction; when the lambda returns false with *error
            // set, transaction returns false and so does this function.
            const bool filled = db.transaction([&] {
                Query q(db);
                for (int i = 1; i <= count; ++i) {
                    // Six zero-padded digits, e.g. i = 42 gives "B000042".
                    const QString spbh = QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'));
                    // Prices cycle through 1.0 to 10.6, e.g. i = 42 gives 1 + 42/10 = 5.2 and i =
                    // 97 gives 1.0.
                    const double price = 1 + (i % 97) / 10.0;
                    // :SPBH fills both spbh and spmc, and :P fills all three sale prices; q is
                    // reused and rebound for each statement.
                    q.setSql(QStringLiteral("insert into spinfo(spbh,spmc,spjl,jinjia,sale1,sale2,sale3) "
                                            "values(:SPBH,:SPBH,'个',1,:P,:P,:P)"));
                    q.bind(QStringLiteral("SPBH"), spbh);
                    q.bind(QStringLiteral("P"), price);
                    if (!q.execute())
                        return *error = q.lastError(), false;
                    // A stock of 1,000,000 keeps every product above the sl>1000 filter used below
                    // and by the tills.
                    q.setSql(QStringLiteral("insert into kucun(spbh,spmc,spjl,jinjia,sl,shoujia) "
                                            "values(:SPBH,:SPBH,'个',1,1000000,:P)"));
                    q.bind(QStringLiteral("SPBH"), spbh);
                    q.bind(QStringLiteral("P"), price);
                    if (!q.execute())
                        return *error = q.lastError(), false;
                }
                return true;
            });
            if (!filled)
                return false;
        }
    }
    // New and existing shops alike end here, so the product list always comes from what is in the
    // database.
    DbConnection db(uri);
    if (!db.open())
        return *error = db.lastError(), false;
    Query q(db);
    // The same filter as runTill, so the parent stops early when no till could find a product to
    // scan.
    q.setSql(QStringLiteral("select spbh from kucun where sl>1000"));
    if (!q.open())
        return *error = q.lastError(), false;
    for (int row = 0; row < q.recordCount(); ++row)
        *codes << q.text(row, QStringLiteral("spbh"));
    if (codes->isEmpty())
        return *error = QStringLiteral("the shop has no products in stock"), false;
    return true;
}

// One till: sells for `secs` seconds, then prints "sales N", "retries N" and "ms …" (each posting).
int runTill(double secs, int lines)
{
    // Opened without a URI; the parent gives each till its database only through POS_DATABASE in
    // the environment.
    DbConnection db;
    QStringList codes;
    if (!db.open())
        return fail(db.lastError());
    {
        Query q(db);
        q.setSql(QStringLiteral("select spbh from kucun where sl>1000"));
        if (!q.open())
            return fail(q.lastError());
        for (int row = 0; row < q.recordCount(); ++row)
            codes << q.text(row, QStringLiteral("spbh"));
    }
    LoginUser::set(QStringLiteral("001"), QStringLiteral("收银员"));
    SilentUi ui;
    // Seeding with the process id gives each till a different sequence of products.
    std::mt19937 rng(uint(QCoreApplication::applicationPid()));
    std::uniform_int_distribution<int> any(0, int(codes.size()) - 1);
    QList<double> postings;
    // One voucher is reused for every sale of this till.
    SalesVoucher voucher(SaleKind::sale(), ui);
    if (!voucher.create())
        return fail(QStringLiteral("the sales screen did not open: ") + ui.shown.join(QStringLiteral("; ")));
    QElapsedTimer clock;
    clock.start();
    // The time is checked only between sales, so a till can run past `secs` by up to one sale.
    while (clock.elapsed() < secs * 1000) {
        for (int l = 0; l < lines; ++l) {
            // A scan is simulated by putting the code in the Spmc field and calling
            // enterProductCode.
            voucher.setText(SalesVoucher::Spmc, codes.at(any(rng)));
            if (!voucher.enterProductCode())
                return fail(QStringLiteral("scan: ") + ui.shown.join(QStringLiteral("; ")));
        }
        bool posted = false;
        // `posted` is captured by reference; if the checkout fails to open, it stays false and the
        // check below fails the till.
        voucher.startCheckout([&](const SaleHandover& h) {
            Checkout c(SaleKind::sale(), h, ui);
            if (!c.create())
                return CheckoutAnswer{};
            c.setText(Checkout::Zf, QStringLiteral("现金"));
            // A large tendered amount, so cash should cover every sale.
            c.setText(Checkout::Sk, QStringLiteral("100000"));
            c.computeChange();
            // Only postSale is timed, not the scans or opening the checkout.
            QElapsedTimer t;
            t.start();
            posted = c.postSale();
            postings << t.nsecsElapsed() / 1e6;
            return c.answer();
        });
        // A failed post or any error shown on the UI ends the till; otherwise the shown messages
        // are cleared so they do not carry into the next sale.
        if (!posted || !ui.errors.isEmpty())
            return fail(QStringLiteral("posting: ") + ui.shown.join(QStringLiteral("; ")));
        ui.clear();
    }
    // The parent parses these three lines by their first word; the number of sales is the number
    // of timed postings.
    out() << "sales " << postings.size() << "\n";
    out() << "retries " << DbConnection::transactionRetries() << "\n";
    out() << "ms";
    for (double ms : postings)
        out() << " " << ms;
    out() << Qt::endl;
    return 0;
}

// Nearest rank on a sorted copy. With 10 values, 0.5 picks index int(4.5 + 0.5) = 5 and 0.99 picks
// int(8.91 + 0.5) = 9; qMin keeps the index in range. An empty list gives 0.
double percentile(QList<double> v, double fraction)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(qMin(int(v.size()) - 1, int(fraction * (v.size() - 1) + 0.5)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int tills = 1;
    double secs = 10;
    int lines = 5;
    int productCount = 5000;
    bool child = false;
    QString uri;
    // A flag consumes the next argument, and a missing value parses as 0. Any other argument
    // becomes the URI, and the last one wins.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const QString next = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (a == QLatin1String("--tills"))
            tills = next.toInt(), ++i;
        else if (a == QLatin1String("--seconds"))
            secs = next.toDouble(), ++i;
        else if (a == QLatin1String("--lines"))
            lines = next.toInt(), ++i;
        else if (a == QLatin1String("--products"))
            productCount = next.toInt(), ++i;
        else if (a == QLatin1String("--child"))
            child = true;
        else
            uri = a;
    }
    // A child skips validation and shop setup; it gets its database from the environment.
    if (child)
        return runTill(secs, lines);
    // Only postgresql URIs are accepted. The limit of 99 tills keeps till numbers within two
    // digits.
    if (!uri.startsWith(QLatin1String("postgresql://")) || tills < 1 || tills > 99 || secs <= 0 || lines < 1)
        return fail(QStringLiteral("usage: bench_tills postgresql://… --tills N --seconds S --lines L [--products P]"));

    QString error;
    QStringList codes;
    if (!products(uri, productCount, &codes, &error))
        return fail(error);

    // Each till gets its own program folder under a temporary directory, which is removed when
    // `homes` goes out of scope.
    QTemporaryDir homes;
    std::vector<std::unique_ptr<QProcess>> processes;
    QElapsedTimer wall;
    wall.start();
    for (int till = 1; till <= tills; ++till) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = homes.filePath(QString::number(till));
        QDir().mkpath(home);
        env.insert(QStringLiteral("POS_DATABASE"), uri);
        env.insert(QStringLiteral("POS_TILL"), QString::number(till));
        env.insert(QStringLiteral("POS_HOME"), home);
        // Receipts are written to a file in the till's own folder.
        env.insert(QStringLiteral("POS_RECEIPT_DEVICE"), home + QStringLiteral("/printer"));
        p->setProcessEnvironment(env);
        // Child stderr goes straight to this terminal, while stdout stays captured so it can be
        // parsed below.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--child"), QStringLiteral("--seconds"), QString::number(secs),
                  QStringLiteral("--lines"), QString::number(lines)});
        processes.push_back(std::move(p));
    }
    QList<double> all;
    qint64 retries = 0;
    double total = 0;
    for (int i = 0; i < tills; ++i) {
        QProcess& p = *processes.at(i);
        // Tills are waited for in order. Each wait allows the run time plus ten minutes, and any
        // failure aborts with that till's output.
        if (!p.waitForFinished(int(secs * 1000) + 600000) || p.exitCode() != 0)
            return fail(
                QStringLiteral("till %1 failed: %2").arg(i + 1).arg(QString::fromUtf8(p.readAllStandardOutput())));
        int sales = 0;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (f.isEmpty())
                continue;
            if (f.at(0) == QLatin1String("sales"))
                sales = f.at(1).toInt();
            else if (f.at(0) == QLatin1String("retries"))
                retries += f.at(1).toLongLong();
            else if (f.at(0) == QLatin1String("ms"))
                for (int k = 1; k < f.size(); ++k)
                    all << f.at(k).toDouble();
        }
        // The rate divides by the requested seconds, not by the till's measured time.
        const double rate = sales / secs;
        total += rate;
        out() << QStringLiteral("till %1: %2 sales, %3 sales/s")
                     .arg(i + 1, 2, 10, QLatin1Char('0'))
                     .arg(sales)
                     .arg(rate, 0, 'f', 1)
              << "\n";
    }
    const double elapsed = wall.nsecsElapsed() / 1e9;
    rusage usage{};
    // RUSAGE_CHILDREN counts only children that have been waited for, which by now includes every
    // till.
    getrusage(RUSAGE_CHILDREN, &usage);
    const double cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    out() << QStringLiteral("posting (%1 lines): median %2 ms, 99% %3 ms (%4 postings)")
                 .arg(lines)
                 .arg(percentile(all, 0.5), 0, 'f', 2)
                 .arg(percentile(all, 0.99), 0, 'f', 2)
                 .arg(all.size())
          << "\n";
    out() << QStringLiteral("retries: %1 (%2% of postings)")
                 .arg(retries)
                 .arg(all.isEmpty() ? 0.0 : 100.0 * double(retries) / double(all.size()), 0, 'f', 2)
          << "\n";
    out() << QStringLiteral("processor time of the tills: %1 s in %2 s wall-clock")
                 .arg(cpu, 0, 'f', 1)
                 .arg(elapsed, 0, 'f', 1)
          << "\n";
    // Printed last and flushed, so "total:" is the final line.
    out() << QStringLiteral("total: %1 sales/s").arg(total, 0, 'f', 1) << Qt::endl;
    return 0;
}
