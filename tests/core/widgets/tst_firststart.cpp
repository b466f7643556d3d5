/*
 * Tests FirstStartDialog on a program folder with no shop. NoShop points POS_HOME at a new
 * temporary folder and clears POS_DATABASE for the length of one test. confirm picks a choice by
 * the radio button's object name, fills the server address and till number when given, and clicks
 * ok. Accepted choices are checked through the pos.mdb or pos.ini they leave behind. Refusals must
 * keep the dialog open with a message and write nothing.
 */
#include "core/DatabaseTarget.h"
#include "core/ui/FirstStartDialog.h"
#include "support/TestShop.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The first start on a PC without a shop: an empty shop, the demonstration shop, or a till of
// the shop on a server.
class FirstStartTest : public QObject {
    Q_OBJECT
private:
    // The program folder of a PC with no shop: POS_HOME at a new folder, no server named.
    struct NoShop {
        // Declared first so that the folder exists before the constructor body uses its path.
        QTemporaryDir dir;
        // Both variables are saved before the constructor changes them and are put back by the
        // destructor.
        QByteArray server = qgetenv("POS_DATABASE");
        QByteArray home = qgetenv("POS_HOME");
        explicit NoShop(const QString& sub = QString())
        {
            qunsetenv("POS_DATABASE");
            // A non-empty sub makes POS_HOME a path below the temporary folder that does not exist
            // yet, which lets a row make that path impossible to create.
            qputenv("POS_HOME", (sub.isEmpty() ? dir.path() : dir.filePath(sub)).toUtf8());
        }
        ~NoShop()
        {
            // An empty saved value is treated as unset, so POS_DATABASE stays cleared after the
            // test.
            if (!server.isEmpty())
                qputenv("POS_DATABASE", server);
            home.isEmpty() ? qunsetenv("POS_HOME") : qputenv("POS_HOME", home);
        }
        QString file(const QString& name) const { return dir.filePath(name); }
    };

