/*
 * Decides whether this PC still lacks a shop, and provides the two ways to get one: a new database
 * file in the program folder, or a link to a shop on a server recorded in pos.ini. needed() is
 * true only when the current target names no server and its file does not exist. connectServer()
 * checks the address and the till number, then opens a trial connection and looks for the xtsz
 * table. Only after all of that does it write pos.ini, so a failed check leaves the file as it
 * was.
 */
#include "core/FirstStart.h"

#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "core/ProgramFolder.h"
#include "schema/Setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace FirstStart {

bool needed()
{
    const DatabaseTarget target = DatabaseTarget::current();
    // A server target never needs a first start, whatever files the folder holds.
    return !target.server && !QFileInfo::exists(target.file);
}

bool createShop(bool demo, QString* error)
{
    if (const QString problem = ProgramFolder::cannotCreateShop(); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    Setup::Options options;
    options.demo = demo;
    return Setup::createDatabase(ProgramFolder::databaseFile(), options, error);
}

bool connectServer(const QString& uriText, const QString& tillText, QString* error)
{
    // Records the text when the caller passed an error pointer and returns false, so each check
    // below fails in one line.
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // The trimmed text is both what is checked and what ends up in pos.ini.
    const QString uri = uriText.trimmed();
    if (!DatabaseTarget::isUri(uri))
        return fail(QStringLiteral("服务器地址“%1”不正确，应写作 postgresql://用户:密码@主机:端口/数据库").arg(uri));
    const DatabaseTarget target = DatabaseTarget::fromText(uri);
    if (!target.error.isEmpty())
        return fail(target.error);
    bool isNumber = false;
    // For example, " 7 " gives 7 and passes; "0", "100" and "ab" fail.
    const int till = tillText.trimmed().toInt(&isNumber);
    if (!isNumber || till < 1 || till > 99)
        return fail(QStringLiteral("收银台号“%1”不正确，应为 01 到 99 之间的两位数").arg(tillText.trimmed()));

    {
        // The trial connection lives only in this block, so it is closed before pos.ini is
        // written.
        DbConnection db(uri);
        if (!db.open())
            return fail(db.lastError());
        if (!db.database().tables().contains(QStringLiteral("xtsz")))
            return fail(QStringLiteral("%1 中还没有商店的数据。请先在服务器上用 pos-setup --server 建立商店。")
                            .arg(target.description()));
    }

    if (const QString problem = ProgramFolder::cannotCreateShop(); !problem.isEmpty())
        return fail(problem);
    const QString ini = ProgramFolder::file(QStringLiteral("pos.ini"));
    {
        // Scoped so that sync() and status() are checked before the file's permissions change;
        // keys other than these two are kept.
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("database/url"), uri);
        settings.setValue(QStringLiteral("till/number"), Till::text(till));
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return fail(QStringLiteral("无法写入设置文件 %1").arg(QDir::toNativeSeparators(ini)));
    }
    // Applied after the settings object has closed the file; the result of setPermissions is not
    // checked.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return true;
}

} // namespace FirstStart
