#include "schema/Schema.h"

#include "core/DbConnection.h"
#include "core/Passwords.h"

namespace Schema {

namespace {

Column c(const char* name, const char* type)
{
    return {QString::fromLatin1(name), QString::fromLatin1(type)};
}

QList<Column> productCopyColumns()
{
    return {c("spbh", "text(20)"), c("spmc", "text(30)"), c("spxh", "text(20)"),
            c("spgg", "text(20)"), c("splb", "text(20)"), c("spjl", "text(20)")};
}

QList<Column> goodsHeader()
{
    return {c("ID", "auto"),        c("djbh", "text(16)"), c("rq", "text(10)"),   c("sj", "text(8)"),
            c("gysmc", "text(50)"), c("zdy", "text(12)"),  c("zhekou", "double"), c("hjje", "double"),
            c("zkje", "double"),    c("hkje", "double"),   c("qkje", "double")};
}

QList<Column> goodsLine()
{
    return {c("spbh", "text(20)"),  c("spmc", "text(30)"), c("spxh", "text(20)"), c("spgg", "text(20)"),
            c("spjl", "text(20)"),  c("splb", "text(20)"), c("sl", "double"),     c("jinjia", "double"),
            c("jine", "double"),    c("zhekou", "double"), c("djbh", "text(16)"), c("rq", "text(10)"),
            c("beizhu", "text(50)")};
}

QList<Column> salesHeader()
{
    return {c("ID", "auto"),       c("djbh", "text(16)"),  c("hjje", "double"),   c("zhje", "double"),
            c("hjcb", "double"),   c("qkje", "double"),    c("hkje", "double"),   c("gh", "text(2)"),
            c("xm", "text(12)"),   c("rq", "text(10)"),    c("sj", "text(8)"),    c("khbh", "text(3)"),
            c("khmc", "text(10)"), c("ckbh", "text(255)"), c("ckmc", "text(20)"), c("hjsl", "double"),
            c("lkje", "double"),   c("zhaoje", "double"),  c("fkfs", "text(20)"), c("jsbz", "smallint")};
}

QList<Column> salesLine()
{
    QList<Column> cols{c("ID", "auto")};
    cols << productCopyColumns();
    cols << QList<Column>{c("sl", "double"),       c("sale1", "decimal"),   c("zhekou", "double"),
                          c("jine", "double"),     c("zhekouje", "double"), c("rq", "text(10)"),
                          c("beizhu", "text(50)"), c("djbh", "text(16)")};
    return cols;
}

QList<Table> buildTables()
{
    QList<Table> t;
    t << Table{QStringLiteral("splb"), {c("lbbh", "text(2)"), c("lbmc", "text(20)")}};
    t << Table{QStringLiteral("spjl"), {c("jlbh", "text(2)"), c("jlmc", "text(20)")}};
    t << Table{QStringLiteral("gysxx"), {c("gysbh", "text(3)"), c("gysmc", "text(50)")}};
    t << Table{
        QStringLiteral("ckinfo"),
        {c("ID", "auto"), c("ckbh", "text(2)"), c("ckmc", "text(20)"), c("ckdz", "text(30)"), c("fzr", "text(20)")}};

    QList<Column> spinfo = productCopyColumns();
    spinfo << QList<Column>{c("jinjia", "decimal"),    c("sale1", "decimal"),  c("sale2", "decimal"),
                            c("sale3", "decimal"),     c("kucun1", "integer"), c("kucun2", "integer"),
                            c("changjia", "text(30)"), c("pinma", "text(10)"), c("tiaoma", "text(20)"),
                            c("beizhu", "text(50)"),   c("qita", "text(50)"),  c("wbma", "text(10)")};
    t << Table{QStringLiteral("spinfo"), spinfo};

    QList<Column> kucun{c("ID", "auto")};
    kucun << productCopyColumns();
    kucun << QList<Column>{c("jinjia", "double"),   c("sl", "double"),    c("shoujia", "double"), c("jine", "double"),
                           c("beizhu", "text(20)"), c("gys", "text(50)"), c("ckmc", "text(20)")};
    t << Table{QStringLiteral("kucun"), kucun};

    QList<Column> spinfotm = productCopyColumns();
    spinfotm << QList<Column>{c("sale1", "decimal"), c("sale2", "decimal"), c("tiaoma", "text(20)")};
    t << Table{QStringLiteral("spinfotm"), spinfotm};

    t << Table{QStringLiteral("hyinfo"),
               {c("hykh", "text(18)"), c("hyxm", "text(12)"), c("xb", "text(2)"), c("sjhao", "text(11)"),
                c("sfzhao", "text(18)"), c("dz", "text(20)"), c("bz", "text(50)"), c("ljje", "decimal"),
                c("ljjf", "decimal"), c("yyjf", "decimal"), c("zhekou", "decimal")}};
    t << Table{QStringLiteral("jfjs"), {c("js", "smallint")}};
    // yhma held the password as typed before version 6; it stays empty now and the migration
    // adds yhmm with the password's salted hash.
    t << Table{QStringLiteral("userlogin"),
               {c("yhbh", "text(3)"), c("yhmc", "text(20)"), c("yhma", "text(20)"), c("admin", "smallint")}};
    t << Table{QStringLiteral("usermenu"),
               {c("yhbh", "text(3)"), c("m1", "integer"), c("m2", "integer"), c("m3", "integer"), c("m4", "integer"),
                c("m5", "integer"), c("m6", "integer"), c("m7", "integer")}};
    t << Table{QStringLiteral("xtsz"),
               {c("ID", "auto"), c("gsmc", "text(30)"), c("gsdz", "text(50)"), c("gsdh", "text(20)"),
                c("prnt1", "smallint"), c("prnt2", "smallint"), c("qx", "smallint"), c("ku", "smallint"),
                c("jia", "smallint"), c("qt1", "smallint"), c("qt2", "smallint"), c("qt3", "smallint")}};
    t << Table{QStringLiteral("boxje"), {c("je", "double")}};
    t << Table{QStringLiteral("xjls"),
               {c("sj", "datetime"), c("rq", "text(10)"), c("neirong", "text(30)"), c("jiaje", "currency"),
                c("jianje", "currency"), c("ye", "currency"), c("shuoming", "text(30)"), c("czy", "text(12)")}};
    t << Table{QStringLiteral("jine"), {c("rq", "text(10)"), c("jine", "double")}};
    t << Table{QStringLiteral("jine2"), {c("rq", "text(10)"), c("jine", "double")}};

    t << Table{QStringLiteral("jinhuodan"), goodsHeader()};
    t << Table{QStringLiteral("jinhuodanrecord"), goodsLine()};
    t << Table{QStringLiteral("jinhuodanth"), goodsHeader()};
    t << Table{QStringLiteral("jinhuodanrecordth"), goodsLine()};
    t << Table{QStringLiteral("jinhuodanbf"), goodsHeader()};
    t << Table{QStringLiteral("jinhuodanrecordbf"), goodsLine()};

    t << Table{QStringLiteral("xiaoshoud"), salesHeader()};
    t << Table{QStringLiteral("xiaoshoudrecord"), salesLine()};
    t << Table{QStringLiteral("xiaoshoudth"), salesHeader()};
    t << Table{QStringLiteral("xiaoshoudrecordth"), salesLine()};
    t << Table{QStringLiteral("xiaoshoud2"), salesHeader()};
    t << Table{QStringLiteral("xiaoshoudrecord2"), salesLine()};

    QList<Column> spxsph = productCopyColumns();
    spxsph << c("spsl", "double");
    t << Table{QStringLiteral("spxsph"), spxsph};
    t << Table{QStringLiteral("zhlr"),
               {c("sr1", "double"), c("sr2", "double"), c("zc1", "double"), c("zc2", "double"), c("zc3", "double"),
                c("zhlr", "double")}};
    return t;
}

// The sales figures read the sales lines of a range per product and sum the vouchers and
// payments of a range; these indexes hold every column those statements read.
QStringList salesFiguresIndexes()
{
    return {QStringLiteral("create index if not exists ix_xiaoshoudrecord_rq_spbh on xiaoshoudrecord(rq,spbh,sl)"),
            QStringLiteral("create index if not exists ix_xiaoshoud_rq_zhje on xiaoshoud(rq,zhje)"),
            QStringLiteral("create index if not exists ix_xiaoshoudth_rq_zhje on xiaoshoudth(rq,zhje)"),
            QStringLiteral("create index if not exists ix_jine_rq on jine(rq,jine)"),
            QStringLiteral("create index if not exists ix_jine2_rq on jine2(rq,jine)"),
            QStringLiteral("create index if not exists ix_jinhuodanbf_rq_hjje on jinhuodanbf(rq,hjje)")};
}

// The lookups the screens make: products by number, barcode and pinyin code, stock by
// product, members by card and mobile, vouchers by number, by the date inside the number
// and by date, voucher lines by number and by date.
QStringList indexStatements()
{
    QStringList s;
    s << QStringLiteral("create index ix_spinfo_spbh on spinfo(spbh)")
      << QStringLiteral("create index ix_spinfo_tiaoma on spinfo(tiaoma)")
      << QStringLiteral("create index ix_spinfo_pinma on spinfo(pinma)")
      << QStringLiteral("create index ix_kucun_spbh on kucun(spbh)")
      << QStringLiteral("create index ix_hyinfo_hykh on hyinfo(hykh)")
      << QStringLiteral("create index ix_hyinfo_sjhao on hyinfo(sjhao)")
      << QStringLiteral("create index ix_userlogin_yhbh on userlogin(yhbh)")
      << QStringLiteral("create index ix_usermenu_yhbh on usermenu(yhbh)")
      << QStringLiteral("create index ix_splb_lbbh on splb(lbbh)")
      << QStringLiteral("create index ix_spjl_jlbh on spjl(jlbh)")
      << QStringLiteral("create index ix_gysxx_gysbh on gysxx(gysbh)")
      << QStringLiteral("create index ix_ckinfo_ckbh on ckinfo(ckbh)");
    for (const char* h : {"jinhuodan", "jinhuodanth", "jinhuodanbf", "xiaoshoud", "xiaoshoudth"}) {
        const QString t = QString::fromLatin1(h);
        s << QStringLiteral("create index ix_%1_djbh on %1(djbh)").arg(t)
          << QStringLiteral("create index ix_%1_day on %1(substr(djbh,5,8))").arg(t)
          << QStringLiteral("create index ix_%1_rq on %1(rq)").arg(t);
    }
    for (const char* l :
         {"jinhuodanrecord", "jinhuodanrecordth", "jinhuodanrecordbf", "xiaoshoudrecord", "xiaoshoudrecordth"}) {
        const QString t = QString::fromLatin1(l);
        s << QStringLiteral("create index ix_%1_djbh on %1(djbh)").arg(t)
          << QStringLiteral("create index ix_%1_rq on %1(rq)").arg(t);
    }
    s << QStringLiteral("create index ix_xjls_rq on xjls(rq)");
    return s;
}

QString columnDefinition(const Column& col);

// Whether `table` has `column`, asked in a way every engine answers alike.
bool hasColumn(DbConnection& db, const QString& table, const QString& column, QString* error)
{
    Query q(db);
    if (db.isServer()) {
        // Asked of the catalogue: a kept statement over the table itself would not survive the
        // table's next added column on the server.
        q.setSql(QStringLiteral("select count(*) as n from information_schema.columns where "
                                "table_schema = current_schema() and table_name = :T and column_name = :C"));
        q.bind(QStringLiteral("T"), table.toLower());
        q.bind(QStringLiteral("C"), column.toLower());
        if (!q.open())
            return *error = q.lastError(), false;
        return q.integer(QStringLiteral("n")) > 0;
    }
    q.setSql(QStringLiteral("select * from %1 where 1=0").arg(table));
    if (!q.open()) {
        *error = q.lastError();
        return false;
    }
    return q.hasColumn(column);
}

// Adds a column unless a run of this step over a file put back to an older version left it there.
bool addColumn(DbConnection& db, const QString& table, const Column& column, QString* error)
{
    QString failure;
    if (hasColumn(db, table, column.name, &failure))
        return true;
    if (!failure.isEmpty())
        return *error = failure, false;
    if (db.exec(QStringLiteral("alter table %1 add column %2").arg(table, columnDefinition(column))))
        return true;
    *error = db.lastError();
    return false;
}

// Version 6: passwords are kept as salted slow hashes in userlogin.yhmm and no longer as typed
// in yhma (which is emptied); and a change of the cash box names who allowed it (boxjl.pzr).
bool hashPasswords(DbConnection& db, QString* error)
{
    if (!addColumn(db, QStringLiteral("userlogin"), c("yhmm", "text(100)"), error) ||
        !addColumn(db, QStringLiteral("boxjl"), c("pzr", "text(20)"), error))
        return false;
    Query users(db);
    users.setSql(QStringLiteral("select yhbh,yhma from userlogin where yhmm is null"));
    if (!users.open())
        return *error = users.lastError(), false;
    Query w(db);
    for (int row = 0; row < users.recordCount(); ++row) {
        // An empty password stays one: the user still logs in with nothing typed.
        const QString password = users.text(row, QStringLiteral("yhma"));
        w.setSql(QStringLiteral("update userlogin set yhmm=:YHMM,yhma=null where yhbh=:YHBH and yhmm is null"));
        w.bind(QStringLiteral("YHMM"), Passwords::hash(password));
        w.bind(QStringLiteral("YHBH"), users.text(row, QStringLiteral("yhbh")));
        if (!w.execute())
            return *error = w.lastError(), false;
    }
    return true;
}

// Version 5: the layout of the shop's scale codes beside the other settings: the flag ("2" any
// 2x, or one pair such as "22"), the digits of the product number (5 or 6) and what the value is
// (0 the amount in fen, 1 the weight in grams). Run again, the owner's layout stays.
bool addScaleLayout(DbConnection& db, QString* error)
{
    const QString settings = QStringLiteral("xtsz");
    if (!addColumn(db, settings, c("czbz", "text(2)"), error) ||
        !addColumn(db, settings, c("czws", "smallint"), error) ||
        !addColumn(db, settings, c("czlx", "smallint"), error))
        return false;
    if (db.exec(QStringLiteral("update xtsz set czbz='2',czws=5,czlx=0 where czbz is null")))
        return true;
    *error = db.lastError();
    return false;
}

// Version 9: the sales lines' quantities, amounts and number of lines per day and product (xsrhz)
// and their quantities per month and product (xsyhz), kept by the database itself whenever a
// line is written, changed or deleted, in the same transaction, so the figures of a year read a
// few hundred thousand totals instead of millions of lines. Lines without a date or a product
// number never count in a figure and are left out; a month holds the lines dated yyyy-mm-dd.
//
// Each row is one product's day or month, so tills selling different products never write the
// same row (the product's stock row is already written by every sale of it), and every change
// is one statement that adds to the row where it stands (insert … on conflict do update, or
// update … set sl=sl-…): two tills adding to one row at once both count, with the server's
// serialisable transactions and with row locks alike. A row that no line counts in any more
// goes. The tables are their own covering index: the figures read them without a second look-up.
bool addSalesTotals(DbConnection& db, QString* error)
{
    const bool server = db.isServer();
    QStringList s;
    // Run again over a file put back to an older version, the totals are made afresh.
    if (server) {
        s << QStringLiteral("drop trigger if exists tr_xiaoshoudrecord_totals on xiaoshoudrecord")
          << QStringLiteral("drop trigger if exists tr_xiaoshoudrecord_totals_change on xiaoshoudrecord");
    } else {
        for (const char* t : {"add", "take", "change"})
            s << QStringLiteral("drop trigger if exists tr_xiaoshoudrecord_%1").arg(QLatin1String(t));
    }
    s << QStringLiteral("drop table if exists xsrhz") << QStringLiteral("drop table if exists xsyhz");
    // The server keeps the figures' columns in the key's index (include); SQLite stores the
    // rows in the key's order (without rowid). The ranking adds up a range of months and days
    // for every product: the server hashes all of them at once and reads the months by date,
    // SQLite looks each product's months and days up by its number (see SalesFigures::ranking).
    const QString dayKey = server ? QStringLiteral("primary key(rq,spbh) include(sl,jine,xsje,hs))")
                                  : QStringLiteral("primary key(rq,spbh)) strict, without rowid");
    const QString monthKey = server ? QStringLiteral("primary key(yf,spbh) include(sl,hs))")
                                    : QStringLiteral("primary key(spbh,yf)) strict, without rowid");
    s << QStringLiteral("create table xsrhz (rq TEXT not null, spbh TEXT not null, sl REAL not null, jine REAL not "
                        "null, xsje REAL not null, hs INTEGER not null, ") +
             dayKey
      << QStringLiteral("create table xsyhz (yf TEXT not null, spbh TEXT not null, sl REAL not null, hs INTEGER not "
                        "null, ") +
             monthKey
      << QStringLiteral("insert into xsrhz(rq,spbh,sl,jine,xsje,hs) select rq,spbh,sum(coalesce(sl,0)),"
                        "sum(coalesce(jine,0)),sum(coalesce(sale1,0)*coalesce(sl,0)),count(*) from xiaoshoudrecord "
                        "where rq is not null and spbh is not null group by rq,spbh")
      << QStringLiteral("insert into xsyhz(yf,spbh,sl,hs) select substr(rq,1,7),spbh,sum(coalesce(sl,0)),count(*) "
                        "from xiaoshoudrecord where length(rq)=10 and spbh is not null group by substr(rq,1,7),spbh")
      // The profit figures look up each product's purchase price by its number.
      << QStringLiteral("create index if not exists ix_spinfo_spbh_jinjia on spinfo(spbh,jinjia)");

    // What a line takes away (old) and adds (new), in each engine's words.
    const QString take = QStringLiteral(
        "update xsrhz set sl=sl-coalesce(old.sl,0),jine=jine-coalesce(old.jine,0),"
        "xsje=xsje-coalesce(old.sale1,0)*coalesce(old.sl,0),hs=hs-1 where rq=old.rq and spbh=old.spbh;"
        "delete from xsrhz where rq=old.rq and spbh=old.spbh and hs<=0;"
        "update xsyhz set sl=sl-coalesce(old.sl,0),hs=hs-1 where yf=substr(old.rq,1,7) and spbh=old.spbh "
        "and length(old.rq)=10;"
        "delete from xsyhz where yf=substr(old.rq,1,7) and spbh=old.spbh and length(old.rq)=10 and hs<=0;");
    // The server names the row being added to by the table's alias.
    const QString t = server ? QStringLiteral("t.") : QString();
    const QString as = server ? QStringLiteral(" as t") : QString();
    const QString add =
        QStringLiteral(
            "insert into xsrhz%2(rq,spbh,sl,jine,xsje,hs) select "
            "new.rq,new.spbh,coalesce(new.sl,0),coalesce(new.jine,0),"
            "coalesce(new.sale1,0)*coalesce(new.sl,0),1 where new.rq is not null and new.spbh is not null "
            "on conflict(rq,spbh) do update set "
            "sl=%1sl+excluded.sl,jine=%1jine+excluded.jine,xsje=%1xsje+excluded.xsje,"
            "hs=%1hs+1;"
            "insert into xsyhz%2(yf,spbh,sl,hs) select substr(new.rq,1,7),new.spbh,coalesce(new.sl,0),1 "
            "where length(new.rq)=10 and new.spbh is not null on conflict(spbh,yf) do update set sl=%1sl+excluded.sl,"
            "hs=%1hs+1;")
            .arg(t, as);
    // A change that leaves the counted columns as they were (the checkout's own columns) does
    // not touch the totals.
    const QString changed = QStringLiteral("old.rq is distinct from new.rq or old.spbh is distinct from new.spbh or "
                                           "old.sl is distinct from new.sl or old.jine is distinct from new.jine or "
                                           "old.sale1 is distinct from new.sale1");
    const QString counted = QStringLiteral("rq,spbh,sl,jine,sale1");
    if (server) {
        // The figures round their sums to six decimals as SQLite does, on double precision.
        s << QStringLiteral(
                 "create or replace function round(double precision, integer) returns double precision "
                 "language sql immutable as 'select cast(round(cast($1 as numeric), $2) as double precision)'")
          << QStringLiteral("create or replace function pos_sales_totals() returns trigger language plpgsql as $$\n"
                            "begin\n"
                            "  if tg_op <> 'INSERT' then %1 end if;\n"
                            "  if tg_op <> 'DELETE' then %2 end if;\n"
                            "  return null;\n"
                            "end $$")
                 .arg(take, add)
          << QStringLiteral("create trigger tr_xiaoshoudrecord_totals after insert or delete on xiaoshoudrecord for "
                            "each row execute function pos_sales_totals()")
          << QStringLiteral("create trigger tr_xiaoshoudrecord_totals_change after update of %1 on xiaoshoudrecord "
                            "for each row when (%2) execute function pos_sales_totals()")
                 .arg(counted, changed);
    } else {
        QString sqliteChanged = changed;
        sqliteChanged.replace(QStringLiteral("is distinct from"), QStringLiteral("is not"));
        s << QStringLiteral("create trigger tr_xiaoshoudrecord_add after insert on xiaoshoudrecord begin %1 end")
                 .arg(add)
          << QStringLiteral("create trigger tr_xiaoshoudrecord_take after delete on xiaoshoudrecord begin %1 end")
                 .arg(take)
          << QStringLiteral("create trigger tr_xiaoshoudrecord_change after update of %1 on xiaoshoudrecord when %2 "
                            "begin %3 %4 end")
                 .arg(counted, sqliteChanged, take, add);
    }
    if (!server)
        s << QStringLiteral("create index ix_xsrhz_spbh on xsrhz(spbh,rq,sl)");
    for (const QString& statement : s) {
        if (!db.exec(statement))
            return *error = db.lastError(), false;
    }
    return true;
}

// One numbered migration: statements, and where SQL cannot say it, a step of code run after
// them in the same transaction.
struct Migration {
    using Code = bool (*)(DbConnection& db, QString* error);
    Migration(std::initializer_list<QString> statements) : sql(statements) {}
    Migration(const QStringList& statements, Code step = nullptr) : sql(statements), code(step) {}
    QStringList sql;
    Code code = nullptr;
};

// Version 8: a cash box per till. Each till's sales, refunds, handover and adjustment move its
// own row of boxje; the box the file held so far is till 01's, as is every record of a change.
bool cashBoxPerTill(DbConnection& db, QString* error)
{
    if (!addColumn(db, QStringLiteral("boxje"), c("syt", "text(2)"), error) ||
        !addColumn(db, QStringLiteral("boxjl"), c("syt", "text(2)"), error))
        return false;
    for (const char* sql :
         {"update boxje set syt='01' where syt is null", "update boxjl set syt='01' where syt is null",
          "create index if not exists ix_boxje_syt on boxje(syt)"}) {
        if (!db.exec(QString::fromLatin1(sql)))
            return *error = db.lastError(), false;
    }
    return true;
}

QStringList uniqueVoucherNumbers()
{
    QStringList s;
    for (const char* h : {"jinhuodan", "jinhuodanth", "jinhuodanbf", "xiaoshoud", "xiaoshoudth"})
        s << QStringLiteral("create unique index if not exists ux_%1_djbh on %1(djbh)").arg(QString::fromLatin1(h));
    return s;
}

// Numbered migrations: entry i raises the file from version i + 1 to i + 2. A release that
// changes the schema appends its statements here and never edits an entry already shipped.
// A new file is created at version 1 and brought up through the same list.
const QList<Migration>& migrations()
{
    static const QList<Migration> list{
        // Version 2: product numbers, barcodes, member cards and mobile numbers are found
        // whatever the letter case typed or scanned ("where spbh=:SPBH collate nocase"), and
        // these indexes keep those lookups indexed.
        {
            QStringLiteral("create index if not exists ix_spinfo_spbh_nocase on spinfo(spbh collate nocase)"),
            QStringLiteral("create index if not exists ix_spinfo_tiaoma_nocase on spinfo(tiaoma collate nocase)"),
            QStringLiteral("create index if not exists ix_hyinfo_hykh_nocase on hyinfo(hykh collate nocase)"),
            QStringLiteral("create index if not exists ix_hyinfo_sjhao_nocase on hyinfo(sjhao collate nocase)"),
        },
        salesFiguresIndexes(), // version 3
        // Version 4: every stock count is kept (product, the quantity it replaced, the counted
        // quantity, who, when), and so is every change of the cash box that is not a sale or a
        // refund (handover, adjustment: when, who, old and new amount, the reason).
        // Like every entry, it may run again over a file put back to an older version.
        {createStatement({QStringLiteral("pdjl"),
                          {c("ID", "auto"), c("spbh", "text(20)"), c("spmc", "text(30)"), c("yssl", "double"),
                           c("pdsl", "double"), c("czy", "text(12)"), c("rq", "text(10)"), c("sj", "datetime")}})
             .replace(QStringLiteral("create table "), QStringLiteral("create table if not exists ")),
         QStringLiteral("create index if not exists ix_pdjl_spbh on pdjl(spbh,ID)"),
         createStatement({QStringLiteral("boxjl"),
                          {c("ID", "auto"), c("sj", "datetime"), c("rq", "text(10)"), c("czy", "text(12)"),
                           c("lx", "text(10)"), c("yje", "currency"), c("xje", "currency"), c("yy", "text(50)")}})
             .replace(QStringLiteral("create table "), QStringLiteral("create table if not exists "))},
        // Version 5: the layout of the shop's scale codes beside the other settings (see
        // addScaleLayout).
        Migration(QStringList{}, &addScaleLayout),
        // Version 6: hashed passwords and the cash box's approver (see hashPasswords).
        Migration(QStringList{}, &hashPasswords),
        // Version 7: a voucher number belongs to one voucher. Every till draws its own numbers,
        // and this is the last guard when two draws meet anyway (the later one draws again).
        uniqueVoucherNumbers(),
        Migration(QStringList{}, &cashBoxPerTill), // version 8
        // Version 9: sales totals per day and per month (see addSalesTotals).
        Migration(QStringList{}, &addSalesTotals),
    };
    return list;
}

// A migration's statements and its code step.
bool apply(DbConnection& db, const Migration& m, QString* error)
{
    for (const QString& s : m.sql) {
        if (!db.exec(s))
            return false;
    }
    return !m.code || m.code(db, error);
}

QString columnDefinition(const Column& col)
{
    const QString& t = col.type;
    const QString& n = col.name;
    if (t == QLatin1String("auto"))
        return n + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    if (t.startsWith(QLatin1String("text("))) {
        const QString len = t.mid(5, t.size() - 6);
        QString def = QStringLiteral("%1 TEXT CHECK(length(%1) <= %2)").arg(n, len);
        if (n == QLatin1String("pinma"))
            def = QStringLiteral("%1 TEXT COLLATE NOCASE CHECK(length(%1) <= %2)").arg(n, len);
        return def;
    }
    if (t == QLatin1String("text") || t == QLatin1String("datetime"))
        return n + QStringLiteral(" TEXT");
    if (t == QLatin1String("integer"))
        return QStringLiteral("%1 INTEGER CHECK(%1 BETWEEN -2147483648 AND 2147483647)").arg(n);
    if (t == QLatin1String("smallint"))
        return QStringLiteral("%1 INTEGER CHECK(%1 BETWEEN -32768 AND 32767)").arg(n);
    // double, decimal and currency: the program rounds prices to the cent and currency to
    // four decimals when it writes them.
    return n + QStringLiteral(" REAL");
}

} // namespace

const QList<Table>& tables()
{
    static const QList<Table> list = buildTables();
    return list;
}

QStringList tableNames()
{
    QStringList names;
    for (const Table& t : tables())
        names << t.name;
    return names;
}

QString createStatement(const Table& table)
{
    QStringList defs;
    for (const Column& col : table.columns)
        defs << columnDefinition(col);
    return QStringLiteral("create table %1 (\n    %2\n) strict").arg(table.name, defs.join(QStringLiteral(",\n    ")));
}

int currentVersion()
{
    return 1 + int(migrations().size());
}

namespace {

// The schema version lives in the file's header on SQLite (user_version) and in the one-row
// table pos_version on the server.
const QString kVersionTable = QStringLiteral("pos_version");

bool writeVersion(DbConnection& db, int version)
{
    if (db.isServer())
        return db.exec(QStringLiteral("update %1 set version = %2").arg(kVersionTable).arg(version));
    return db.exec(QStringLiteral("pragma user_version = %1").arg(version));
}

// What the server needs before the tables: the case-insensitive comparison SQLite calls nocase
// (the schema's lookups say "collate nocase"), and the version table with its one row.
bool prepareEngine(DbConnection& db)
{
    if (!db.isServer())
        return true;
    return db.exec(QStringLiteral("create collation if not exists nocase "
                                  "(provider = icu, locale = 'und-u-ks-level2', deterministic = false)")) &&
           db.exec(QStringLiteral("create table %1 (version integer not null)").arg(kVersionTable)) &&
           db.exec(QStringLiteral("insert into %1(version) values(0)").arg(kVersionTable));
}

} // namespace

int fileVersion(DbConnection& db)
{
    Query q(db);
    if (db.isServer()) {
        // Asked without touching a table that may be missing: a failed statement would spoil
        // the transaction around it.
        q.setSql(QStringLiteral("select count(*) as n from information_schema.tables "
                                "where table_schema = current_schema() and table_name = :T"));
        q.bind(QStringLiteral("T"), kVersionTable);
        if (!q.open() || q.integer(QStringLiteral("n")) == 0)
            return -1;
        q.setSql(QStringLiteral("select version from %1").arg(kVersionTable));
        if (!q.open() || q.isEmpty())
            return -1;
        return q.integer(QStringLiteral("version"));
    }
    q.setSql(QStringLiteral("pragma user_version"));
    if (!q.open() || q.isEmpty())
        return -1;
    return q.integer(QStringLiteral("user_version"));
}

bool create(DbConnection& db, QString* error)
{
    QString failure;
    const bool ok = db.transaction([&] {
        if (!prepareEngine(db))
            return false;
        for (const Table& t : tables()) {
            if (!db.exec(createStatement(t)))
                return false;
        }
        for (const QString& s : indexStatements()) {
            if (!db.exec(s))
                return false;
        }
        for (const Migration& m : migrations()) {
            if (!apply(db, m, &failure))
                return false;
        }
        return writeVersion(db, currentVersion());
    });
    if (!ok && error)
        *error = failure.isEmpty() ? db.lastError() : failure;
    return ok;
}

bool migrate(DbConnection& db, QString* error)
{
    int version = fileVersion(db);
    if (version < 1) {
        if (error)
            *error = (db.isServer() ? QStringLiteral("数据库不是本系统的数据库：%1")
                                    : QStringLiteral("数据库文件不是本系统的数据库：%1"))
                         .arg(db.target().description());
        return false;
    }
    if (version > currentVersion()) {
        if (error)
            *error = QStringLiteral("数据库文件的版本（%1）比本程序新（%2），请使用新版本的程序")
                         .arg(version)
                         .arg(currentVersion());
        return false;
    }
    while (version < currentVersion()) {
        const Migration& step = migrations().at(version - 1);
        QString failure;
        const bool ok = db.transaction([&] {
            if (!apply(db, step, &failure))
                return false;
            return writeVersion(db, version + 1);
        });
        if (!ok) {
            if (error)
                *error = QStringLiteral("数据库升级到版本 %1 失败：%2")
                             .arg(version + 1)
                             .arg(failure.isEmpty() ? db.lastError() : failure);
            return false;
        }
        ++version;
    }
    return true;
}

} // namespace Schema
