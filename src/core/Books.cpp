/*
 * Implements the Books functions: each reads the current row through a Query, computes the new
 * value with the matching rounding helper and writes it back, putting the query's error into
 * `error` on failure. moveCashBox and moveMember build on the read functions cashBox and
 * memberTotals. till() picks the cash box row for both reading and writing.
 */
#include "core/Books.h"

#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "core/TextUtil.h"

namespace Books {

namespace {

// Always returns false, so it can end an `execute() || failed(q, error)` chain after recording the
// error.
bool failed(const Query& q, QString* error)
{
    *error = q.lastError();
    return false;
}

} // namespace

double stockQuantity(double value)
{
    // Example: 1.23456789 becomes 1.234568.
    return TextUtil::roundTo(value, 6);
}

double money(double value)
{
    return TextUtil::roundTo(value, 4);
}

double points(double value)
{
    return TextUtil::roundTo(value, 4);
}

QString till(const DbConnection& db)
{
    // The file edition always uses "01"; on a server the till's own number is used, padded to two
    // digits.
    return db.isServer() ? Till::text() : QStringLiteral("01");
}

bool moveStock(DbConnection& db, const QString& spbh, double change, bool* found, QString* error)
{
    Query q(db);
    q.setSql(QStringLiteral("select sl from kucun where spbh=:SPBH"));
    q.bind(QStringLiteral("SPBH"), spbh);
    if (!q.open())
        return failed(q, error);
    *found = q.first();
    // Without a stock row, `found` is false and the function still returns true, since this is not
    // an error.
    if (!*found)
        return true;
    const double stock = q.number(QStringLiteral("sl"));
    q.setSql(QStringLiteral("update kucun set sl=:SL where spbh=:SPBH"));
    // Example: stock 2.5 with change -0.75 writes 1.75, rounded to six decimals.
    q.bind(QStringLiteral("SL"), stockQuantity(stock + change));
    q.bind(QStringLiteral("SPBH"), spbh);
    return q.execute() || failed(q, error);
}

bool countStock(DbConnection& db, const QString& spbh, double counted, double value, QVariant* before, QString* error)
{
    Query q(db);
    q.setSql(QStringLiteral("select sl from kucun where spbh=:SPBH"));
    q.bind(QStringLiteral("SPBH"), spbh);
    if (!q.open())
        return failed(q, error);
    const QVariant old = q.value(QStringLiteral("sl"));
    *before = old.isNull() ? QVariant() : QVariant(Query::variantNumber(old));
    q.setSql(QStringLiteral("update kucun set sl=:SL,jine=:JINE where spbh=:SPBH"));
    q.bind(QStringLiteral("SL"), stockQuantity(counted));
    // The value is bound as given; only the quantity is rounded here.
    q.bind(QStringLiteral("JINE"), value);
    q.bind(QStringLiteral("SPBH"), spbh);
    return q.execute() || failed(q, error);
}

bool cashBox(DbConnection& db, double* amount, QString* error)
{
    Query q(db);
    q.setSql(QStringLiteral("select je from boxje where syt=:SYT"));
    q.bind(QStringLiteral("SYT"), till(db));
    if (!q.open())
        return failed(q, error);
    *amount = q.number(QStringLiteral("je"));
    return true;
}

bool setCashBox(DbConnection& db, double amount, QString* error)
{
    Query q(db);
    q.setSql(QStringLiteral("update boxje set je=:JE where syt=:SYT"));
    q.bind(QStringLiteral("JE"), money(amount));
    q.bind(QStringLiteral("SYT"), till(db));
    if (!q.execute())
        return failed(q, error);
    // Zero rows updated means this till has no row yet, so one is inserted with the same amount.
    if (q.rowsAffected() > 0)
        return true;
    q.setSql(QStringLiteral("insert into boxje(syt,je) values(:SYT,:JE)"));
    q.bind(QStringLiteral("SYT"), till(db));
    q.bind(QStringLiteral("JE"), money(amount));
    return q.execute() || failed(q, error);
}

bool moveCashBox(DbConnection& db, double change, QString* error)
{
    double box = 0;
    // If the read fails, setCashBox is not called. Example: box 100 and change -30.5 writes 69.5.
    return cashBox(db, &box, error) && setCashBox(db, box + change, error);
}

bool memberTotals(DbConnection& db, const QString& card, MemberTotals* totals, bool* found, QString* error)
{
    Query q(db);
    q.setSql(QStringLiteral("select ljje,ljjf,yyjf from hyinfo where hykh=:HYKH"));
    q.bind(QStringLiteral("HYKH"), card);
    if (!q.open())
        return failed(q, error);
    *found = q.first();
    totals->amount = q.number(QStringLiteral("ljje"));
    totals->points = q.number(QStringLiteral("ljjf"));
    totals->used = q.number(QStringLiteral("yyjf"));
    return true;
}

bool moveMember(DbConnection& db, const QString& card, const MemberTotals& change, QString* error, MemberTotals* after)
{
    MemberTotals now;
    bool found = false;
    if (!memberTotals(db, card, &now, &found, error))
        return false;
    // Totals are computed even for an unknown card, so `after` still receives them; only the write
    // is skipped.
    now.amount = money(now.amount + change.amount);
    now.points = points(now.points + change.points);
    now.used = points(now.used + change.used);
    if (after)
        *after = now;
    if (!found)
        return true;
    Query q(db);
    q.setSql(QStringLiteral("update hyinfo set ljje=:LJJE,ljjf=:LJJF,yyjf=:YYJF where hykh=:HYKH"));
    q.bind(QStringLiteral("LJJE"), now.amount);
    q.bind(QStringLiteral("LJJF"), now.points);
    q.bind(QStringLiteral("YYJF"), now.used);
    q.bind(QStringLiteral("HYKH"), card);
    return q.execute() || failed(q, error);
}

} // namespace Books
