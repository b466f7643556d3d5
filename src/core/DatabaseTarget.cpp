/*
 * Works out where the database lives and which till this is. DatabaseTarget::current() looks at
 * the POS_DATABASE environment variable, then database/url in pos.ini, and otherwise falls back to
 * the program folder's database file. fromText splits a PostgreSQL URI into user, password, host,
 * port and database name, recording any problem in `error` rather than failing. Till::number
 * follows the same environment-then-ini order with POS_TILL and till/number.
 */
#include "core/DatabaseTarget.h"

#include "core/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

namespace {

// pos.ini in the program folder, when it is there.
QString iniValue(const QString& key)
{
    const QString ini = ProgramFolder::file(QStringLiteral("pos.ini"));
    if (!QFileInfo::exists(ini))
        return QString();
    QSettings settings(ini, QSettings::IniFormat);
    // Values are trimmed, and a missing file or key gives an empty string, which callers treat as
    // not set.
    return settings.value(key).toString().trimmed();
}

} // namespace

bool DatabaseTarget::isUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

DatabaseTarget DatabaseTarget::current()
{
    QString uri = qEnvironmentVariable("POS_DATABASE").trimmed();
    if (uri.isEmpty())
        uri = iniValue(QStringLiteral("database/url"));
    if (uri.isEmpty())
        return fromText(ProgramFolder::databaseFile());
    DatabaseTarget t = fromText(uri);
    // A configured text that is not a PostgreSQL URI is still marked as a server target with an
    // error, so it is never taken for a file name.
    if (!t.server) {
        t.server = true;
        t.uri = uri;
        t.error =
            QStringLiteral("数据库地址“%1”不是 PostgreSQL 的连接地址（应为 postgresql://用户:密码@主机:端口/数据库）")
                .arg(uri);
    }
    return t;
}

DatabaseTarget DatabaseTarget::fromText(const QString& fileOrUri)
{
    DatabaseTarget t;
    if (!isUri(fileOrUri)) {
        t.file = fileOrUri;
        return t;
    }
    t.server = true;
    t.uri = fileOrUri;
    const QUrl url(fileOrUri, QUrl::StrictMode);
    // The password is removed from the text used in messages.
    const QString shown = QUrl(fileOrUri).toString(QUrl::RemovePassword);
    if (!url.isValid()) {
        t.error = QStringLiteral("数据库地址“%1”的写法不对").arg(shown);
        return t;
    }
    t.user = url.userName();
    t.password = url.password();
    t.host = url.host();
    t.port = url.port(5432);
    t.databaseName = url.path().mid(1);
    // host and port query items override the ones in the authority part.
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("host")))
        t.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("port")))
        t.port = query.queryItemValue(QStringLiteral("port")).toInt();
    if (t.host.isEmpty())
        t.host = QStringLiteral("localhost");
    if (t.databaseName.isEmpty())
        t.error = QStringLiteral("数据库地址“%1”没有写数据库名称").arg(shown);
    else if (t.port < 1 || t.port > 65535)
        t.error = QStringLiteral("数据库地址“%1”的端口不正确").arg(shown);
    return t;
}

QString DatabaseTarget::hostText() const
{
    // A host starting with '/' is a path rather than a network name, so no port is shown.
    if (host.startsWith(QLatin1Char('/')))
        return QStringLiteral("本机（%1）").arg(host);
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

QString DatabaseTarget::editionName() const
{
    return server ? QStringLiteral("网络版") : QStringLiteral("单机版");
}

QString DatabaseTarget::description() const
{
    if (!server)
        return QDir::toNativeSeparators(file);
    return QStringLiteral("服务器 %1 数据库 %2").arg(hostText(), databaseName);
}

QString DatabaseTarget::uriWithDatabase(const QString& name) const
{
    QUrl url(uri);
    // Only the path is replaced; user, password, host, port and query items stay as they are in
    // uri.
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

namespace Till {

int number(QString* error)
{
    QString text = qEnvironmentVariable("POS_TILL").trimmed();
    const bool fromEnv = !text.isEmpty();
    if (text.isEmpty())
        text = iniValue(QStringLiteral("till/number"));
    // With no setting at all, this is till 1.
    if (text.isEmpty())
        return 1;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n >= 1 && n <= 99)
        return n;
    if (error)
        *error =
            QStringLiteral("收银台号“%1”不正确（%2），应为 01 到 99 之间的两位数")
                .arg(text, fromEnv ? QStringLiteral("环境变量 POS_TILL") : QStringLiteral("pos.ini 的 till/number"));
    // 0 marks an invalid setting, and the message names the source the bad value came from.
    return 0;
}

QString text(int till)
{
    // Example: 7 gives "07"; 123 stays "123", because rightJustified does not truncate by default.
    return QString::number(till).rightJustified(2, QLatin1Char('0'));
}

QString text()
{
    const int n = number();
    // An invalid setting falls back to till 1, giving "01".
    return text(n < 1 ? 1 : n);
}

} // namespace Till
