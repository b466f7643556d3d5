/*
 * Backs up and restores a PostgreSQL shop database by running the client programs pg_dump,
 * pg_restore and psql through runTool. backup dumps into a working file beside the target and
 * gives it the target's name only when the dump is complete. check and restore both go through
 * checkInto, which tests the file's header, its table list and the version in the restore script
 * that pg_restore writes, all before the database is touched. restore then keeps the current data
 * through backup, drops every existing table and loads the script in one psql transaction, and
 * finally migrates the schema.
 */
#include "admin/ServerBackup.h"

#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ServerBackup {

namespace {

QString native(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

void report(const DatabaseBackup::Progress& progress, int percent)
{
    // A null callback is skipped, and the percentage is clamped to 0–100.
    if (progress)
        progress(qBound(0, percent, 100));
}

// The client program by its name: on the PATH (Debian's wrappers in /usr/bin), else the newest
// of the installed versions.
QString toolPath(const QString& name, QString* error)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Highest version number first, so 16 is tried before 15; names that are not numbers
        // become 0 and sort last.
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
        for (const QString& v : versions) {
            const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
            if (QFileInfo(candidate).isExecutable()) {
                path = candidate;
                break;
            }
        }
    }
    // The error is set only when neither the PATH nor any version folder has the program; the
    // empty path tells the caller.
    if (path.isEmpty())
        *error = QStringLiteral("本机没有 PostgreSQL 的客户端程序 %1（请安装软件包 postgresql-client-15）").arg(name);
    return path;
}

// The tool's own words, without its name in front of every line, the first few lines.
QString toolMessage(const QByteArray& output)
{
    QStringList lines;
    // Strips forms such as "pg_restore: error: " and "psql:drop.sql:3: 错误: ", so "pg_restore:
    // error: could not read input file" becomes "could not read input file".
    static const QRegularExpression prefix(
        QStringLiteral("^(pg_dump|pg_restore|psql)(:[^:]*:\\d+)?: (error: |错误: )?"));
    for (QString line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line.remove(prefix);
        line = line.trimmed();
        // Repeated lines are dropped, and at most three are joined with "；".
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    return lines.mid(0, 3).join(QStringLiteral("；"));
}

// Runs a client program. The server's address goes through the environment, so the password is
// never on a command line that other users of the PC can read.
bool runTool(const QString& name, const QStringList& args, const DatabaseTarget* server, QString* error,
             QByteArray* output = nullptr)
{
    const QString program = toolPath(name, error);
    if (program.isEmpty())
        return false;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    // Without a server, as for pg_restore reading a file, no connection variables are set.
    if (server) {
        env.insert(QStringLiteral("PGHOST"), server->host);
        env.insert(QStringLiteral("PGPORT"), QString::number(server->port));
        env.insert(QStringLiteral("PGDATABASE"), server->databaseName);
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("5"));
        if (!server->user.isEmpty())
            env.insert(QStringLiteral("PGUSER"), server->user);
        if (!server->password.isEmpty())
            env.insert(QStringLiteral("PGPASSWORD"), server->password);
    }
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        *error = QStringLiteral("无法启动 %1：%2").arg(program, p.errorString());
        return false;
    }
    // Closing the input means a tool that reads standard input gets end of file instead of
    // waiting.
    p.closeWriteChannel();
    QByteArray out;
    QByteArray messages;
    // Both pipes are drained every 200 ms while the tool runs, so a long listing cannot fill a
    // pipe and stall it.
    while (!p.waitForFinished(200)) {
        if (p.state() == QProcess::NotRunning)
            break;
        out += p.readAllStandardOutput();
        messages += p.readAllStandardError();
    }
    out += p.readAllStandardOutput();
    messages += p.readAllStandardError();
    // A caller that takes standard output gets only standard error in the message; otherwise both
    // streams are searched for the tool's words.
    if (output)
        *output = out;
    else
        messages = out + messages;
    // A crash or any non-zero exit fails; with no words from the tool, its name and exit code are
    // reported.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString text = toolMessage(messages);
        *error = text.isEmpty() ? QStringLiteral("%1 没有完成（退出码 %2）").arg(name).arg(p.exitCode()) : text;
        return false;
    }
    return true;
}

// The tables a backup holds, from its table of contents ("215; 1259 16387 TABLE public spinfo pos").
bool archiveTables(const QString& file, QSet<QString>* tables, QString* reason)
{
    QByteArray list;
    QString err;
    // --list reads only the file and prints its table of contents to standard output.
    if (!runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, nullptr, &err, &list)) {
        *reason = QStringLiteral("文件已损坏（%1）").arg(err);
        return false;
    }
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE (\\S+) (\\S+) "));
    for (const QByteArray& line : list.split('\n')) {
        const QRegularExpressionMatch m = entry.match(QString::fromUtf8(line));
        if (m.hasMatch())
            tables->insert(m.captured(2).toLower());
    }
    return true;
}

