/*
 * Carries out the user administration for the list, add, edit and rights dialogs on the userlogin
 * and usermenu tables. Checks run first and report through Ui. Each write then happens in one
 * transaction, and its error is either shown or handed back through `error`. The system
 * maintenance right (usermenu column m7) is guarded by keepsAnAdministrator, which both remove and
 * saveRights call before writing, so that a last holder cannot lose it. rights() builds the seven
 * right items once; loadRights and saveRights read and write usermenu through it, one column per
 * right.
 */
#include "admin/Users.h"

#include "core/DbConnection.h"
#include "core/LoginUser.h"
#include "core/Passwords.h"
#include "core/Ui.h"

namespace Users {

namespace {

// Names the same column as the last entry of rights() (i=6 gives m7), so the two must change
// together.
const QString kSystemRight = QStringLiteral("m7"); // 系统维护
constexpr int kNameLength = 20;
constexpr int kPasswordLength = 20;

// Also true for an empty string, so an empty number is refused only by the three-digit check in
// checkNew.
bool onlyDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Name and password fit their columns; the message names the field.
bool checkLengths(Ui& ui, const User& user)
{
    // Sizes count QChar units, so a name of 20 Chinese characters passes and one of 21 is refused.
    if (user.name.size() > kNameLength) {
        ui.showMessage(QStringLiteral("用户名称“%1”超过%2个字，请重新输入").arg(user.name).arg(kNameLength));
        return false;
    }
    if (user.password.size() > kPasswordLength) {
        ui.showMessage(QStringLiteral("用户密码超过%1个字，请重新输入").arg(kPasswordLength));
        return false;
    }
    return true;
}

// Drops the two-character code, so "G1系统维护" gives "系统维护".
QString rightName(const Right& r)
{
    return r.item.mid(2);
}

// How many users other than `except` hold the 系统维护 right; -1 when it cannot be read.
int otherSystemUsers(DbConnection& db, const QString& except, QString* error)
{
    Query q(db);
    // count(distinct) counts each other user once even with several usermenu rows, and the join
    // counts only users that still have a userlogin row.
    q.add(QStringLiteral("select count(distinct userlogin.yhbh) as n from userlogin, usermenu"));
    q.add(QStringLiteral(" where userlogin.yhbh=usermenu.yhbh and usermenu.%1<>0 and userlogin.yhbh<>:YHBH")
              .arg(kSystemRight));
    q.bind(QStringLiteral("YHBH"), except);
    if (!q.open()) {
        *error = q.lastError();
        return -1;
    }
    return q.integer(QStringLiteral("n"));
}

// Whether the user holds the 系统维护 right; false on a read error (with `error` set).
bool holdsSystemRight(DbConnection& db, const QString& number, QString* error)
{
    Query q(db);
    q.setSql(QStringLiteral("select count(*) as n from usermenu where yhbh=:YHBH and %1<>0").arg(kSystemRight));
    q.bind(QStringLiteral("YHBH"), number);
    if (!q.open()) {
        *error = q.lastError();
        return false;
    }
    return q.integer(QStringLiteral("n")) > 0;
}

// Refuses taking the 系统维护 right from its last holder: nobody could manage the shop afterwards.
// True when the change may go ahead.
bool keepsAnAdministrator(DbConnection& db, Ui& ui, const QString& number, const QString& refusal, bool* failed)
{
    QString error;
    const bool holds = holdsSystemRight(db, number, &error);
    // When the user does not hold the right or the first read failed, the second query is skipped
    // and others is set to 1, so the refusal below cannot fire.
    const int others = error.isEmpty() && holds ? otherSystemUsers(db, number, &error) : 1;
    // A read error wins over the refusal, and `failed` lets the caller report Failed rather than
    // Refused.
    if (!error.isEmpty()) {
        ui.showError(error);
        *failed = true;
        return false;
    }
    // Example: the user holds m7 and no other user does, so others is 0 and the change is refused
    // with the caller's message.
    if (holds && others == 0) {
        ui.showMessage(refusal);
        return false;
    }
    return true;
}

} // namespace

QString maskedPassword()
{
    return QStringLiteral("******");
}

bool checkNew(DbConnection& db, Ui& ui, const User& user, QString* focus)
{
    *focus = QStringLiteral("yhbh");
    // Focus stays on yhbh for every check up to the three-digit one and moves to yhmc only after
    // they pass.
    if (!onlyDigits(user.number)) {
        ui.showMessage(QStringLiteral("编码不是数字请重新输入"));
        return false;
    }
    Query q(db);
    q.setSql(QStringLiteral("select * from userlogin where yhbh=:YHBH"));
    q.bind(QStringLiteral("YHBH"), user.number);
    if (!q.open()) {
        ui.showError(q.lastError());
        return false;
    }
    // The duplicate check comes before the length check, so a number already in use reports 编号重复
    // even when it also has the wrong length.
    if (!q.isEmpty()) {
        ui.showMessage(QStringLiteral("编号重复，请重新输入"));
        return false;
    }
    // Example: "12" and "0123" pass onlyDigits but are refused here.
    if (user.number.size() != 3) {
        ui.showMessage(QStringLiteral("格式错误或数据不完整，请重新输入"));
        return false;
    }
    *focus = QStringLiteral("yhmc");
    if (user.name.isEmpty()) {
        ui.showMessage(QStringLiteral("用户名称不能为空，请重新输入"));
        return false;
    }
    if (!checkLengths(ui, user)) {
        // checkLengths tests the name first, so a name within its length means the password was
        // too long, and focus goes to yhma.
        if (user.name.size() <= kNameLength)
            *focus = QStringLiteral("yhma");
        return false;
    }
    // An empty focus tells the caller there is no entry to go to.
    focus->clear();
    return true;
}

bool insert(DbConnection& db, const User& user, QString* error)
{
    // Any statement returning false ends the callback with that statement's error, so `error`
    // holds the first failure.
    const bool written = db.transaction([&] {
        Query w(db);
        w.setSql(QStringLiteral("insert into userlogin(yhbh,yhmc,yhmm,admin) values(:YHBH,:YHMC,:YHMM,:ADMIN)"));
        w.bind(QStringLiteral("YHBH"), user.number);
        w.bind(QStringLiteral("YHMC"), user.name);
        // The typed password is bound only through Passwords::hash.
        w.bind(QStringLiteral("YHMM"), Passwords::hash(user.password));
        w.bind(QStringLiteral("ADMIN"), user.admin ? 1 : 0);
        if (!w.execute())
            return *error = w.lastError(), false;
        // Rights left behind by a user of this number deleted by an older version of the
        // program must not pass to the new one.
        w.setSql(QStringLiteral("delete from usermenu where yhbh=:YHBH"));
        w.bind(QStringLiteral("YHBH"), user.number);
        if (!w.execute())
            return *error = w.lastError(), false;
        w.setSql(QStringLiteral("insert into usermenu(yhbh) values(:YHBH)"));
        w.bind(QStringLiteral("YHBH"), user.number);
        if (!w.execute())
            return *error = w.lastError(), false;
        return true;
    });
    // When the transaction failed without the callback setting an error, the connection's last
    // error is reported instead.
    if (!written && error->isEmpty())
        *error = db.lastError();
    return written;
}

bool checkEdited(Ui& ui, const User& user)
{
    // The add dialog's rule holds here too: an operator without a name would be recorded on
    // every voucher as nobody.
    if (user.name.isEmpty()) {
        ui.showMessage(QStringLiteral("用户名称不能为空，请重新输入"));
        return false;
    }
    return checkLengths(ui, user);
}

bool update(DbConnection& db, const User& user, QString* error)
{
    Query q(db);
    // The dialog shows no password: an empty field leaves the stored one as it is.
    if (user.password.isEmpty()) {
        q.setSql(QStringLiteral("update userlogin set yhmc=:YHMC,admin=:ADMIN where yhbh=:YHBH"));
    } else {
        // A new password also sets yhma to null together with the new hash.
        q.setSql(QStringLiteral("update userlogin set yhmc=:YHMC,yhmm=:YHMM,yhma=null,admin=:ADMIN where yhbh=:YHBH"));
        q.bind(QStringLiteral("YHMM"), Passwords::hash(user.password));
    }
    q.bind(QStringLiteral("YHMC"), user.name);
    q.bind(QStringLiteral("ADMIN"), user.admin ? 1 : 0);
    q.bind(QStringLiteral("YHBH"), user.number);
    if (!q.execute()) {
        *error = q.lastError();
        return false;
    }
    // Zero rows means no userlogin row has this number any more; without this check the save would
    // report success.
    if (q.rowsAffected() == 0) {
        *error = QStringLiteral("用户%1已不存在").arg(user.number);
        return false;
    }
    return true;
}

Outcome remove(DbConnection& db, Ui& ui, const QString& number, bool* deleted)
{
    // `deleted` is optional and is reset first, so every early return leaves it false.
    if (deleted)
        *deleted = false;
    if (number.isEmpty()) {
        ui.showMessage(QStringLiteral("没有选中要删除的用户"));
        return Outcome::Refused;
    }
    // The comparison ignores case and is made only when someone is logged in.
    if (LoginUser::isSet() && LoginUser::number().compare(number, Qt::CaseInsensitive) == 0) {
        ui.showMessage(QStringLiteral("用户%1正在使用本系统，不能删除").arg(number));
        return Outcome::Refused;
    }
    bool failed = false;
    if (!keepsAnAdministrator(
            db, ui, number,
            QStringLiteral("用户%1是唯一有系统维护权限的用户，删除后就没有人能维护本系统了，不能删除").arg(number),
            &failed))
        return failed ? Outcome::Failed : Outcome::Refused;
    // Answering no returns Done with `deleted` still false, so only `deleted` tells the caller
    // that nothing was removed.
    if (!ui.confirm(QStringLiteral("系统提示"), QStringLiteral("确实要删除该记录吗?"), Ui::Icon::Warning))
        return Outcome::Done;

    QString error;
    const bool written = db.transaction([&] {
        Query w(db);
        // Both deletes run in the same transaction callback; the first one that fails ends the
        // loop with its error.
        for (const char* table : {"userlogin", "usermenu"}) {
            w.setSql(QStringLiteral("delete from %1 where yhbh=:YHBH").arg(QLatin1String(table)));
            w.bind(QStringLiteral("YHBH"), number);
            if (!w.execute())
                return error = w.lastError(), false;
        }
        return true;
    });
    if (!written) {
        ui.showError(QStringLiteral("删除失败\n%1").arg(error.isEmpty() ? db.lastError() : error));
        return Outcome::Failed;
    }
    if (deleted)
        *deleted = true;
    ui.showMessage(QStringLiteral("删除成功"));
    return Outcome::Done;
}

const QList<Right>& rights()
{
    // Built on the first call; the static gives every caller the same list in the same order.
    static const QList<Right> list = [] {
        const char* names[] = {"基本信息", "商品销售", "商品入库", "库存管理", "数据统计", "会员管理", "系统维护"};
        QList<Right> l;
        // The bound 7 must match the size of names.
        for (int i = 0; i < 7; ++i) {
            // i=0 gives code "A1", column "m1" and item "A1基本信息"; i=6 gives "G1", "m7" and
            // "G1系统维护".
            const QString code = QString(QChar(u'A' + i)) + QLatin1Char('1');
            l << Right{code, QStringLiteral("m%1").arg(i + 1), code + QString::fromUtf8(names[i])};
        }
        return l;
    }();
    return list;
}

QStringList allRightItems()
{
    QStringList items;
    for (const Right& r : rights())
        items << r.item;
    return items;
}

bool loadRights(DbConnection& db, Ui& ui, const QString& number, QString* name, QStringList* granted)
{
    Query q(db);
    q.setSql(QStringLiteral("select * from userlogin where yhbh=:YHBH"));
    q.bind(QStringLiteral("YHBH"), number);
    if (!q.open()) {
        ui.showError(q.lastError());
        return false;
    }
    *name = q.text(QStringLiteral("yhmc"));
    granted->clear();
    q.setSql(QStringLiteral("select * from usermenu where yhbh=:YHBH"));
    q.bind(QStringLiteral("YHBH"), number);
    if (!q.open()) {
        ui.showError(q.lastError());
        return false;
    }
    // Granted items come out in rights() order, whatever order the table holds its columns in.
    for (const Right& r : rights()) {
        if (q.integer(r.column) != 0)
            *granted << r.item;
    }
    return true;
}

Outcome saveRights(DbConnection& db, Ui& ui, const QString& number, const QStringList& granted)
{
    Query q(db);
    // The user is checked before the rights, so a user deleted meanwhile is refused rather than
    // given a usermenu row below.
    q.setSql(QStringLiteral("select count(*) as n from userlogin where yhbh=:YHBH"));
    q.bind(QStringLiteral("YHBH"), number);
    if (!q.open()) {
        ui.showError(q.lastError());
        return Outcome::Failed;
    }
    if (q.integer(QStringLiteral("n")) == 0) {
        ui.showMessage(QStringLiteral("用户%1已不存在，没有设置权限").arg(number));
        return Outcome::Refused;
    }
    QStringList codes;
    for (const QString& item : granted)
        codes << item.left(2);
    // The last entry is G1 with column m7, the same right that kSystemRight names.
    const Right& system = rights().last();
    // Only taking the right away needs the guard; granting or keeping it skips the check.
    if (!codes.contains(system.code)) {
        bool failed = false;
        if (!keepsAnAdministrator(db, ui, number,
                                  QStringLiteral("用户%1是唯一有“%2”权限的用户，取消后就没有人能维护本系统了，不能取消")
                                      .arg(number, rightName(system)),
                                  &failed))
            return failed ? Outcome::Failed : Outcome::Refused;
    }
    QString error;
    const bool written = db.transaction([&] {
        Query w(db);
        // A user without its row (lost by an older version of the program) gets one.
        w.setSql(QStringLiteral("select count(*) as n from usermenu where yhbh=:YHBH"));
        w.bind(QStringLiteral("YHBH"), number);
        if (!w.open())
            return error = w.lastError(), false;
        if (w.integer(QStringLiteral("n")) == 0) {
            w.setSql(QStringLiteral("insert into usermenu(yhbh) values(:YHBH)"));
            w.bind(QStringLiteral("YHBH"), number);
            if (!w.execute())
                return error = w.lastError(), false;
        }
        for (const Right& r : rights()) {
            // The placeholder is the upper-case column name, so m3 is written as "update usermenu
            // set m3=:M3 where yhbh=:YHBH".
            const QString column = r.column.toUpper();
            w.setSql(QStringLiteral("update usermenu set %1=:%2 where yhbh=:YHBH").arg(r.column, column));
            // Every right column is written, so items missing from granted are set to 0 rather
            // than left as they were.
            w.bind(column, codes.contains(r.code) ? 1 : 0);
            w.bind(QStringLiteral("YHBH"), number);
            if (!w.execute())
                return error = w.lastError(), false;
        }
        return true;
    });
    if (!written) {
        ui.showError(error.isEmpty() ? db.lastError() : error);
        return Outcome::Failed;
    }
    ui.showMessage(QStringLiteral("设置完成"));
    return Outcome::Done;
}

} // namespace Users
