/*
 * Holds the logic of the shift handover screen. `showBox` reads the cash box into Boxje, Jbje and
 * Tzje, clears Boxye, totals the shift's takings and reloads the audit records. `handOver` and
 * `adjust` both write through `setBox`, which rereads the box inside `write` and refuses when it
 * no longer matches the Boxje the operator saw. A handover needs `computeBalance` to have filled
 * Boxye for the current Jbje. An adjustment needs `toggleAdjustment` to have found an approver
 * first, and `m_panelVisible` and `m_approver` carry that between calls. `showBox` runs again
 * after each successful write.
 */
#include "accounts/ShiftHandover.h"

#include "accounts/CashBox.h"
#include "accounts/Journal.h"
#include "core/Login.h"
#include "core/LoginUser.h"
#include "core/MainMenu.h"
#include "core/TextUtil.h"
#include "core/Ui.h"

#include <cmath>

const QString ShiftHandover::Boxje = QStringLiteral("boxje");
const QString ShiftHandover::Jbje = QStringLiteral("jbje");
const QString ShiftHandover::Boxye = QStringLiteral("boxye");
const QString ShiftHandover::Jbjl = QStringLiteral("jbjl");
const QString ShiftHandover::Tzje = QStringLiteral("tzje");
const QString ShiftHandover::Tzyy = QStringLiteral("tzyy");
const QString ShiftHandover::HandOver = QStringLiteral("Button1");
const QString ShiftHandover::Adjust = QStringLiteral("Button2");
const QString ShiftHandover::Confirm = QStringLiteral("Button3");
const QString ShiftHandover::Close = QStringLiteral("Button4");
const QString ShiftHandover::Scjb = QStringLiteral("scjb");
const QString ShiftHandover::Yyxj = QStringLiteral("yyxj");
const QString ShiftHandover::Cash = QStringLiteral("现金");
// Jbjl's text is compared with Ticked. `create` sets it, so the journal row is on by default.
const QString ShiftHandover::Ticked = QStringLiteral("1");
const QString ShiftHandover::Unticked = QStringLiteral("0");

namespace {

// No till holds more than this; a larger figure is a typing mistake.
constexpr double kLargest = 1e9;
// The longest reason the record keeps.
constexpr int kReasonLength = 50;
// Tries at the manager's number and password before 调整 gives up.
constexpr int kApprovalAttempts = 3;
// The top menu whose right lets a user set the cash box.
const QString kManagerMenu = QStringLiteral("xtwh");

bool sameAmount(double a, double b)
{
    // Amounts within 0.00005 count as the same: 10.00004 matches 10, but 10.0001 does not.
    return std::fabs(a - b) < 0.00005;
}

} // namespace

const GridColumns& ShiftHandover::auditColumns()
{
    using F = GridColumn::Format;
    static const GridColumns columns{
        {QStringLiteral("sj"), QStringLiteral("时间"), 140},
        {QStringLiteral("lx"), QStringLiteral("类别"), 50},
        {QStringLiteral("yje"), QStringLiteral("原金额"), 80, F::Money},
        {QStringLiteral("xje"), QStringLiteral("新金额"), 80, F::Money},
        {QStringLiteral("yy"), QStringLiteral("原因"), 200},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
        {QStringLiteral("pzr"), QStringLiteral("批准人"), 80},
    };
    return columns;
}

ShiftHandover::ShiftHandover(Ui& ui)
    : FormState(ui),
      m_audit(db(), QStringLiteral("select * from (select * from boxjl order by ID desc limit %1) order by ID desc")
                        .arg(kAuditRows))
{
    setEnterOrder({Jbje, Boxye, HandOver});
}

ShiftHandover::~ShiftHandover() = default;

bool ShiftHandover::create()
{
    if (!openConnection())
        return false;
    // The panel starts hidden. A failed `showBox` makes `create` return false, and
    // ShiftHandoverWindow then ignores every action.
    m_panelVisible = false;
    setText(Jbjl, Ticked);
    if (!showBox())
        return false;
    focus(Jbje);
    return true;
}

