/*
 * Works out where the shop's files live from the executable's folder and POS_HOME through
 * placesFor, then answers paths from those places. Every public call recomputes them through
 * current(), so nothing is cached between calls. shareWithGroup changes the process umask, so it
 * only affects files created after it runs. shareFile widens one existing file. cannotCreateShop
 * makes the data folder and tests that it can be written.
 */
#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace ProgramFolder {

namespace {

QString executableDir()
{
    // applicationDirPath needs an application object, so the empty result stands for "none" and
    // current() tests for it.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

Places current()
{
    const QString exe = executableDir();
    if (exe.isEmpty()) {
        // No application object (a small tool, a test before QCoreApplication): the working folder.
        Places p = placesFor(QDir::currentPath(), qEnvironmentVariable("POS_HOME"));
        // Forced off even when the working folder lies under /usr/, so shareWithGroup never
        // touches the umask for such a tool.
        p.installed = false;
        return p;
    }
    return placesFor(exe, qEnvironmentVariable("POS_HOME"));
}

} // namespace

QString installedDataFolder()
{
    return QStringLiteral("/var/lib/pos");
}

QString installedGroup()
{
    return QStringLiteral("pos");
}

Places placesFor(const QString& executableDir, const QString& posHome)
{
    Places p;
    const QString exe = QDir::cleanPath(executableDir);
    // /usr/bin, /usr/local/bin …: put there by a package or an install, never by a build.
    p.installed = exe.startsWith(QLatin1String("/usr/"));
    if (p.installed) {
        // <prefix>/bin -> <prefix>/share/pos
        p.shipped = QDir::cleanPath(exe + QStringLiteral("/../share/pos"));
        p.data = installedDataFolder();
    } else {
        p.shipped = exe;
        p.data = exe;
    }
    // POS_HOME moves only the data folder; shipped files still come from the executable's places.
    // A relative POS_HOME is resolved against the working folder.
    if (!posHome.isEmpty())
        p.data = QDir::cleanPath(QDir(posHome).absolutePath());
    return p;
}

QString path()
{
    return current().data;
}

QString file(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}

QString shippedIn(const Places& places, const QString& name)
{
    const QString own = places.data + QLatin1Char('/') + name;
    if (QFileInfo::exists(own))
        return own;
    const QString installed = places.shipped + QLatin1Char('/') + name;
    // When neither copy exists, the shop's own path is returned.
    return QFileInfo::exists(installed) ? installed : own;
}

QString shipped(const QString& name)
{
    return shippedIn(current(), name);
}

QString databaseFile()
{
    return file(QStringLiteral("pos.mdb"));
}

void shareWithGroup()
{
    const Places p = current();
    // Example: a umask of 0027 becomes 0007, so new files keep the group's write bit.
    if (!p.installed || p.data != installedDataFolder())
        return;
    // Keep whatever the person's umask takes from others; never take anything from the group.
    const mode_t old = ::umask(0);
    ::umask(old & ~mode_t(0070));
}

void shareFile(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    struct stat dir = {};
    struct stat st = {};
    // Any failed stat, or a folder without setgid, leaves the file as it is. Otherwise the
    // permission bits are kept and the group's read and write are added, so 0644 becomes 0664.
    if (::stat(folder.constData(), &dir) != 0 || !(dir.st_mode & S_ISGID) || ::stat(name.constData(), &st) != 0)
        return;
    ::chmod(name.constData(), (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

QString cannotCreateShop()
{
    const Places p = current();
    const QString folder = QDir::toNativeSeparators(p.data);
    // The hint about joining the group is added only for the installed shared folder.
    const bool shared = p.installed && p.data == installedDataFolder();
    const QString hint = shared ? QStringLiteral("\n请让系统管理员把您的用户加入 %1 组（sudo adduser %2 %1），"
                                                 "重新登录后再试。")
                                      .arg(installedGroup(), qEnvironmentVariable("USER", QStringLiteral("用户名")))
                                : QString();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(p.data))
        return QStringLiteral("无法建立程序文件夹 %1。%2").arg(folder, hint);
    // Creating files in a folder needs both write and search permission on it.
    if (::access(QFile::encodeName(p.data).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("没有在程序文件夹 %1 中写入文件的权限。%2").arg(folder, hint);
    return QString();
}

} // namespace ProgramFolder
