#include "core/VoucherNumber.h"

#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"

namespace VoucherNumber {

namespace {

// The kind letters and this till's two digits: till 02 draws "XS02…".
Kind kind(const char* letters, const char* table)
{
    return {QString::fromLatin1(letters) + Till::text(), QString::fromLatin1(table)};
}

} // namespace

Kind sale()
{
    return kind("XS", "xiaoshoud");
}

Kind salesReturn()
{
    return kind("XT", "xiaoshoudth");
}

Kind stockIn()
{
    return kind("RK", "jinhuodan");
}

Kind supplierReturn()
{
    return kind("TH", "jinhuodanth");
}

Kind scrap()
{
    return kind("BF", "jinhuodanbf");
}

Kind kindOf(const QString& prefix)
{
    // Any till's numbers: the letters name the kind, the digits the till.
    for (const Kind& k : {sale(), salesReturn(), stockIn(), supplierReturn(), scrap()}) {
        if (prefix.size() == 4 && k.prefix.left(2) == prefix.left(2) && prefix.at(2).isDigit() &&
            prefix.at(3).isDigit())
            return {prefix, k.headerTable};
    }
    return {};
}

QString datePart(const QString& dateText)
{
    return dateText.mid(0, 4) + dateText.mid(5, 2) + dateText.mid(8, 2);
}

QString sequenceText(int n)
{
    if (n < 1 || n > 9999)
        return QString();
    return QString::number(n).rightJustified(4, QLatin1Char('0'));
}

namespace {

// The sequence after the one in characters 13–16 of `last`, or an error.
Result following(const Kind& kind, const QString& date8, const QString& last)
{
    const QString seq = last.mid(12, 4);
    bool digits = seq.size() == 4;
    for (QChar c : seq)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits)
        return {QString(), QStringLiteral("单据编号“%1”的末四位不是数字，无法生成新的单据编号").arg(last)};
    const int n = seq.toInt() + 1;
    if (n > 9999)
        return {QString(), QStringLiteral("今天的单据已达9999张，不能再开新单据")};
    return {kind.prefix + date8 + sequenceText(n), QString()};
}

// A number some header has already (drawn by another screen that saved first, or a header
// inserted later with a smaller number) is drawn again: the next one that no header holds. The
// unique index on every header's number is the last guard behind this.
Result unused(DbConnection& db, const Kind& kind, Result r)
{
    Query q(db);
    for (int tries = 0; r.ok() && tries < 9999; ++tries) {
        q.setSql(QStringLiteral("select count(*) as n from %1 where djbh=:DJBH").arg(kind.headerTable));
        q.bind(QStringLiteral("DJBH"), r.number);
        if (!q.open())
            return {QString(), q.lastError()};
        if (q.integer(QStringLiteral("n")) == 0)
            return r;
        r = following(kind, r.number.mid(4, 8), r.number);
    }
    return r;
}

} // namespace

Result qdjh(DbConnection& db, const Kind& kind, const QString& dateText)
{
    const QString date8 = datePart(dateText);
    Query q(db);
    q.close();
    q.clear();
    // This till's header inserted last of that day; ID follows the order of insertion. Every
    // till counts its own numbers.
    q.add(QStringLiteral("select * from %1 where mid(djbh,5,8)=:DJBH and mid(djbh,1,4)=:QZ order by ID")
              .arg(kind.headerTable));
    q.bind(QStringLiteral("DJBH"), date8);
    q.bind(QStringLiteral("QZ"), kind.prefix);
    if (!q.open())
        return {QString(), q.lastError()};
    if (q.recordCount() == 0)
        return unused(db, kind, {kind.prefix + date8 + sequenceText(1), QString()});
    q.last();
    return unused(db, kind, following(kind, date8, q.text(QStringLiteral("djbh"))));
}

Result nextAfterPosting(DbConnection& db, const Kind& kind, const QString& dateText)
{
    const QString date8 = datePart(dateText);
    Query q(db);
    q.close();
    q.clear();
    q.add(QStringLiteral("select max(djbh) as djbh from %1 where rq=:RQ and mid(djbh,1,4)=:QZ").arg(kind.headerTable));
    q.bind(QStringLiteral("RQ"), dateText);
    q.bind(QStringLiteral("QZ"), kind.prefix);
    if (!q.open())
        return {QString(), q.lastError()};
    const QString last = q.text(QStringLiteral("djbh"));
    if (last.isEmpty())
        return unused(db, kind, {kind.prefix + date8 + sequenceText(1), QString()});
    return unused(db, kind, following(kind, date8, last));
}

} // namespace VoucherNumber