void ShiftHandover::enterPressed(const QString& field)
{
    // Enter in Jbje computes the balance. Enter in Tzje moves to Tzyy, then to Confirm, and Enter
    // in Confirm runs `adjust`.
    if (field == Jbje)
        computeBalance();
    else if (field == HandOver)
        handOver();
    else if (field == Confirm)
        adjust();
    else if (field == Tzje)
        focus(Tzyy);
    else if (field == Tzyy)
        focus(Confirm);
    else
        FormState::enterPressed(field);
}

bool ShiftHandover::readBox(double* amount, QString* error)
{
    return CashBox::read(db(), amount, error);
}

// The cash box as it is now, in every field that starts from it, and its latest records.
bool ShiftHandover::showBox()
{
    double amount = 0;
    QString error;
    if (!readBox(&amount, &error)) {
        dbError(error);
        return false;
    }
    const QString text = TextUtil::shortestNumber(amount);
    setText(Boxje, text);
    setText(Jbje, text);
    setText(Tzje, text);
    // Boxye is cleared so that `handOver` refuses until Enter in Jbje computes a balance from the
    // freshly shown box.
    setText(Boxye, QString());
    if (!readTakings(amount, &error)) {
        dbError(error);
        return false;
    }
    if (!m_audit.reload()) {
        dbError(m_audit.lastError());
        return false;
    }
    return true;
}

bool ShiftHandover::readTakings(double box, QString* error)
{
    Query q(db());
    // With no 交班 record, max(sj) returns one row with a NULL sj.
    q.setSql(QStringLiteral("select max(sj) as sj from boxjl where lx=:LX"));
    q.bind(QStringLiteral("LX"), QStringLiteral("交班"));
    if (!q.open()) {
        *error = q.lastError();
        return false;
    }
    // Before the first handover every posted voucher counts (an empty text, never NULL).
    QString since = q.text(QStringLiteral("sj"));
    if (since.isNull())
        since = QStringLiteral("");
    QList<Takings> rows;
    // Finds the row for a payment method or appends it, keeping methods in the order first met.
    auto row = [&rows](const QString& method) -> Takings& {
        for (Takings& t : rows) {
            if (t.method == method)
                return t;
        }
        rows.append(Takings{method});
        return rows.last();
    };
    // Cash and card always stand first, whatever was taken.
    row(Cash);
    row(QStringLiteral("银行卡"));
    // A posted voucher has the amount tendered; its date and time say when it was paid.
    for (const bool refund : {false, true}) {
        // Sales and refunds are summed per method from their own tables. The cut-off compares "rq
        // sj" text with the last handover time, so only vouchers strictly after it count.
        q.setSql(QStringLiteral("select fkfs,sum(hjje) as je from %1 where lkje is not null and rq||' '||sj>:SINCE "
                                "group by fkfs order by fkfs")
                     .arg(refund ? QStringLiteral("xiaoshoudth") : QStringLiteral("xiaoshoud")));
        q.bind(QStringLiteral("SINCE"), since);
        if (!q.open()) {
            *error = q.lastError();
            return false;
        }
        for (bool more = q.first(); more; more = q.next()) {
            QString method = q.text(QStringLiteral("fkfs")).trimmed();
            // A voucher with a blank fkfs counts as cash.
            if (method.isEmpty())
                method = Cash;
            Takings& t = row(method);
            (refund ? t.refunds : t.sales) += q.number(QStringLiteral("je"));
        }
    }
    // The drawer is the box less each non-cash method's net. With a box of 1000 and card sales of
    // 300 less 50 refunded, it should hold 750 in cash.
    double drawer = box;
    for (Takings& t : rows) {
        // Totals are rounded to cents before being subtracted and shown.
        t.sales = TextUtil::roundTo(t.sales, 2);
        t.refunds = TextUtil::roundTo(t.refunds, 2);
        if (t.method != Cash)
            drawer -= t.sales - t.refunds;
    }
    m_takings = rows;
    setText(Scjb, since);
    setText(Yyxj, TextUtil::money(drawer));
    return true;
}

