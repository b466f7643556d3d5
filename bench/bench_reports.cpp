// Times the back office's sales figures on a synthetic shop made by make_shop: the ranking of a
// year, the profit query of a month and the profit statement of a year, each as the screen runs
// it on "查询" (statements, scratch table, chart, and the grid's row count and first page). Prints
// the median and the slowest run of each, a page read from the middle of the grid, and what
// reading every row costs (export and printing read them all).
//
//   bench_reports FOLDER [--runs N] [--loop-sample N]
//   POS_DATABASE=postgresql://… bench_reports [--runs N] [--loop-sample N]
//
// The figures read the totals per day and per month the database keeps beside the lines; the
// statements the screens ran before, straight over the lines, are timed beside them in the same
// run (wall-clock and processor time: on the server the processor time of its own process for
// the connection as well as this program's).
//
// The ranking also times the old way, one sum per product, on a sample of products and scales
// it to the whole catalogue. The scratch tables keep the last result; nothing else is written.

#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "core/SilentUi.h"
#include "reports/SalesFigures.h"
#include "reports/SalesReport.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

struct Timing {
    QList<double> ms;
    double median() const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s[s.size() / 2];
    }
    double max() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Processor time of the process so far, in ms: on a machine shared with other work the
// wall-clock time includes the waits for a processor.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Processor time of a server process of this machine (the connection's backend), in ms; 0 when
// it cannot be read.
double serverCpuMs(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name in parentheses: utime and stime are the 12th and 13th.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return 0;
    return (f[11].toDouble() + f[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

QString ms(double v)
{
    return QString::number(v, 'f', 1) + QStringLiteral(" ms");
}

// The plan SQLite makes for a statement with its values, one step a line.
QString planOf(DbConnection& db, const QString& sql, const QVariantMap& params)
{
    Query q(db);
    q.setSql(QStringLiteral("explain query plan ") + sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    if (!q.open())
        return q.lastError();
    QStringList steps;
    for (bool more = q.first(); more; more = q.next())
        steps << q.text(QStringLiteral("detail"));
    return steps.join(QLatin1Char('\n'));
}

// A statement of the figures and the index that holds every column it reads, so that a year of
// a big shop's lines is read from the index alone.
struct CoveredStatement {
    const char* name;
    const char* sql;
    const char* index;
};

struct Case {
    const char* name;
    const ReportKind* kind;
    QDate from;
    QDate to;
    double limitMs; // for the query with its first page on screen
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString folder;
    int runs = 5;
    int loopSample = 200;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        if (a == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt(&ok);
        else if (a == QLatin1String("--loop-sample") && i + 1 < args.size())
            loopSample = args[++i].toInt(&ok);
        else if (folder.isEmpty() && !a.startsWith(QLatin1String("--")))
            folder = a;
        else
            ok = false;
        if (!ok || runs < 1 || loopSample < 0) {
            out() << "usage: bench_reports FOLDER [--runs N] [--loop-sample N]\n";
            return 2;
        }
    }
    const DatabaseTarget server = DatabaseTarget::current();
    if (folder.isEmpty() && !server.server) {
        out() << "usage: bench_reports FOLDER [--runs N] [--loop-sample N]\n";
        return 2;
    }
    QString file;
    if (server.server) {
        // The screens open the server POS_DATABASE names, as the program does.
        file = server.uri;
        out() << "shop: " << server.description() << "\n";
    } else {
        file = QDir(folder).absoluteFilePath(QStringLiteral("pos.mdb"));
        if (!QFileInfo::exists(file)) {
            out() << "bench_reports: no shop at " << file << " (make one with make_shop)\n";
            return 1;
        }
        qputenv("POS_HOME", QFileInfo(file).absolutePath().toUtf8());
    }

    // The program brings an older shop file up to date when it starts; so does the benchmark.
    {
        DbConnection db(file);
        QString error;
        QElapsedTimer t;
        t.start();
        if (!db.open() || !Schema::migrate(db, &error)) {
            out() << "bench_reports: " << (error.isEmpty() ? db.lastError() : error) << "\n";
            return 1;
        }
        out() << "schema up to date in " << ms(t.nsecsElapsed() / 1e6) << "\n";
    }

    // The synthetic shop's sales end the day before it was made; the last sale sets "today".
    QDate last;
    {
        DbConnection db(file);
        Query q(db);
        q.setSql(QStringLiteral("select max(rq) as rq from xiaoshoudrecord"));
        if (!db.open() || !q.open() || q.text(QStringLiteral("rq")).isEmpty()) {
            out() << "bench_reports: the shop has no sales lines\n";
            return 1;
        }
        last = QDate::fromString(q.text(QStringLiteral("rq")), Qt::ISODate);
    }

    const Case cases[] = {
        {"ranking, one year", &ReportKind::ranking(), last.addYears(-1).addDays(1), last, 1000},
        {"profit query, one month", &ReportKind::profitQuery(), last.addMonths(-1).addDays(1), last, 500},
        {"profit statement, one year", &ReportKind::statement(), last.addYears(-1).addDays(1), last, 500},
    };

    bool allUnder = true;
    SilentUi ui;
    for (const Case& c : cases) {
        SalesReport screen(*c.kind, ui);
        if (!screen.create()) {
            out() << "bench_reports: " << ui.shown.join(QLatin1Char(' ')) << "\n";
            return 1;
        }
        screen.setText(QueryScreen::Rq1, c.from.toString(Qt::ISODate));
        screen.setText(QueryScreen::Rq2, c.to.toString(Qt::ISODate));
        Timing total, cpu, middlePage, everyRow;
        int rows = 0;
        int pageRows = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            const double cpuStart = cpuMs();
            if (!screen.query()) {
                out() << "bench_reports: " << ui.shown.join(QLatin1Char(' ')) << "\n";
                return 1;
            }
            // The grid's first page was read with the count; a page further on as the person
            // scrolls to the middle.
            const double shown = t.nsecsElapsed() / 1e6;
            cpu.ms << cpuMs() - cpuStart;
            PagedQuery* grid = screen.rows();
            pageRows = grid ? qMin(grid->count(), PagedQuery::kPageSize) : -1;
            QElapsedTimer scroll;
            scroll.start();
            if (grid && grid->count() > 0)
                grid->value(grid->count() / 2, c.kind->spec.columns.first().field);
            middlePage.ms << scroll.nsecsElapsed() / 1e6;
            total.ms << shown;
            QElapsedTimer all;
            all.start();
            const Query* every = screen.result();
            rows = every ? every->recordCount() : -1;
            everyRow.ms << all.nsecsElapsed() / 1e6;
        }
        const bool under = total.median() < c.limitMs;
        allUnder = allUnder && under;
        out() << c.name << " (" << c.from.toString(Qt::ISODate) << " .. " << c.to.toString(Qt::ISODate) << ", " << rows
              << " rows, chart of " << screen.chart().categories.size() << "):\n"
              << "  查询 with the first page of " << pageRows << " rows on screen: " << ms(total.median()) << " (max "
              << ms(total.max()) << "; processor " << ms(cpu.median()) << "), target under " << ms(c.limitMs)
              << (under ? ": ok" : ": TOO SLOW") << "\n"
              << "  a page from the middle " << ms(middlePage.median()) << "\n"
              << "  every row read (export, print) " << ms(everyRow.median()) << "\n";
    }

    // The statements over the totals beside the old ones over the lines, on one connection.
    {
        DbConnection db(file);
        if (!db.open())
            return 1;
        qint64 backend = 0;
        if (db.isServer()) {
            Query pid(db);
            pid.setSql(QStringLiteral("select pg_backend_pid() as pid"));
            if (pid.open())
                backend = pid.integer(QStringLiteral("pid"));
        }
        Query lines(db);
        lines.setSql(QStringLiteral("select count(*) as n from xiaoshoudrecord"));
        if (!lines.open())
            return 1;
        out() << "statements on " << lines.integer(QStringLiteral("n"))
              << " sales lines, old (lines) beside new (totals):\n";
        const QString y1 = last.addYears(-1).addDays(1).toString(Qt::ISODate);
        const QString m1 = last.addMonths(-1).addDays(1).toString(Qt::ISODate);
        const QString to = last.toString(Qt::ISODate);
        const SalesFigures::RangeParts year = SalesFigures::splitRange(y1, to);
        // Each figure as the screens read it before (over the lines) and now (over the totals):
        // the profit query's grid counted its month of lines; it now takes the number from the
        // chart's statement.
        struct Pair {
            const char* name;
            QString from;
            QList<const char*> oldSql;
            QList<const char*> newSql;
        };
        const Pair pairs[] = {
            {"ranking's sums, one year",
             y1,
             {"select spbh,sum(sl) as psl from xiaoshoudrecord where rq>=:RQ1 and rq<=:RQ2 group by spbh"},
             {db.isServer()
                  ? "select spbh,round(sum(sl),6) as psl from (select spbh,sl from xsrhz where rq>=:RQ1 and rq<=:DAY1 "
                    "union all select spbh,sl from xsyhz where yf>=:YF1 and yf<=:YF2 union all select spbh,sl from "
                    "xsrhz where rq>=:DAY2 and rq<=:RQ2) group by spbh"
                  : "select spbh,round(coalesce((select sum(sl) from xsrhz where spbh=a.spbh and rq>=:RQ1 and "
                    "rq<=:DAY1),0)+coalesce((select sum(sl) from xsyhz where spbh=a.spbh and yf>=:YF1 and yf<=:YF2),0)"
                    "+coalesce((select sum(sl) from xsrhz where spbh=a.spbh and rq>=:DAY2 and rq<=:RQ2),0),6) as psl "
                    "from spinfo a"}},
            {"profit query's chart and row count, one month",
             m1,
             {"select a.rq,sum(a.jine) as xsje,sum((a.sale1-b.jinjia)*a.sl) as xslr from xiaoshoudrecord a,spinfo b "
              "where rq>=:RQ1 and rq<=:RQ2 and a.spbh=b.spbh group by a.rq",
              "select count(*) as n from (select a.rq from xiaoshoudrecord a,spinfo b where rq>=:RQ1 and rq<=:RQ2 "
              "and a.spbh=b.spbh) c"},
             {"select a.rq,round(sum(a.jine),6) as xsje,round(sum(a.xsje-b.jinjia*a.sl),6) as xslr,sum(a.hs) as hs "
              "from xsrhz a,spinfo b where a.rq>=:RQ1 and a.rq<=:RQ2 and a.spbh=b.spbh group by a.rq"}},
        };
        for (const Pair& p : pairs) {
            Timing wall[2], cpu[2];
            int rowsRead[2] = {0, 0};
            for (int r = 0; r < runs; ++r) {
                for (int k = 0; k < 2; ++k) {
                    QElapsedTimer t;
                    t.start();
                    const double c0 = cpuMs() + serverCpuMs(backend);
                    for (const char* sql : k == 0 ? p.oldSql : p.newSql) {
                        Query q(db);
                        q.setSql(QString::fromLatin1(sql));
                        q.bind(QStringLiteral("RQ1"), p.from);
                        q.bind(QStringLiteral("RQ2"), to);
                        q.bind(QStringLiteral("DAY1"), year.day1);
                        q.bind(QStringLiteral("YF1"), year.yf1);
                        q.bind(QStringLiteral("YF2"), year.yf2);
                        q.bind(QStringLiteral("DAY2"), year.day2);
                        if (!q.open()) {
                            out() << "bench_reports: " << q.lastError() << "\n";
                            return 1;
                        }
                        rowsRead[k] = q.recordCount();
                    }
                    wall[k].ms << t.nsecsElapsed() / 1e6;
                    cpu[k].ms << cpuMs() + serverCpuMs(backend) - c0;
                }
            }
            out() << "  " << p.name << ": old " << ms(wall[0].median()) << " (processor " << ms(cpu[0].median()) << ", "
                  << rowsRead[0] << " rows), new " << ms(wall[1].median()) << " (processor " << ms(cpu[1].median())
                  << ", " << rowsRead[1] << " rows)\n";
        }
    }

    // What keeps the figures fast as the shop grows, checked on its plans: the ranking's sums and
    // the statement's five sums read covering indexes (the synthetic shop has no returns, supplier
    // refunds or scrap to time them on), and the profit query's lines come off the date index in
    // their order, so its first page needs no sort of the whole month.
    bool plansGood = true;
    if (!server.server) {
        DbConnection db(file);
        if (!db.open())
            return 1;
        const QVariantMap year{{QStringLiteral("RQ1"), last.addYears(-1).addDays(1).toString(Qt::ISODate)},
                               {QStringLiteral("RQ2"), last.toString(Qt::ISODate)}};
        const CoveredStatement covered[] = {
            {"ranking", "select spbh,sum(sl) as psl from xiaoshoudrecord where rq>=:RQ1 and rq<=:RQ2 group by spbh",
             "ix_xiaoshoudrecord_rq_spbh"},
            {"statement, sales", "select sum(zhje) as pje from xiaoshoud where rq>=:RQ1 and rq<=:RQ2",
             "ix_xiaoshoud_rq_zhje"},
            {"statement, returns", "select sum(zhje) as pje from xiaoshoudth where rq>=:RQ1 and rq<=:RQ2",
             "ix_xiaoshoudth_rq_zhje"},
            {"statement, payments", "select sum(jine) as pje from jine where rq>=:RQ1 and rq<=:RQ2", "ix_jine_rq"},
            {"statement, supplier refunds", "select sum(jine) as pje from jine2 where rq>=:RQ1 and rq<=:RQ2",
             "ix_jine2_rq"},
            {"statement, scrap", "select sum(hjje) as pje from jinhuodanbf where rq>=:RQ1 and rq<=:RQ2",
             "ix_jinhuodanbf_rq_hjje"},
        };
        for (const CoveredStatement& c : covered) {
            const QString plan = planOf(db, QString::fromLatin1(c.sql), year);
            const QString wanted = QStringLiteral("USING COVERING INDEX ") + QString::fromLatin1(c.index);
            const bool good = plan.contains(wanted);
            plansGood = plansGood && good;
            out() << "plan, " << c.name << ": "
                  << (good ? wanted + QStringLiteral(": ok") : QStringLiteral("NOT ") + wanted) << "\n";
            if (!good)
                out() << "  " << QString(plan).replace(QLatin1Char('\n'), QStringLiteral("\n  ")) << "\n";
        }

        SalesReport screen(ReportKind::profitQuery(), ui);
        const bool opened = screen.create();
        screen.setText(QueryScreen::Rq1, last.addMonths(-1).addDays(1).toString(Qt::ISODate));
        screen.setText(QueryScreen::Rq2, last.toString(Qt::ISODate));
        if (!opened || !screen.query()) {
            out() << "bench_reports: " << ui.shown.join(QLatin1Char(' ')) << "\n";
            return 1;
        }
        const QString plan = planOf(db, screen.resultSql(), screen.resultParams());
        const bool good = plan.contains(QStringLiteral("SEARCH a USING INDEX ix_xiaoshoudrecord_rq (")) &&
                          !plan.contains(QStringLiteral("TEMP B-TREE"));
        plansGood = plansGood && good;
        out() << "plan, profit query lines: "
              << (good ? QStringLiteral("in date order off ix_xiaoshoudrecord_rq, no sort: ok")
                       : QStringLiteral("NOT in date order off ix_xiaoshoudrecord_rq without a sort"))
              << "\n";
        if (!good)
            out() << "  " << QString(plan).replace(QLatin1Char('\n'), QStringLiteral("\n  ")) << "\n";
    }

    // The old ranking: one sum and one update per product, timed on a sample.
    if (loopSample > 0) {
        DbConnection db(file);
        if (!db.open())
            return 1;
        Query products(db);
        products.setSql(QStringLiteral("select spbh from spinfo limit %1").arg(loopSample));
        Query count(db);
        count.setSql(QStringLiteral("select count(*) as n from spinfo"));
        if (!products.open() || !count.open())
            return 1;
        const QString rq1 = last.addYears(-1).addDays(1).toString(Qt::ISODate);
        const QString rq2 = last.toString(Qt::ISODate);
        QElapsedTimer t;
        t.start();
        db.transaction([&] {
            for (bool more = products.first(); more; more = products.next()) {
                Query q(db);
                q.setSql(QStringLiteral(
                    "select sum(sl) as psl from xiaoshoudrecord where rq>=:RQ1 and rq<=:RQ2 and spbh=:SPBH"));
                q.bind(QStringLiteral("RQ1"), rq1);
                q.bind(QStringLiteral("RQ2"), rq2);
                q.bind(QStringLiteral("SPBH"), products.text(QStringLiteral("spbh")));
                q.open();
                Query u(db);
                u.setSql(QStringLiteral("update spxsph set spsl=:SPSL where spbh=:SPBH"));
                u.bind(QStringLiteral("SPSL"), q.number(QStringLiteral("psl")));
                u.bind(QStringLiteral("SPBH"), products.text(QStringLiteral("spbh")));
                u.execute();
            }
            return false; // leave the ranking as it was
        });
        const double each = t.nsecsElapsed() / 1e6 / qMax(1, products.recordCount());
        const int catalogue = count.integer(QStringLiteral("n"));
        out() << "ranking one sum per product: " << ms(each) << " a product on " << products.recordCount()
              << " products, about " << QString::number(each * catalogue / 1000.0, 'f', 0) << " s for all " << catalogue
              << "\n";
    }
    if (!allUnder) {
        out() << "bench_reports: a figure is over its target\n";
        return 3;
    }
    if (!plansGood) {
        out() << "bench_reports: a statement no longer reads its index\n";
        return 4;
    }
    return 0;
}
