/*
 * Two small forms over points: one keeps the single base value in table jfjs, the other deducts
 * exchanged points from one member's totals. PointsKind supplies each form's fixed captions, and
 * PointsForm makes Entry the only field, so Enter runs confirm() and every refusal returns focus
 * there. create() must succeed before confirm() does anything useful: it opens the connection and
 * loads the current value or member. confirm() checks the typed number, then saves inside write(),
 * whose callback reports a failure through a string that saveFailed shows.
 */
#include "masterdata/Points.h"

#include "core/Books.h"
#include "core/DbConnection.h"
#include "core/TextUtil.h"
#include "core/Ui.h"

#include <cmath>

namespace {

// Totals are kept to four decimals, as the other money-like columns.
constexpr int kDecimals = 4;

// Shows the general save-failed message, adding the database's error on a second line only when
// there is one.
void saveFailed(Ui& ui, const QString& error)
{
    ui.showError(QStringLiteral("数据保存失败") + (error.isEmpty() ? QString() : QLatin1Char('\n') + error));
}

} // namespace

const PointsKind& PointsKind::base()
{
    // A function-local static is built once, on the first call, so the reference each form keeps
    // as m_kind stays valid for the program's life.
    static const PointsKind kind{QStringLiteral("Tjfsz_form"),
                                 QStringLiteral("积分基数设置"),
                                 QStringLiteral("积分比例换算关系"),
                                 QStringLiteral("每"),
                                 {QStringLiteral("元"), QStringLiteral("= 1分")},
                                 QStringLiteral("积分基数")};
    return kind;
}

const PointsKind& PointsKind::exchange()
{
    static const PointsKind kind{
        QStringLiteral("Tjfdh_form"),           QStringLiteral("积分兑换"), QString(),
        QStringLiteral("输入兑换礼品所需积分"), {QStringLiteral("分")},     QStringLiteral("兑换积分")};
    return kind;
}

const QString PointsForm::Entry = QStringLiteral("jfjs");
const QString PointsForm::Confirm = QStringLiteral("confirm");

PointsForm::PointsForm(const PointsKind& kind, Ui& ui) : FormState(ui), m_kind(kind)
{
    // Entry is the only field in the Enter order, so pressing Enter there runs confirm() directly.
    setEnterOrder({Entry}, [this] { confirm(); });
    focus(Entry, true);
}

bool PointsForm::refuse(const QString& message)
{
    // Shared exit for every validation failure. It returns false so that callers can write return
    // refuse(...).
    ui().showMessage(message);
    focus(Entry, true);
    return false;
}

// ---- 积分基数设置 ------------------------------------------------------------------------------

PointsBase::PointsBase(Ui& ui) : PointsForm(PointsKind::base(), ui) {}

bool PointsBase::create()
{
    if (!openConnection())
        return false;
    Query q(db());
    q.setSql(QStringLiteral("select * from jfjs"));
    if (!q.open()) {
        dbError(q.lastError());
        return false;
    }
    // Shows the stored js value so the person edits the current base rather than typing it blind.
    setText(Entry, q.text(QStringLiteral("js")));
    focus(Entry, true);
    return true;
}

bool PointsBase::confirm()
{
    const QString typed = text(Entry);
    double value = 0;
    // Accepts only whole numbers from kMin to kMax. For example, 10.5 fails the floor test, and
    // text that is not a number fails toNumber before value is looked at.
    if (!TextUtil::toNumber(typed, &value) || value != std::floor(value) || value < kMin || value > kMax)
        return refuse(QStringLiteral("积分基数“%1”不正确，请输入%2到%3之间的整数").arg(typed).arg(kMin).arg(kMax));
    // The checks above leave value whole and in range, so the cast drops nothing.
    const int js = int(value);
    QString error;
    const bool saved = write(
        [&](QString* failure) {
            // The table holds one row; the statement sets every row it has.
            Query q(db());
            q.setSql(QStringLiteral("update jfjs set js=:JS"));
            q.bind(QStringLiteral("JS"), js);
            if (!execute(q, failure))
                return false;
            if (q.rowsAffected() > 0)
                return true;
            // A file that lost its row would otherwise say "saved" and keep nothing.
            q.setSql(QStringLiteral("insert into jfjs(js) values(:JS)"));
            q.bind(QStringLiteral("JS"), js);
            return execute(q, failure);
        },
        &error);
    if (!saved) {
        saveFailed(ui(), error);
        return false;
    }
    // Rewrites the field with the stored integer, so a typed "20.0" shows as "20" afterwards.
    setText(Entry, QString::number(js));
    ui().showMessage(QStringLiteral("数据保存成功"));
    focus(Entry, true);
    return true;
}

