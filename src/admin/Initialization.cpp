/*
 * Clears the ticked groups of shop data, but only after a confirmation and a safety backup.
 * groups() gives each group its checkbox name, caption and statements, and its position pairs it
 * with the same index in the ticked list that run receives. InitializationForm ticks every box on
 * create(), then confirm() reads the boxes back in group order and hands them to run together with
 * m_backup. All statements of the ticked groups run inside a single db.transaction call.
 */
#include "admin/Initialization.h"

#include "accounts/CashBox.h"
#include "admin/DatabaseBackup.h"
#include "core/Clock.h"
#include "core/DbConnection.h"
#include "core/ProgramFolder.h"
#include "core/Ui.h"

#include <QDir>
#include <QFileInfo>

namespace Initialization {

namespace {

// Builds one "delete from" statement for each table, keeping the order given.
QStringList deletes(std::initializer_list<const char*> tables)
{
    QStringList list;
    for (const char* t : tables)
        list << QStringLiteral("delete from ") + QLatin1String(t);
    return list;
}

} // namespace

const QList<Group>& groups()
{
    // Built once, on the first call; the position of each group is the index that run and the form
    // use for its tick.
    static const QList<Group> list{
        {QStringLiteral("c1"), QStringLiteral("商品信息"), deletes({"splb", "spjl", "spinfo"})},
        {QStringLiteral("c2"), QStringLiteral("库存信息"),
         deletes({"ckinfo", "kucun", "jinhuodan", "jinhuodanrecord", "jinhuodanth", "jinhuodanrecordth"})},
        {QStringLiteral("c3"), QStringLiteral("销售信息"),
         deletes(
             {"xiaoshoud", "xiaoshoud2", "xiaoshoudth", "xiaoshoudrecord", "xiaoshoudrecord2", "xiaoshoudrecordth"})},
        {QStringLiteral("c4"), QStringLiteral("会员信息"), deletes({"hyinfo"})},
        {QStringLiteral("c5"), QStringLiteral("资金信息"),
         QStringList{QStringLiteral("update boxje set je=:JE")} + deletes({"xjls", "jine", "jine2"})},
        {QStringLiteral("c6"), QStringLiteral("供应商信息"), deletes({"gysxx"})},
    };
    return list;
}

bool run(DbConnection& db, Ui& ui, const QList<bool>& ticked, QString* backupFile)
{
    // With nothing ticked, no backup is made and nothing is asked.
    if (!ticked.contains(true)) {
        ui.showMessage(QStringLiteral("请选择要初始化的数据"));
        return false;
    }
    if (!ui.confirm(QStringLiteral("系统提示"), QStringLiteral("确实要初始化这些数据吗?"), Ui::Icon::Warning))
        return false;

    // What is about to go is kept first; without that copy nothing is cleared.
    // The file's copy goes beside it; a server database's into the program folder of this PC.
    const QString source = db.isServer() ? db.file() : QFileInfo(db.file()).absoluteFilePath();
    const QString folder = db.isServer() ? ProgramFolder::path() : QFileInfo(source).absolutePath();
    // The file name carries the label and the moment from Clock::now(), which is the fixed moment
    // when the clock is set.
    const QString backup = DatabaseBackup::safetyFile(folder, QStringLiteral("初始化前"), Clock::now());
    QString error;
    if (!DatabaseBackup::backup(source, backup, {}, &error)) {
        ui.showError(QStringLiteral("初始化前备份数据失败，没有初始化任何数据：\n%1").arg(error));
        return false;
    }
    // backupFile is filled as soon as the copy exists, even if clearing fails later.
    if (backupFile)
        *backupFile = backup;

    const bool done = db.transaction([&] {
        Query q(db);
        for (int i = 0; i < groups().size(); ++i) {
            // value(i) gives false past the end of the list, so a shorter list leaves the later
            // groups alone.
            if (!ticked.value(i))
                continue;
            for (const QString& statement : groups().at(i).statements) {
                // The resetting statement of 资金信息 is recognised by its :JE placeholder and is
                // never run as SQL.
                if (statement.contains(QLatin1String(":JE"))) {
                    // The cash box goes to 0 through CashBox, which records who emptied it.
                    double before = 0;
                    if (!CashBox::read(db, &before, &error) ||
                        !CashBox::set(db, before, 0.0, QStringLiteral("初始化"), QStringLiteral("数据初始化"), &error))
                        return false;
                    continue;
                }
                q.setSql(statement);
                if (!q.execute())
                    return error = q.lastError(), false;
            }
        }
        return true;
    });
    if (!done) {
        // When no step filled in an error, the connection's last error is shown instead.
        ui.showError(QStringLiteral("初始化失败，数据没有改动：\n%1").arg(error.isEmpty() ? db.lastError() : error));
        return false;
    }
    ui.showMessage(QStringLiteral("初始化成功\n初始化前的数据已备份到 %1").arg(QDir::toNativeSeparators(backup)));
    return true;
}

} // namespace Initialization

// ---------------------------------------------------------------------------------------------
// InitializationForm

InitializationForm::InitializationForm(Ui& ui) : FormState(ui) {}

bool InitializationForm::create()
{
    if (!openConnection())
        return false;
    // Every box starts ticked.
    for (const Initialization::Group& g : Initialization::groups())
        setText(g.box, QStringLiteral("1"));
    focus(Initialization::groups().first().box);
    return true;
}

bool InitializationForm::confirm()
{
    QList<bool> ticked;
    for (const Initialization::Group& g : Initialization::groups())
        ticked << (text(g.box) == QLatin1String("1"));
    return Initialization::run(db(), ui(), ticked, &m_backup);
}