bool ShiftHandover::computeBalance()
{
    const QString typed = text(Jbje);
    // An empty Jbje only moves on to Boxye and leaves it as it was.
    if (typed.isEmpty()) {
        focus(Boxye);
        return false;
    }
    double box = 0;
    double handed = 0;
    if (!TextUtil::toNumber(typed, &handed)) {
        ui().showMessage(QStringLiteral("交班金额“%1”不是数字，请重新输入").arg(typed));
        focus(Jbje, true);
        return false;
    }
    // An unreadable Boxje leaves `box` at 0. With Boxje 500 and 200 typed, Boxye shows 300.
    TextUtil::toNumber(text(Boxje), &box);
    setText(Boxye, TextUtil::shortestNumber(box - handed));
    focus(Boxye);
    return true;
}

// Sets the cash box and records the change (and, for a handover, the journal row) together.
bool ShiftHandover::setBox(double amount, const QString& kind, const QString& reason, double journalAmount,
                           bool journal, const QString& approver)
{
    double shown = 0;
    // `shown` is the box the operator decided on. `old` is reread inside the write, and
    // `sameAmount` decides whether they still agree.
    TextUtil::toNumber(text(Boxje), &shown);
    QString error;
    bool moved = false;
    double old = 0;
    const bool ok = write(
        [&](QString* failure) {
            if (!readBox(&old, failure))
                return false;
            // The box changed since it was shown (a sale at another window): the person decided on
            // figures that no longer hold.
            if (!sameAmount(old, shown)) {
                moved = true;
                return false;
            }
            if (!CashBox::set(db(), old, amount, kind, reason, failure, approver))
                return false;
            // The journal row is added in the same write, only for a handover with Jbjl ticked,
            // and with the amount handed over.
            return !journal || Journal::add(db(), Journal::handover(journalAmount), failure);
        },
        &error);
    if (moved) {
        // `old` holds the amount read inside the write, so the message names the box as it now
        // stands. `showBox` then puts it in every field.
        ui().showMessage(QStringLiteral("钱箱金额已变为%1，请核对后重新操作").arg(TextUtil::shortestNumber(old)));
        showBox();
        return false;
    }
    if (!ok) {
        ui().showError(QStringLiteral("数据保存失败：%1").arg(error));
        return false;
    }
    return true;
}

bool ShiftHandover::handOver()
{
    const QString typed = text(Jbje);
    double handed = 0;
    double box = 0;
    TextUtil::toNumber(text(Boxje), &box);
    // A handover must be a number above 0 and no more than `kLargest`.
    if (!TextUtil::toNumber(typed, &handed) || handed <= 0 || handed > kLargest) {
        ui().showMessage(QStringLiteral("交班金额“%1”不正确，请输入大于0的数字").arg(typed));
        focus(Jbje, true);
        return false;
    }
    // The amount handed may exceed the box by at most 0.00005, the same tolerance as `sameAmount`.
    if (handed > box + 0.00005) {
        ui().showMessage(QStringLiteral("交班金额%1大于钱箱金额%2，请核对或先调整钱箱金额")
                             .arg(TextUtil::shortestNumber(handed), TextUtil::shortestNumber(box)));
        focus(Jbje, true);
        return false;
    }
    double balance = 0;
    if (text(Boxye).trimmed().isEmpty()) {
        ui().showMessage(QStringLiteral("请在“交班金额”中按回车，算出交班后余额"));
        focus(Jbje, true);
        return false;
    }
    // Boxye must still equal box − handed. If Enter at 200 gave 300 from a box of 500 and Jbje was
    // then changed to 250, 300 ≠ 250 and the handover is refused until Enter is pressed again.
    if (!TextUtil::toNumber(text(Boxye), &balance) || !sameAmount(balance, box - handed)) {
        ui().showMessage(QStringLiteral("交班金额已改动，请在“交班金额”中按回车重新计算交班后余额"));
        focus(Jbje, true);
        return false;
    }
    // The box is set to the computed balance, and the reason records the amount handed over.
    if (!setBox(balance, QStringLiteral("交班"), QStringLiteral("交班金额%1").arg(TextUtil::shortestNumber(handed)),
                handed, text(Jbjl) == Ticked))
        return false;
    ui().showMessage(QStringLiteral("交班成功"));
    // The new cash box in every field, so pressing "交班" again cannot book the same takings twice.
    showBox();
    focus(Jbje);
    return true;
}