// ---- 积分兑换 ----------------------------------------------------------------------------------

PointsExchange::PointsExchange(const QString& card, Ui& ui) : PointsForm(PointsKind::exchange(), ui), m_card(card) {}

bool PointsExchange::create()
{
    if (!openConnection())
        return false;
    Query q(db());
    q.setSql(QStringLiteral("select * from hyinfo where hykh=:HYKH"));
    q.bind(QStringLiteral("HYKH"), m_card);
    if (!q.open()) {
        dbError(q.lastError());
        return false;
    }
    // With no matching member, create() fails and m_found stays false, so confirm() refuses to
    // act.
    if (q.isEmpty()) {
        ui().showMessage(QStringLiteral("查无此信息"));
        return false;
    }
    m_found = true;
    // The card number is taken back from the row as stored, replacing what the caller passed in.
    m_card = q.text(QStringLiteral("hykh"));
    m_name = q.text(QStringLiteral("hyxm"));
    // Kept for heading() and refreshed after each exchange.
    m_ljjf = q.number(QStringLiteral("ljjf"));
    m_yyjf = q.number(QStringLiteral("yyjf"));
    focus(Entry, true);
    return true;
}

QString PointsExchange::heading() const
{
    // The points the member has, before the person is asked how many to exchange.
    return QStringLiteral("当前会员信息:\n卡号:%1\n姓名:%2\n可用积分:%3")
        .arg(m_card, m_name, TextUtil::shortestNumber(m_ljjf));
}

bool PointsExchange::confirm()
{
    // Guards against a confirm that comes before a successful create().
    if (!m_found)
        return false;
    const QString typed = text(Entry);
    double points = 0;
    if (!TextUtil::toNumber(typed, &points))
        return refuse(QStringLiteral("兑换积分“%1”不是数字，请重新输入").arg(typed));
    // Rounded to kDecimals first, so the sign test and the balance test compare the value that
    // will be stored. For example, 0.00004 rounds to 0 and is refused as not greater than 0.
    points = TextUtil::roundTo(points, kDecimals);
    if (points <= 0)
        return refuse(QStringLiteral("兑换积分“%1”必须大于0，请重新输入").arg(typed));

    // The totals as stored now (after an earlier exchange or a sale), read and written together.
    QString refusal;
    QString error;
    Books::MemberTotals after;
    const bool saved = write(
        [&](QString* failure) {
            Books::MemberTotals now;
            bool found = false;
            // The totals are re-read inside the write, so a change made since create() is seen.
            // m_ljjf plays no part in this check.
            if (!Books::memberTotals(db(), m_card, &now, &found, failure))
                return false;
            if (!found)
                return *failure = QStringLiteral("会员%1已不存在").arg(m_card), false;
            // Both sides are rounded the same way. With 12.5 available, 12.5 passes, and so does
            // 12.50001, which was already rounded to 12.5 above.
            if (points > TextUtil::roundTo(now.points, kDecimals)) {
                // This case goes through refusal rather than failure, so it is shown as an
                // ordinary message with focus back in Entry instead of as a save error.
                refusal = QStringLiteral("积分不足：该会员现有积分%1，不够兑换%2分")
                              .arg(TextUtil::shortestNumber(now.points), TextUtil::shortestNumber(points));
                return false;
            }
            Books::MemberTotals change;
            // The change is a delta: points fall and used rises by the same amount. after is
            // passed for moveMember to fill with the resulting totals.
            change.points = -points;
            change.used = points;
            return Books::moveMember(db(), m_card, change, failure, &after);
        },
        &error);
    // Checked before saved, because a refusal also makes the callback return false.
    if (!refusal.isEmpty())
        return refuse(refusal);
    if (!saved) {
        saveFailed(ui(), error);
        return false;
    }
    // The member fields take the totals just written, so heading() shows the new balance.
    m_ljjf = after.points;
    m_yyjf = after.used;
    ui().showMessage(QStringLiteral("数据保存成功"));
    focus(Entry, true);
    return true;
}