// The version of the shop in a restore script: the one row of pos_version's data.
int scriptVersion(const QString& script)
{
    QFile f(script);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The line after the COPY header is the first data row; -1 means the file was unreadable, the
    // COPY was absent or the row was not a number.
    static const QRegularExpression copy(QStringLiteral("^COPY \\S*pos_version \\(version\\) FROM stdin;"));
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine());
        if (copy.match(line).hasMatch()) {
            bool ok = false;
            const int v = QString::fromUtf8(f.readLine()).trimmed().toInt(&ok);
            return ok ? v : -1;
        }
    }
    return -1;
}

// Checks an archive and writes the statements that restore it into `script`.
bool checkInto(const QString& file, const QString& script, QString* reason)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        *reason = QStringLiteral("找不到文件 %1").arg(native(file));
        return false;
    }
    if (info.size() == 0) {
        *reason = QStringLiteral("文件是空的（0 字节），不是本系统的数据备份");
        return false;
    }
    if (!isArchive(file)) {
        QFile f(file);
        // A SQLite database begins with these 16 bytes, so a standalone shop's backup gets its own
        // message.
        const bool sqlite = f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
        *reason = sqlite ? QStringLiteral("文件是单机版的数据库（pos.mdb）的备份，不能恢复到服务器上的数据库")
                         : QStringLiteral("文件不是服务器数据库的备份（pg_dump 的备份文件）");
        return false;
    }
    QSet<QString> tables;
    if (!archiveTables(file, &tables, reason))
        return false;
    // These three tables mark an archive as this system's before the full table list is compared.
    if (!tables.contains(QStringLiteral("pos_version")) || !tables.contains(QStringLiteral("userlogin")) ||
        !tables.contains(QStringLiteral("xtsz"))) {
        *reason = QStringLiteral("文件不是本系统的数据备份");
        return false;
    }
    QStringList missing;
    for (const QString& name : Schema::tableNames()) {
        if (!tables.contains(name.toLower()))
            missing << name;
    }
    if (!missing.isEmpty()) {
        *reason = QStringLiteral("文件缺少本系统的数据表：%1").arg(missing.mid(0, 5).join(QStringLiteral("、")));
        return false;
    }
    // Every block of data read and unpacked: a file cut short or damaged fails here, before the
    // shop is touched.
    QString err;
    // --file makes pg_restore write the statements instead of connecting; --clean with --if-exists
    // puts drops before each object so the script runs on a database that already holds it.
    if (!runTool(QStringLiteral("pg_restore"),
                 {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                  QStringLiteral("--no-privileges"), QStringLiteral("--file"), script, file},
                 nullptr, &err)) {
        *reason = QStringLiteral("文件已损坏（%1）").arg(err);
        return false;
    }
    const int version = scriptVersion(script);
    // Below 1 also covers the -1 of an unreadable or absent version.
    if (version < 1) {
        *reason = QStringLiteral("文件不是本系统的数据备份（没有版本号）");
        return false;
    }
    // Only a newer version is refused; an older one is brought up by Schema::migrate after
    // loading.
    if (version > Schema::currentVersion()) {
        *reason = QStringLiteral("文件的版本（%1）比本程序（%2）新，请使用新版本的程序恢复")
                      .arg(version)
                      .arg(Schema::currentVersion());
        return false;
    }
    return true;
}

// Statements that take away every table of the shop's schema first, also those the backup does
// not have (added by a later version): the migrations after the restore make them again.
bool dropStatements(DbConnection& db, const QString& file, QString* error)
{
    Query q(db);
    // The tables are those of the live database, not of the archive.
    q.setSql(QStringLiteral("select table_name as t from information_schema.tables "
                            "where table_schema = current_schema() and table_type = 'BASE TABLE'"));
    if (!q.open()) {
        *error = q.lastError();
        return false;
    }
    QStringList names;
    for (int row = 0; row < q.recordCount(); ++row)
        names << q.text(row, QStringLiteral("t"));
    QString sql;
    for (const QString& name : names) {
        QString quoted = name;
        // Doubling each quote keeps a name whole inside the quoted identifier: a"b becomes "a""b".
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        sql += QStringLiteral("drop table if exists \"%1\" cascade;\n").arg(quoted);
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(sql.toUtf8()) < 0) {
        *error = QStringLiteral("无法写入文件 %1").arg(native(file));
        return false;
    }
    return true;
}

} // namespace

bool isArchive(const QString& file)
{
    QFile f(file);
    // Custom-format archives from pg_dump begin with the five bytes PGDMP.
    return f.open(QIODevice::ReadOnly) && f.read(5) == "PGDMP";
}

