/*
 * Reads and writes the shop's settings row in xtsz and backs the settings dialog with it. load
 * fills a Values from that row and from ScaleLayout::read. Each save function checks its page's
 * inputs and then goes through updateOrInsert, which counts the rows and, in one transaction,
 * either updates or inserts, then reports the result. SettingsForm maps entries and boxes, whose
 * texts are "1" or "0", onto these calls. The order of switches() ties box i to Values::on[i] and
 * to the i-th bound column.
 */
#include "admin/SystemSettings.h"

#include "core/DbConnection.h"
#include "core/Ui.h"
#include "sales/ScaleCode.h"

#include <functional>

namespace SystemSettings {

namespace {

// Both pages update the one row; a shop whose row has gone gets it back rather than a
// "保存成功" over nothing stored.
bool updateOrInsert(DbConnection& db, Ui& ui, const std::function<void(Query&, bool insert)>& statement)
{
    QString error;
    // The count and the write run in the same transaction, so the choice between insert and update
    // matches the table the write meets.
    const bool written = db.transaction([&] {
        Query q(db);
        q.setSql(QStringLiteral("select count(*) as n from xtsz"));
        // The comma expression stores the query's error and then returns false, which aborts the
        // transaction.
        if (!q.open())
            return error = q.lastError(), false;
        // No rows means insert; otherwise the update has no where clause and so writes every row
        // in the table.
        const bool insert = q.integer(QStringLiteral("n")) == 0;
        // Closing and clearing lets the same Query carry the write statement that the caller adds.
        q.close();
        q.clear();
        statement(q, insert);
        if (!q.execute())
            return error = q.lastError(), false;
        return true;
    });
    if (!written) {
        // error stays empty when the transaction itself failed rather than one of its statements,
        // so the connection's error is shown instead.
        ui.showError(error.isEmpty() ? db.lastError() : error);
        return false;
    }
    ui.showMessage(QStringLiteral("保存成功"));
    return true;
}

} // namespace

const QList<Switch>& switches()
{
    // Each entry pairs a page box with a column: prnt1 and prnt2 are stored under their own names,
    // and prnt3 to prnt6 under other columns; saveSwitches builds its placeholders from these
    // columns.
    static const QList<Switch> list{
        {QStringLiteral("prnt1"), QStringLiteral("prnt1"), QStringLiteral("pos热敏打印机（并口，不需要驱动程序）")},
        {QStringLiteral("prnt2"), QStringLiteral("prnt2"), QStringLiteral("其它类型小票打印机（需安装驱动程序）")},
        {QStringLiteral("prnt3"), QStringLiteral("qx"), QStringLiteral("启用钱箱")},
        {QStringLiteral("prnt4"), QStringLiteral("ku"), QStringLiteral("销售时不提示库存不足")},
        {QStringLiteral("prnt5"), QStringLiteral("jia"), QStringLiteral("不允许销售时修改价格")},
        {QStringLiteral("prnt6"), QStringLiteral("qt1"), QStringLiteral("收银时间语音播报")},
    };
    return list;
}

const QList<Field>& companyFields()
{
    // The lengths are compared by saveCompany with QString::size, in UTF-16 units, so one Chinese
    // character counts as one.
    static const QList<Field> list{
        {QStringLiteral("gsmc"), QStringLiteral("公司名称"), 30},
        {QStringLiteral("gsdz"), QStringLiteral("公司地址"), 50},
        {QStringLiteral("gsdh"), QStringLiteral("公司电话"), 20},
    };
    return list;
}

const QStringList& scaleKinds()
{
    // The index is the stored value: 0 for amount and 1 for weight; load and saveScale both rely
    // on this order.
    static const QStringList kinds{QStringLiteral("金额（分）"), QStringLiteral("重量（克）")};
    return kinds;
}

bool load(DbConnection& db, Ui& ui, Values* values)
{
    Query q(db);
    q.setSql(QStringLiteral("select * from xtsz"));
    if (!q.open()) {
        ui.showError(q.lastError());
        return false;
    }
    values->company = {q.text(QStringLiteral("gsmc")), q.text(QStringLiteral("gsdz")), q.text(QStringLiteral("gsdh"))};
    values->on.clear();
    for (const Switch& s : switches())
        values->on << (q.integer(s.column) == 1);
    ScaleLayout layout;
    QString error;
    if (!ScaleLayout::read(db, &layout, &error)) {
        ui.showError(error);
        return false;
    }
    // The digits go back to text for the entry, and the weight flag picks the kind's caption by
    // index.
    values->scale = {layout.flag, QString::number(layout.productDigits), scaleKinds().at(layout.weight ? 1 : 0)};
    return true;
}

bool saveScale(DbConnection& db, Ui& ui, const Scale& scale)
{
    ScaleLayout layout;
    layout.flag = scale.flag.trimmed();
    bool digitsOk = false;
    // toInt fails on text such as "5a", which leaves digitsOk false and gets the digits message.
    layout.productDigits = scale.digits.trimmed().toInt(&digitsOk);
    // indexOf needs an exact match after trimming and gives -1 otherwise; weight then reads false,
    // but the check below stops the save.
    const int kind = int(scaleKinds().indexOf(scale.kind.trimmed()));
    layout.weight = kind == 1;
    // The flag is checked alone first, so a bad flag is named before the digits; if the flag
    // passes alone but the whole layout does not, the digits are named.
    ScaleLayout flagOnly;
    flagOnly.flag = layout.flag;
    if (!flagOnly.valid()) {
        ui.showMessage(
            QStringLiteral("条码标志“%1”不对：应为2（任意2x）或20到29中的一对数字，请重新输入").arg(scale.flag));
        return false;
    }
    if (!digitsOk || !layout.valid()) {
        ui.showMessage(QStringLiteral("商品编号位数“%1”不对：应为5或6，请重新输入").arg(scale.digits));
        return false;
    }
    // The kind is checked last, so errors in the flag or the digits are reported before it.
    if (kind < 0) {
        ui.showMessage(
            QStringLiteral("条码数值“%1”不对：应为%2").arg(scale.kind, scaleKinds().join(QStringLiteral("或"))));
        return false;
    }
    return updateOrInsert(db, ui, [&](Query& q, bool insert) {
        q.add(insert ? QStringLiteral("insert into xtsz(czbz,czws,czlx) values(:CZBZ,:CZWS,:CZLX)")
                     : QStringLiteral("update xtsz set czbz=:CZBZ,czws=:CZWS,czlx=:CZLX"));
        q.bind(QStringLiteral("CZBZ"), layout.flag);
        q.bind(QStringLiteral("CZWS"), layout.productDigits);
        q.bind(QStringLiteral("CZLX"), layout.weight ? 1 : 0);
    });
}

bool saveCompany(DbConnection& db, Ui& ui, const Company& company)
{
    // The texts follow the order of companyFields(), so texts[i] is checked against field i's
    // length.
    const QString texts[] = {company.gsmc, company.gsdz, company.gsdh};
    for (int i = 0; i < companyFields().size(); ++i) {
        const Field& f = companyFields().at(i);
        if (texts[i].size() > f.length) {
            ui.showMessage(QStringLiteral("%1“%2”超过%3个字，请重新输入").arg(f.caption, texts[i]).arg(f.length));
            return false;
        }
    }
    return updateOrInsert(db, ui, [&](Query& q, bool insert) {
        q.add(insert ? QStringLiteral("insert into xtsz(gsmc,gsdz,gsdh) values(:GSMC,:GSDZ,:GSDH)")
                     : QStringLiteral("update xtsz set gsmc=:GSMC,gsdz=:GSDZ,gsdh=:GSDH"));
        q.bind(QStringLiteral("GSMC"), company.gsmc);
        q.bind(QStringLiteral("GSDZ"), company.gsdz);
        q.bind(QStringLiteral("GSDH"), company.gsdh);
    });
}

bool saveSwitches(DbConnection& db, Ui& ui, const QList<bool>& on)
{
    return updateOrInsert(db, ui, [&](Query& q, bool insert) {
        q.add(insert ? QStringLiteral("insert into xtsz(prnt1,prnt2,qx,ku,jia,qt1) "
                                      "values(:PRNT1,:PRNT2,:QX,:KU,:JIA,:QT1)")
                     : QStringLiteral("update xtsz set prnt1=:PRNT1,prnt2=:PRNT2,qx=:QX,ku=:KU,jia=:JIA,qt1=:QT1"));
        // The placeholder is the column in upper case, for example "qx" gives :QX; on.value(i) is
        // false past the end of the list, so a short list stores 0 for the remaining switches.
        for (int i = 0; i < switches().size(); ++i)
            q.bind(switches().at(i).column.toUpper(), on.value(i) ? 1 : 0);
    });
}

} // namespace SystemSettings

