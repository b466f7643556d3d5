/*
 * Exercises the settings dialog and the SystemSettings save and load calls against the single row
 * of xtsz in a fresh test shop. Each test builds its own TestShop and ScriptedUi and, where it
 * needs a known state, seeds xtsz with an update. It then acts either through SettingsForm
 * (create, edit fields, press Enter or save) or by calling SystemSettings with the database and
 * the ui. Results are read back with SQL, through stored(), which joins the six switch columns
 * into a digit string, and through the messages the ScriptedUi collected.
 */
#include "admin/SystemSettings.h"
#include "sales/ScaleCode.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QTest>

// The settings dialog shows what is stored and stores what it shows: saving a page without
// changes keeps every switch, and each page writes only its own columns.
class SettingsTest : public QObject {
    Q_OBJECT

    // The six switches as digits, each read as the number it is on either engine.
    static QString stored(TestShop& shop)
    {
        Query q(shop.db());
        q.setSql(QStringLiteral("select prnt1,prnt2,qx,ku,jia,qt1 from xtsz"));
        // If the query does not open or the table has no row, the result is an empty string, so no
        // six-digit pattern can match it.
        if (!q.open() || q.isEmpty())
            return QString();
        QString bits;
        // Columns come back in the select's order, so a row with prnt1=1 and every other switch 0
        // reads "100000".
        for (const QString& c : q.columns())
            bits += q.text(c);
        return bits;
    }
    static QList<bool> flags(const QString& bits)
    {
        QList<bool> list;
        // Any character other than '1' counts as off, so "100000" gives true followed by five
        // false, in the same column order as stored().
        for (QChar c : bits)
            list << (c == QLatin1Char('1'));
        return list;
    }

private Q_SLOTS:
    // The boxes load from the table, and saving them unchanged stores what was there.
    void unchangedSaveKeepsSwitches_data()
    {
        QTest::addColumn<QString>("bits"); // prnt1 prnt2 qx ku jia qt1
        QTest::newRow("all off") << QStringLiteral("000000");
        QTest::newRow("all on") << QStringLiteral("111111");
        QTest::newRow("drawer, stock and voice") << QStringLiteral("011001");
        QTest::newRow("the old fixed states") << QStringLiteral("100110");
    }
    void unchangedSaveKeepsSwitches()
    {
        QFETCH(QString, bits);
        TestShop shop;
        ScriptedUi ui;
        // Each digit is bound as an integer; "011001", for example, sets prnt2, qx and qt1 to 1
        // and the other three to 0.
        QVERIFY(shop.exec(QStringLiteral("update xtsz set prnt1=:A,prnt2=:B,qx=:C,ku=:D,jia=:E,qt1=:F"),
                          {{"A", bits.mid(0, 1).toInt()},
                           {"B", bits.mid(1, 1).toInt()},
                           {"C", bits.mid(2, 1).toInt()},
                           {"D", bits.mid(3, 1).toInt()},
                           {"E", bits.mid(4, 1).toInt()},
                           {"F", bits.mid(5, 1).toInt()}}));
        SettingsForm form(ui);
        QVERIFY(form.create());
        // The form's boxes are named prnt1 to prnt6 even though the last four columns are qx, ku,
        // jia and qt1. Box i shows the digit at position i-1, so box prnt3 carries qx.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(form.text(QStringLiteral("prnt%1").arg(i + 1)), bits.mid(i, 1));
        // Saving with no edits must write back exactly the digits that were loaded, with one
        // success message and nothing else.
        QVERIFY(form.saveSwitches());
        QCOMPARE(stored(shop), bits);
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("保存成功")});
    }

    // Enter walks the company entries and rests on their 存盘 without pressing it; Enter on the
    // button itself presses it.
    void enterOrder()
    {
        TestShop shop;
        ScriptedUi ui;
        SettingsForm form(ui);
        QVERIFY(form.create());
        // Focus starts on the company name, which already holds the test shop's own value.
        QCOMPARE(form.focusField(), QStringLiteral("gsmc"));
        QCOMPARE(form.text(QStringLiteral("gsmc")), QStringLiteral("翠湖超市"));
        // Each Enter moves focus on by one, from the address to the phone and then to the save
        // button, without saving anything; the empty message list after the loop shows this.
        for (const char* next : {"gsdz", "gsdh", "saveCompany"}) {
            form.enterPressed(form.focusField());
            QCOMPARE(form.focusField(), QString::fromLatin1(next));
        }
        QVERIFY(ui.texts().isEmpty());
        form.setText(QStringLiteral("gsmc"), QStringLiteral("湖边小店"));
        // Passing the button itself as the field that took Enter saves the edited name, which the
        // read of gsmc below confirms.
        form.enterPressed(SettingsForm::SaveCompany);
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("保存成功")});
        QCOMPARE(shop.scalar(QStringLiteral("select gsmc from xtsz")).toString(), QStringLiteral("湖边小店"));
    }

    // The company page writes its three fields and leaves the switches; the switches page the other way.
    void pagesWriteTheirOwnColumns()
    {
        TestShop shop;
        ScriptedUi ui;
        // qt2=7 lies outside the six switches, so it reveals whether either save writes columns
        // other than its own.
        QVERIFY(shop.exec(QStringLiteral("update xtsz set prnt1=0,prnt2=1,qx=1,ku=0,jia=0,qt1=1,qt2=7")));
        QVERIFY(SystemSettings::saveCompany(
            shop.db(), ui, {QStringLiteral("湖边小店"), QStringLiteral("翠湖路1号"), QStringLiteral("0871-1234567")}));
        // The company save left the seeded switch pattern untouched.
        QCOMPARE(stored(shop), QStringLiteral("011001"));
        QVERIFY(SystemSettings::saveSwitches(shop.db(), ui, flags(QStringLiteral("100000"))));
        SystemSettings::Values v;
        QVERIFY(SystemSettings::load(shop.db(), ui, &v));
        QCOMPARE(v.company.gsmc, QStringLiteral("湖边小店"));
        QCOMPARE(v.company.gsdz, QStringLiteral("翠湖路1号"));
        QCOMPARE(v.company.gsdh, QStringLiteral("0871-1234567"));
        QCOMPARE(stored(shop), QStringLiteral("100000"));
        QCOMPARE(shop.scalar(QStringLiteral("select qt2 from xtsz")).toInt(), 7);
        QCOMPARE(shop.count(QStringLiteral("xtsz")), 1);
    }

    // A shop whose settings row has gone gets it back instead of a "保存成功" over nothing.
    void emptyTableGetsItsRow()
    {
        TestShop shop;
        ScriptedUi ui;
        QVERIFY(shop.exec(QStringLiteral("delete from xtsz")));
        SystemSettings::Values v;
        QVERIFY(SystemSettings::load(shop.db(), ui, &v));
        // Even with the row deleted, load succeeds and reports all six switches as off.
        QCOMPARE(v.on, QList<bool>(6, false));
        QVERIFY(SystemSettings::saveSwitches(shop.db(), ui, flags(QStringLiteral("001000"))));
        // After both saves the table holds exactly one row carrying both values, so neither save
        // adds a second row.
        QVERIFY(SystemSettings::saveCompany(shop.db(), ui, {QStringLiteral("店"), QString(), QString()}));
        QCOMPARE(shop.count(QStringLiteral("xtsz")), 1);
        QCOMPARE(stored(shop), QStringLiteral("001000"));
        QCOMPARE(shop.scalar(QStringLiteral("select gsmc from xtsz")).toString(), QStringLiteral("店"));
    }

    // An over-long field names itself and stores nothing; a database error is shown, not "保存成功".
    void refusalsAndErrors()
    {
        TestShop shop;
        ScriptedUi ui;
        const QString before = shop.scalar(QStringLiteral("select gsmc from xtsz")).toString();
        // This is 21 characters, one more than the 20 the message allows, so the save is refused
        // before anything is written.
        const QString longPhone = QStringLiteral("123456789012345678901");
        QVERIFY(!SystemSettings::saveCompany(shop.db(), ui, {QStringLiteral("店"), QString(), longPhone}));
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("公司电话“%1”超过20个字，请重新输入").arg(longPhone)});
        QCOMPARE(shop.scalar(QStringLiteral("select gsmc from xtsz")).toString(), before);

        ui.clear();
        // Makes updates of xtsz fail with the text 'settings are frozen', so the save meets a real
        // database error and has to show it.
        QVERIFY(shop.failWrites(QStringLiteral("frozen"), QStringLiteral("update"), QStringLiteral("xtsz"), QString(),
                                QStringLiteral("settings are frozen")));
        QVERIFY(!SystemSettings::saveSwitches(shop.db(), ui, QList<bool>(6, true)));
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].kind, QStringLiteral("error"));
        QVERIFY(ui.shown[0].text.contains(QStringLiteral("settings are frozen")));
    }

    // The scale-code layout: the default out of the box, stored as typed, read back by the till.
    void scaleLayout()
    {
        TestShop shop;
        ScriptedUi ui;
        SettingsForm form(ui);
        QVERIFY(form.create());
        // Out of the box the flag is 2, with five product digits and the amount kind.
        QCOMPARE(form.text(SettingsForm::Czbz), QStringLiteral("2"));
        QCOMPARE(form.text(SettingsForm::Czws), QStringLiteral("5"));
        QCOMPARE(form.text(SettingsForm::Czlx), QStringLiteral("金额（分）"));

        form.setText(SettingsForm::Czbz, QStringLiteral("22"));
        form.setText(SettingsForm::Czws, QStringLiteral("6"));
        form.setText(SettingsForm::Czlx, QStringLiteral("重量（克）"));
        QVERIFY(form.saveScale());
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("保存成功")});
        // The flag and digit count are stored as typed, while the kind is stored as a number, with
        // the weight choice written as 1.
        QCOMPARE(shop.scalar(QStringLiteral("select czbz||'/'||czws||'/'||czlx from xtsz")).toString(),
                 QStringLiteral("22/6/1"));
        ScaleLayout layout;
        QString error;
        // The till's reader turns the row back into a flag string, a digit count and a weight
        // switch.
        QVERIFY(ScaleLayout::read(shop.db(), &layout, &error));
        QCOMPARE(layout.flag, QStringLiteral("22"));
        QCOMPARE(layout.productDigits, 6);
        QVERIFY(layout.weight);
    }

    void scaleLayoutRefusals_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString amount = QStringLiteral("金额（分）");
        const QString badFlag = QStringLiteral("条码标志“%1”不对：应为2（任意2x）或20到29中的一对数字，请重新输入");
        // The flag must be 2 or two digits from 20 to 29. Here 3 fails on its first digit, 222 on
        // its length and 2a on its non-digit, and an empty flag is refused too.
        QTest::newRow("flag 3") << QStringLiteral("3") << QStringLiteral("5") << amount
                                << badFlag.arg(QStringLiteral("3"));
        QTest::newRow("flag 222") << QStringLiteral("222") << QStringLiteral("5") << amount
                                  << badFlag.arg(QStringLiteral("222"));
        QTest::newRow("flag 2a") << QStringLiteral("2a") << QStringLiteral("5") << amount
                                 << badFlag.arg(QStringLiteral("2a"));
        QTest::newRow("empty flag") << QString() << QStringLiteral("5") << amount << badFlag.arg(QString());
        QTest::newRow("7 digits") << QStringLiteral("2") << QStringLiteral("7") << amount
                                  << QStringLiteral("商品编号位数“7”不对：应为5或6，请重新输入");
        QTest::newRow("kind") << QStringLiteral("2") << QStringLiteral("5") << QStringLiteral("件数")
                              << QStringLiteral("条码数值“件数”不对：应为金额（分）或重量（克）");
    }
    void scaleLayoutRefusals()
    {
        QFETCH(QString, flag);
        QFETCH(QString, digits);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestShop shop;
        ScriptedUi ui;
        // A valid layout is seeded first, so any partial write would show as a change from 21/5/0.
        QVERIFY(shop.exec(QStringLiteral("update xtsz set czbz='21',czws=5,czlx=0")));
        QVERIFY(!SystemSettings::saveScale(shop.db(), ui, {flag, digits, kind}));
        QCOMPARE(ui.texts(), QStringList{message});
        QCOMPARE(shop.scalar(QStringLiteral("select czbz||'/'||czws||'/'||czlx from xtsz")).toString(),
                 QStringLiteral("21/5/0"));
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