bool backup(const QString& uri, const QString& target, const DatabaseBackup::Progress& progress, QString* error)
{
    QString err;
    const QFileInfo info(target);
    const DatabaseTarget server = DatabaseTarget::fromText(uri);
    // The checks run in order and the first that fails gives the message.
    if (target.isEmpty())
        err = QStringLiteral("没有给出备份文件名");
    else if (info.exists() || info.isSymLink())
        err = QStringLiteral("文件 %1 已经存在").arg(native(target));
    else if (!info.absoluteDir().exists())
        err = QStringLiteral("文件夹 %1 不存在").arg(native(info.absolutePath()));
    else if (!server.error.isEmpty())
        err = server.error;
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    report(progress, 0);
    // The working file is reserved in the target's own folder, so the finished dump only has to be
    // renamed.
    const QString work =
        DatabaseBackup::reserveWorkingFile(info.absolutePath(), QStringLiteral(".pos-backup-XXXXXX"), &err);
    // pg_dump reads the whole database in one transaction of its own: one moment of the shop.
    bool ok = !work.isEmpty() && runTool(QStringLiteral("pg_dump"),
                                         {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                          QStringLiteral("--no-privileges"), QStringLiteral("--file"), work},
                                         &server, &err);
    // Only a dump that actually ran has its error prefixed with the server's description.
    if (!ok && !work.isEmpty())
        err = QStringLiteral("%1 的备份没有完成：%2").arg(server.description(), err);
    report(progress, 90);
    // The name is taken only by a complete backup, and never from a file that appeared meanwhile.
    if (ok && !QFile::rename(work, info.absoluteFilePath())) {
        // A failed rename is explained by whether the target now exists.
        err = QFileInfo::exists(target) ? QStringLiteral("文件 %1 已经存在").arg(native(target))
                                        : QStringLiteral("无法建立文件 %1").arg(native(target));
        ok = false;
    }
    // The working file is removed in every case; after a successful rename it is already gone.
    if (!work.isEmpty())
        QFile::remove(work);
    if (!ok && error)
        *error = err;
    if (ok)
        report(progress, 100);
    return ok;
}

bool check(const QString& file, QString* reason)
{
    // The temporary folder and the script inside it are removed when dir goes out of scope.
    QTemporaryDir dir;
    QString err;
    const bool ok = dir.isValid() && checkInto(file, dir.filePath(QStringLiteral("restore.sql")), &err);
    // dir.isValid() tells apart a folder that could not be made from a file that failed its
    // checks.
    if (!ok && reason)
        *reason = dir.isValid() ? err : QStringLiteral("无法建立临时文件夹");
    return ok;
}

DatabaseBackup::RestoreResult restore(const QString& file, const QString& uri, const QString& keepCurrentAs,
                                      const DatabaseBackup::Progress& progress)
{
    DatabaseBackup::RestoreResult result;
    const DatabaseTarget server = DatabaseTarget::fromText(uri);
    report(progress, 0);
    // 1. The backup read through, into the statements that restore it.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.reason = QStringLiteral("无法建立临时文件夹");
        return result;
    }
    const QString script = dir.filePath(QStringLiteral("restore.sql"));
    // Nothing has been connected to or written when a check fails here.
    if (!checkInto(file, script, &result.reason))
        return result;
    report(progress, 30);

    // 2. The data of now kept.
    DbConnection db(uri);
    if (!db.open()) {
        result.reason = db.lastError();
        return result;
    }
    // An empty keepCurrentAs keeps no copy; keptAs is set only once the copy exists.
    if (!keepCurrentAs.isEmpty()) {
        QString err;
        if (!backup(uri, keepCurrentAs, {}, &err)) {
            result.reason = QStringLiteral("无法保存恢复前的数据：%1").arg(err);
            return result;
        }
        result.keptAs = keepCurrentAs;
    }
    report(progress, 60);

    // 3. Old tables out and the backup in, in one transaction: all or nothing.
    const QString drops = dir.filePath(QStringLiteral("drop.sql"));
    QString err;
    // The drops run before the script, with ON_ERROR_STOP and --single-transaction, so an error in
    // either file rolls both back.
    if (!dropStatements(db, drops, &err) ||
        !runTool(QStringLiteral("psql"),
                 {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--set=ON_ERROR_STOP=1"),
                  QStringLiteral("--single-transaction"), QStringLiteral("--file"), drops, QStringLiteral("--file"),
                  script},
                 &server, &err)) {
        result.reason = QStringLiteral("写入数据库失败：%1").arg(err);
        // The database is unchanged, so the copy made in step 2 is deleted and keptAs is cleared.
        if (!result.keptAs.isEmpty())
            QFile::remove(result.keptAs);
        result.keptAs.clear();
        return result;
    }
    report(progress, 90);

    // 4. An older backup brought up to our version.
    if (!Schema::migrate(db, &err)) {
        // The data is already restored, so ok stays true; reopenFailed and reason report the
        // migration that did not complete.
        result.ok = true;
        result.reopenFailed = true;
        result.reason = err;
        return result;
    }
    result.ok = true;
    report(progress, 100);
    return result;
}

} // namespace ServerBackup