bool ShiftHandover::toggleAdjustment()
{
    if (m_panelVisible) {
        // Hiding the panel clears the approver, so showing it again asks for approval again.
        m_panelVisible = false;
        m_approver.clear();
        return false;
    }
    if (!approve())
        return false;
    m_panelVisible = true;
    focus(Tzje, true);
    return true;
}

bool ShiftHandover::approve()
{
    // `right` is only the caption named in the prompt. `holdsRight` checks the `kManagerMenu`
    // right itself.
    const QString right = MainMenu::topMenuOf(QStringLiteral("Txtsz_form"))->caption;
    auto holdsRight = [&](const QString& number) {
        MainMenu::Rights rights;
        return rights.load(db(), number, ui()) && rights.enabled(kManagerMenu);
    };
    // A logged-in user who holds the right approves without any prompt.
    if (LoginUser::isSet() && holdsRight(LoginUser::number())) {
        m_approver = LoginUser::name();
        return true;
    }
    // A wrong number or password and a user without the right each use up one of
    // `kApprovalAttempts` tries. Cancelling or a database error ends at once.
    for (int attempt = 0; attempt < kApprovalAttempts; ++attempt) {
        QString number;
        QString password;
        if (!ui().askCredentials(
                QStringLiteral("管理员确认"),
                QStringLiteral("调整钱箱金额要由有“%1”权限的管理员同意，请管理员输入编号和密码。").arg(right), &number,
                &password))
            return false;
        QString name;
        QString error;
        const Login::Found found = Login::verify(db(), number, password, &name, &error);
        if (found == Login::Found::Error) {
            dbError(error);
            return false;
        }
        if (found == Login::Found::No) {
            ui().messageBox(QStringLiteral("系统提示"), QStringLiteral("管理员编号或密码错误"), Ui::Icon::Warning);
            continue;
        }
        if (!holdsRight(number)) {
            ui().messageBox(QStringLiteral("系统提示"),
                            QStringLiteral("用户%1（%2）没有“%3”权限，不能同意调整钱箱金额").arg(number, name, right),
                            Ui::Icon::Warning);
            continue;
        }
        m_approver = name;
        return true;
    }
    return false;
}

bool ShiftHandover::adjust()
{
    // The panel is shown only once a manager has allowed it; a press without one does nothing.
    if (!m_panelVisible || m_approver.isEmpty()) {
        ui().showMessage(QStringLiteral("请先按“调整”，由管理员同意后再调整钱箱金额"));
        return false;
    }
    const QString typed = text(Tzje);
    double amount = 0;
    // An adjustment may set the box to 0, unlike a handover, and at most to `kLargest`.
    if (!TextUtil::toNumber(typed, &amount) || amount < 0 || amount > kLargest) {
        ui().showMessage(QStringLiteral("钱箱金额“%1”不正确，请输入不小于0的数字").arg(typed));
        focus(Tzje, true);
        return false;
    }
    const QString reason = text(Tzyy).trimmed();
    // The reason is measured after trimming, in QString characters.
    if (reason.size() > kReasonLength) {
        ui().showMessage(QStringLiteral("调整原因不能超过%1个字").arg(kReasonLength));
        focus(Tzyy, true);
        return false;
    }
    // An adjustment never adds a journal row. The approver recorded is the one found by `approve`.
    if (!setBox(amount, QStringLiteral("调整"), reason, 0, false, m_approver))
        return false;
    showBox();
    // The panel and approver are kept, so further adjustments reuse the same approval until 调整
    // hides the panel.
    setText(Tzyy, QString());
    ui().showMessage(QStringLiteral("调整成功"));
    return true;
}
