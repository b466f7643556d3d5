// The till: checks the database, shows the splash, opens the main window and asks for the login.

#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "core/LoginUser.h"
#include "core/ProgramFolder.h"
#include "core/ShopLock.h"
#include "core/ui/AppStyle.h"
#include "core/ui/LoginDialog.h"
#include "core/ui/MainWindow.h"
#include "core/ui/SplashScreen.h"
#include "schema/DatabaseCheck.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

void registerAllScreens();

namespace {

const QString kTitle = QStringLiteral("翠湖超市收银系统");
constexpr int kSplashMs = 2000;

// Silent unless asked for (QT_LOGGING_RULES="pos.startup.info=true"): tells whoever started the
// till, a script or a test, that it is up and waits for the cashier.
Q_LOGGING_CATEGORY(lcStartup, "pos.startup", QtWarningMsg)

// Why the till does not start: in a box for the cashier, and on the error output for whoever
// started it from a terminal or a script. Where no one can see a window (the offscreen
// platform) a box would only wait forever, so there is none.
void fail(const QString& text)
{
    std::fprintf(stderr, "pos: %s\n", text.toLocal8Bit().constData());
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QMessageBox box(QMessageBox::Critical, kTitle, text, QMessageBox::Ok);
    box.exec();
}

// Chinese text needs a CJK face; prefer the simplified-Chinese Noto face where it is installed.
void chooseFont(QApplication& app)
{
    QFont font = app.font();
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    for (const char* name : {"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei", "Source Han Sans SC"}) {
        if (installed.contains(QString::fromLatin1(name)))
            families << QString::fromLatin1(name);
    }
    if (families.isEmpty())
        return;
    families << font.families();
    font.setFamilies(families);
    app.setFont(font);
}

// The database must be there before any window opens: the till never creates it. It is looked
// at through a read-only connection first and only opened for writing (which switches it to
// the write-ahead journal and upgrades it) when it is this program's database and may be written.
bool checkDatabase()
{
    if (DatabaseTarget::current().server) {
        // The server edition: the shop's database on the server, made by pos-setup --server.
        DbConnection db;
        if (!db.open()) {
            fail(db.lastError());
            return false;
        }
        QString error;
        if (!Schema::migrate(db, &error)) {
            fail(QStringLiteral("%1 无法升级到本程序的版本：\n%2").arg(db.target().description(), error));
            return false;
        }
        return true;
    }
    const QString file = ProgramFolder::databaseFile();
    const QString native = QDir::toNativeSeparators(file);
    const QString problem = DatabaseCheck::problem(file);
    if (!problem.isEmpty()) {
        fail(problem);
        return false;
    }
    DbConnection db(file);
    if (!db.open()) {
        fail(QStringLiteral("无法打开数据库文件 %1：\n%2").arg(native, db.lastError()));
        return false;
    }
    QString error;
    if (!Schema::migrate(db, &error)) {
        fail(QStringLiteral("数据库文件 %1 无法升级到本程序的版本：\n%2").arg(native, error));
        return false;
    }
    return true;
}

bool databaseExists()
{
    const DatabaseTarget target = DatabaseTarget::current();
    if (target.server) {
        if (!target.error.isEmpty()) {
            fail(target.error);
            return false;
        }
        QString tillError;
        if (Till::number(&tillError) == 0) {
            fail(tillError);
            return false;
        }
        return true;
    }
    const QString file = ProgramFolder::databaseFile();
    if (QFileInfo::exists(file))
        return true;
    fail(QStringLiteral("找不到数据库文件 %1。\n\n请先用 pos-setup 创建数据库：\n"
                        "    pos-setup          创建空白数据库\n"
                        "    pos-setup --demo   创建带演示数据的数据库")
             .arg(QDir::toNativeSeparators(file)));
    return false;
}

// Without a display Qt's window system plug-in aborts the process; say what to do instead.
bool displayAvailable()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true; // the person chose a platform (offscreen, vnc …): Qt reports its own problems
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[])
{
    if (!displayAvailable()) {
        std::fprintf(stderr, "%s\n",
                     "pos: no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Run the till on a desktop, or under a virtual display, for example:\n"
                     "    xvfb-run -a -s '-screen 0 1280x800x24' pos");
        return 1;
    }
    QApplication app(argc, argv);
    // The title of the program, also the caption of every plain message box (the Ui port reads
    // it as the display name). Not set as the display name itself: the window system would then
    // append it to every window's own caption ("系统提示 — 翠湖超市收银系统").
    QApplication::setApplicationName(kTitle);
    chooseFont(app);
    AppStyle::apply(app);
    // Qt's own buttons and file dialogs in Chinese, where the translations are installed.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    if (!databaseExists())
        return 1;
    // One program per till: a second copy on the same till would draw the same voucher numbers.
    // On a server this is also the first connection, so an unreachable server is reported here.
    ShopLock lock;
    if (!lock.acquire()) {
        fail(lock.error());
        return 1;
    }
    if (!checkDatabase())
        return 1;
    registerAllScreens();

    SplashScreen::showFor(kSplashMs);

    MainWindow window;
    // The whole desktop, also where no window manager maximises it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();

    LoginDialog login(nullptr, &window);
    // Runs inside the login dialog's own loop, so once the dialog is shown.
    QTimer::singleShot(0, &login, [] { qCInfo(lcStartup, "login window shown"); });
    // Only a successful login comes back accepted; "取消" and the attempt limit end the program
    // here, without the exit question.
    if (login.exec() != QDialog::Accepted)
        return 0;
    window.userLoggedIn();

    // The server edition's till lock goes with its connection when the server restarts: taken
    // again as soon as the server answers, and said once when another program took the till.
    QTimer keepLock;
    bool lockWarned = false;
    QObject::connect(&keepLock, &QTimer::timeout, &window, [&] {
        const bool held = lock.keep();
        if (!held && !lockWarned && lock.error().contains(ShopLock::tillRunningText(Till::number())))
            QMessageBox::warning(&window, kTitle, lock.error());
        lockWarned = !held && lock.error().contains(ShopLock::tillRunningText(Till::number()));
    });
    keepLock.start(5000);

    return app.exec();
}
