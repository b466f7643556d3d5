#include "core/Books.h"

#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "core/TextUtil.h"

namespace Books {

namespace {

bool failed(const Query& q, QString* error)
{
    *error = q.lastError();
    return false;
}

// On the server a total moves in one statement that reads and writes the row at once: the
// row is locked from then to the commit, so a till posting at READ COMMITTED (which sees the
// other tills' commits as it goes) adds its change to the newest value and never loses
// another's. The server rounds as roundTo() does: the sum turned into a decimal of 15
// significant digits, then rounded half away from zero.
QString serverRounded(const QString& column, const QString& parameter, int decimals)
{
    return QStringLiteral("%1=round(cast(coalesce(%1,0)+:%2 as numeric),%3)").arg(column, parameter).arg(decimals);
}

} // namespace

double stockQuantity(double value)
{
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
    return db.isServer() ? Till::text() : QStringLiteral("01");
}

bool moveStock(DbConnection& db, const QString& spbh, double change, bool* found, QString* error)
{
    Query q(db);
    if (db.isServer()) {
        q.setSql(QStringLiteral("update kucun set %1 where spbh=:SPBH returning sl")
                     .arg(serverRounded(QStringLiteral("sl"), QStringLiteral("CHANGE"), 6)));
        q.bind(QStringLiteral("CHANGE"), change);
        q.bind(QStringLiteral("SPBH"), spbh);
        if (!q.open())
            return failed(q, error);
        *found = q.first();
        return true;
    }
    q.setSql(QStringLiteral("select sl from kucun where spbh=:SPBH"));
    q.bind(QStringLiteral("SPBH"), spbh);
    if (!q.open())
        return failed(q, error);
    *found = q.first();
    if (!*found)
        return true;
    const double stock = q.number(QStringLiteral("sl"));
    q.setSql(QStringLiteral("update kucun set sl=:SL where spbh=:SPBH"));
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
    if (q.rowsAffected() > 0)
        return true;
    q.setSql(QStringLiteral("insert into boxje(syt,je) values(:SYT,:JE)"));
    q.bind(QStringLiteral("SYT"), till(db));
    q.bind(QStringLiteral("JE"), money(amount));
    return q.execute() || failed(q, error);
}

bool moveCashBox(DbConnection& db, double change, QString* error)
{
    if (db.isServer()) {
        Query q(db);
        q.setSql(QStringLiteral("update boxje set %1 where syt=:SYT returning je")
                     .arg(serverRounded(QStringLiteral("je"), QStringLiteral("CHANGE"), 4)));
        q.bind(QStringLiteral("CHANGE"), change);
        q.bind(QStringLiteral("SYT"), till(db));
        if (!q.open())
            return failed(q, error);
        if (q.first())
            return true;
        // A till without a row yet: its box starts with this change.
        return setCashBox(db, change, error);
    }
    double box = 0;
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
    if (db.isServer()) {
        Query q(db);
        q.setSql(QStringLiteral("update hyinfo set %1,%2,%3 where hykh=:HYKH returning ljje,ljjf,yyjf")
                     .arg(serverRounded(QStringLiteral("ljje"), QStringLiteral("LJJE"), 4),
                          serverRounded(QStringLiteral("ljjf"), QStringLiteral("LJJF"), 4),
                          serverRounded(QStringLiteral("yyjf"), QStringLiteral("YYJF"), 4)));
        q.bind(QStringLiteral("LJJE"), change.amount);
        q.bind(QStringLiteral("LJJF"), change.points);
        q.bind(QStringLiteral("YYJF"), change.used);
        q.bind(QStringLiteral("HYKH"), card);
        if (!q.open())
            return failed(q, error);
        if (after) {
            // A card no member holds: the totals it would have had, as on the file.
            after->amount = q.first() ? q.number(QStringLiteral("ljje")) : money(change.amount);
            after->points = q.first() ? q.number(QStringLiteral("ljjf")) : points(change.points);
            after->used = q.first() ? q.number(QStringLiteral("yyjf")) : points(change.used);
        }
        return true;
    }
    MemberTotals now;
    bool found = false;
    if (!memberTotals(db, card, &now, &found, error))
        return false;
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