// ---------------------------------------------------------------------------------------------
// SettingsForm

const QString SettingsForm::SaveCompany = QStringLiteral("saveCompany");
const QString SettingsForm::SaveSwitches = QStringLiteral("saveSwitches");
const QString SettingsForm::SaveScale = QStringLiteral("saveScale");
const QString SettingsForm::Czbz = QStringLiteral("czbz");
const QString SettingsForm::Czws = QStringLiteral("czws");
const QString SettingsForm::Czlx = QStringLiteral("czlx");

SettingsForm::SettingsForm(Ui& ui) : FormState(ui)
{
    // Enter walks the company entries and rests on their 存盘 without pressing it.
    QStringList order;
    // The Enter order is the company entries followed by their save button.
    for (const SystemSettings::Field& f : SystemSettings::companyFields())
        order << f.name;
    order << SaveCompany;
    setEnterOrder(order);
}

bool SettingsForm::create()
{
    if (!openConnection())
        return false;
    SystemSettings::Values v;
    if (!SystemSettings::load(db(), ui(), &v))
        return false;
    setText(QStringLiteral("gsmc"), v.company.gsmc);
    setText(QStringLiteral("gsdz"), v.company.gsdz);
    setText(QStringLiteral("gsdh"), v.company.gsdh);
    // Boxes take "1" or "0" as text, which saveSwitches reads back.
    for (int i = 0; i < SystemSettings::switches().size(); ++i)
        setText(SystemSettings::switches().at(i).box, v.on.value(i) ? QStringLiteral("1") : QStringLiteral("0"));
    setText(Czbz, v.scale.flag);
    setText(Czws, v.scale.digits);
    setText(Czlx, v.scale.kind);
    focus(QStringLiteral("gsmc"));
    return true;
}

bool SettingsForm::saveCompany()
{
    return SystemSettings::saveCompany(
        db(), ui(), {text(QStringLiteral("gsmc")), text(QStringLiteral("gsdz")), text(QStringLiteral("gsdh"))});
}

bool SettingsForm::saveSwitches()
{
    QList<bool> on;
    for (const SystemSettings::Switch& s : SystemSettings::switches())
        on << (text(s.box) == QLatin1String("1"));
    return SystemSettings::saveSwitches(db(), ui(), on);
}

bool SettingsForm::saveScale()
{
    return SystemSettings::saveScale(db(), ui(), {text(Czbz), text(Czws), text(Czlx)});
}

void SettingsForm::enterPressed(const QString& field)
{
    // Enter on the company save button saves; every other field gets the base form's handling.
    if (field == SaveCompany)
        saveCompany();
    else
        FormState::enterPressed(field);
}