    // A null uri or till leaves that field as the dialog set it; an empty but non-null one clears
    // it.
    static bool confirm(FirstStartDialog& d, const QString& choice, const QString& uri = QString(),
                        const QString& till = QString())
    {
        d.findChild<QRadioButton*>(choice)->setChecked(true);
        if (!uri.isNull())
            d.findChild<QLineEdit*>(QStringLiteral("serverUri"))->setText(uri);
        if (!till.isNull())
            d.findChild<QLineEdit*>(QStringLiteral("tillNumber"))->setText(till);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        // A refused choice keeps the dialog open, so its result is not Accepted.
        return d.result() == QDialog::Accepted;
    }

private Q_SLOTS:
    void makesTheChosenShop_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("withProducts");
        // Both choices must create pos.mdb holding exactly one userlogin row for 001; only the
        // demonstration shop has products in spinfo.
        QTest::newRow("empty shop") << "emptyShop" << false;
        QTest::newRow("demonstration shop") << "demoShop" << true;
    }

    void makesTheChosenShop()
    {
        QFETCH(QString, choice);
        QFETCH(bool, withProducts);
        NoShop pc;
        FirstStartDialog d;
        d.show();
        QVERIFY(confirm(d, choice));
        // The shop file is made directly in the folder named by POS_HOME.
        const QString file = pc.file(QStringLiteral("pos.mdb"));
        QVERIFY(QFile::exists(file));
        DbConnection db(file);
        QVERIFY(db.open());
        Query q(db);
        q.setSql(QStringLiteral("select count(*) as n from spinfo"));
        QVERIFY(q.open());
        QCOMPARE(q.value(QStringLiteral("n")).toInt() > 0, withProducts);
        q.setSql(QStringLiteral("select count(*) as n from userlogin where yhbh='001'"));
        QVERIFY(q.open());
        QCOMPARE(q.value(QStringLiteral("n")).toInt(), 1);
    }

    // Each refusal is said in the dialog, which stays open, and leaves no shop and no pos.ini.
    void refusals_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("till");
        QTest::addColumn<QString>("message");
        auto row = [](const char* name, const char* folder, const char* choice, const char* uri, const char* till,
                      const char* message) {
            QTest::newRow(name) << QString::fromUtf8(folder) << QString::fromUtf8(choice) << QString::fromUtf8(uri)
                                << QString::fromUtf8(till) << QString::fromUtf8(message);
        };
        // The till rows use this well-formed address, so that only the till number is wrong.
        const char* shop = "postgresql://pos@shop/cuihu";
        row("not a server address", "", "serverShop", "mysql://pos@shop/cuihu", "01", "服务器地址");
        row("empty address", "", "serverShop", "", "01", "服务器地址");
        row("no database", "", "serverShop", "postgresql://pos@shop:5432", "01", "没有写数据库名称");
        row("till 0", "", "serverShop", shop, "0", "收银台号“0”不正确");
        row("till -1", "", "serverShop", shop, "-1", "收银台号“-1”不正确");
        row("till letters", "", "serverShop", shop, "ab", "收银台号“ab”不正确");
        // The host is a socket folder that does not exist, so the connection fails, and the
        // message must name the database.
        row("no server there", "", "serverShop", "postgresql://pos@/cuihu?host=/nonexistent", "01", "cuihu");
        // The choice needs no address or till, so both stay null and are not typed in.
        row("folder cannot be made", "blocker/shop", "demoShop", nullptr, nullptr, "无法建立程序文件夹");
    }

    void refusals()
    {
        QFETCH(QString, folder);
        QFETCH(QString, choice);
        QFETCH(QString, uri);
        QFETCH(QString, till);
        QFETCH(QString, message);
        NoShop pc(folder);
        // A plain file named blocker sits where the folder blocker/shop would need a directory, so
        // only that row's folder cannot be made; the other rows do not use the name.
        QFile blocker(pc.file(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FirstStartDialog d;
        d.show();
        QVERIFY(!confirm(d, choice, uri, till));
        // The dialog must still be showing and show its message label.
        QVERIFY(d.isVisible());
        auto* shown = d.findChild<QLabel*>(QStringLiteral("message"));
        QVERIFY(shown->isVisible());
        QVERIFY2(shown->text().contains(message), qPrintable(shown->text()));
        QVERIFY(!QFile::exists(pc.file(QStringLiteral("pos.mdb"))));
        QVERIFY(!QFile::exists(pc.file(QStringLiteral("pos.ini"))));
    }

    // On the server run: a PC joins the shop on the server as till 03; pos.ini says so and the
    // program's target is that server from now on.
    void connectsToTheServer()
    {
        // Runs only when the tests have a server shop, and is skipped otherwise.
        if (!TestShop::serverRun())
            QSKIP("needs the server edition's run (POS_DATABASE)");
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const QString uri = shop.database();
        NoShop pc;
        FirstStartDialog d;
        d.show();
        // The till typed as 3 must be stored as the two-digit 03, while Till::number reads it back
        // as 3.
        QVERIFY(confirm(d, QStringLiteral("serverShop"), uri, QStringLiteral("3")));
        QSettings ini(pc.file(QStringLiteral("pos.ini")), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("database/url")).toString(), uri);
        QCOMPARE(ini.value(QStringLiteral("till/number")).toString(), QStringLiteral("03"));
        QVERIFY(DatabaseTarget::current().server);
        QCOMPARE(Till::number(), 3);
        // pos.ini holds the server address, so other users must have neither read nor write
        // permission on it.
        QCOMPARE(int(QFile::permissions(pc.file(QStringLiteral("pos.ini"))) & (QFile::ReadOther | QFile::WriteOther)),
                 0);
    }
};

QTEST_MAIN(FirstStartTest)
#include "tst_firststart.moc"
