#include "admin/ui/RightsDialog.h"
#include "core/Clock.h"
#include "core/LoginUser.h"
#include "core/MainMenu.h"
#include "core/ui/AppStyle.h"
#include "core/ui/CredentialsDialog.h"
#include "core/ui/LoginDialog.h"
#include "core/ui/MainWindow.h"
#include "core/ui/PickerDialogWindow.h"
#include "core/ui/PromptDialogWindow.h"
#include "core/ui/Screens.h"
#include "masterdata/ui/LabelScreen.h"
#include "sales/ui/CheckoutDialog.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// The roles of what a person fills in or chooses: each must be told by its caption.
bool isField(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::List:
        return true;
    default:
        return false;
    }
}

// Every field of the accessible tree under `iface` without a name, as "role objectName". The
// parts inside a field (a combo box's list, a spin box's line) go with the field.
void unnamedFields(QAccessibleInterface* iface, QStringList* found, QHash<QString, QString>* names, int depth = 0)
{
    if (!iface || depth > 40)
        return;
    const QAccessible::Role role = iface->role();
    if (isField(role) && !iface->state().invisible) {
        // A drop-down without a name of its own is told by the item it shows, which is no caption.
        auto* widget = qobject_cast<QWidget*>(iface->object());
        const QString name =
            role == QAccessible::ComboBox && widget ? widget->accessibleName() : iface->text(QAccessible::Name);
        if (QObject* o = iface->object())
            names->insert(o->objectName(), name);
        if (name.trimmed().isEmpty()) {
            QObject* o = iface->object();
            *found << QStringLiteral("%1 %2").arg(int(role)).arg(o ? o->objectName() : QStringLiteral("?"));
        }
        return;
    }
    // Grid cells are data, not fields.
    if (role == QAccessible::Table || role == QAccessible::Tree)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        unnamedFields(iface->child(i), found, names, depth + 1);
}

// The unnamed fields of a window; `names` gets every field's name by its object name.
QStringList unnamedFields(QWidget* window, QHash<QString, QString>* names = nullptr)
{
    QStringList found;
    QHash<QString, QString> all;
    unnamedFields(QAccessible::queryAccessibleInterface(window), &found, &all);
    if (names)
        *names = all;
    return found;
}

} // namespace

// The program's own registration of every screen (app/RegisterScreens.cpp).
void registerAllScreens();

// Every screen as a screen reader and a user without rights meet it: each field is named by its
// caption, and no right-controlled screen opens for a user without its right, by whatever way.
class ScreenAccessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppStyle::apply(*qApp);
        registerAllScreens();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
    }
    void cleanupTestCase()
    {
        Clock::reset();
        LoginUser::reset();
    }

    // Each right-controlled screen, for a user who holds every right but its menu's: the menu
    // and its items are grey, the accessibility interface's press does nothing, and asking the
    // main window to open it (as a key or another screen would) is refused with a message.
    void everyScreenNeedsItsRight_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("right");
        for (const MainMenu::TopMenu& top : MainMenu::menus()) {
            if (top.right.isEmpty())
                continue;
            for (const MainMenu::Item& item : top.items) {
                if (!item.formName.isEmpty())
                    QTest::newRow(qPrintable(item.formName)) << item.formName << top.right;
            }
        }
    }
    void everyScreenNeedsItsRight()
    {
        QFETCH(QString, form);
        QFETCH(QString, right);
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(shop.exec(QStringLiteral("insert into userlogin(yhbh,yhmc,admin) values('009','只差一项',0)")));
        QVERIFY(
            shop.exec(QStringLiteral("insert into usermenu(yhbh,m1,m2,m3,m4,m5,m6,m7) values('009',1,1,1,1,1,1,1)")));
        QVERIFY(shop.exec(QStringLiteral("update usermenu set %1=0 where yhbh='009'").arg(right)));
        LoginUser::set(QStringLiteral("009"), QStringLiteral("只差一项"));
        ScriptedUi ui;
        MainWindow window(&ui);
        window.show();
        window.userLoggedIn();
        ui.clear();
        const MainMenu::TopMenu* top = MainMenu::topMenuOf(form);
        QVERIFY(top);
        QAction* action = window.action(form);
        QVERIFY(action);
        QVERIFY(!window.topMenu(top->name)->menuAction()->isEnabled());
        QVERIFY(!action->isEnabled());

        // A modal screen that opened would wait in its own loop: it is closed and counted.
        QString opened;
        ModalDriver::when([](QWidget*) { return true; },
                          [&opened](QWidget* w) {
                              opened = w->objectName();
                              w->close();
                          },
                          500);
        // What a screen reader does: the item's press action inside the menu.
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(window.topMenu(top->name));
        QVERIFY(menu);
        bool pressed = false;
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* item = menu->child(i);
            if (item->text(QAccessible::Name) != action->text())
                continue;
            QVERIFY(item->state().disabled);
            if (QAccessibleActionInterface* a = item->actionInterface())
                a->doAction(QAccessibleActionInterface::pressAction());
            pressed = true;
        }
        QVERIFY(pressed);
        QCOMPARE(window.childScreenCount(), 0);
        action->trigger();
        QVERIFY(!window.openScreen(form));
        QTest::qWait(550);
        QCOMPARE(opened, QString());
        QCOMPARE(window.childScreenCount(), 0);
        QVERIFY(!window.findChild<QWidget*>(form));
        QCOMPARE(
            ui.texts(),
            QStringList{
                QStringLiteral("您没有“%1”的权限，不能打开“%2”").arg(top->caption, MainMenu::findItem(form)->caption)});

        // The other menus stay usable: the about menu opens for everyone.
        QVERIFY(window.action(QStringLiteral("Tabout_form"))->isEnabled());
        LoginUser::reset();
    }

    // Nobody logged in yet: no right-controlled screen opens.
    void noScreenBeforeLogin()
    {
        TestShop shop(true);
        LoginUser::reset();
        ScriptedUi ui;
        MainWindow window(&ui);
        ui.clear();
        QVERIFY(!window.openScreen(QStringLiteral("Tuser_form")));
        QCOMPARE(window.childScreenCount(), 0);
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("您没有“系统维护”的权限，不能打开“人员与权限”")});
    }

    // Every screen of the menu, and the dialogs the screens open, walked as a screen reader
    // walks them: no field without a name.
    void everyFieldIsNamed_data()
    {
        QTest::addColumn<QString>("form");
        for (const MainMenu::TopMenu& top : MainMenu::menus()) {
            for (const MainMenu::Item& item : top.items) {
                if (!item.formName.isEmpty() && Screens::has(item.formName))
                    QTest::newRow(qPrintable(item.formName)) << item.formName;
            }
        }
    }
    void everyFieldIsNamed()
    {
        QFETCH(QString, form);
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        LoginUser::set(QStringLiteral("001"), QStringLiteral("系统管理员"));
        std::unique_ptr<QWidget> screen(Screens::find(form)(nullptr));
        QVERIFY(screen);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QHash<QString, QString> names;
        const QStringList unnamed = unnamedFields(screen.get(), &names);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));

        // The add and edit dialogs of a list.
        for (const char* opens : {"新增", "修改"}) {
            QToolButton* button = nullptr;
            for (QToolButton* b : screen->findChildren<QToolButton*>())
                if (b->text() == QString::fromUtf8(opens) && b->isEnabled())
                    button = b;
            if (!button)
                continue;
            QStringList inDialog;
            bool walked = false;
            ModalDriver::when([](QWidget* w) { return qobject_cast<QDialog*>(w) != nullptr; },
                              [&](QWidget* dialog) {
                                  walked = true;
                                  inDialog = unnamedFields(dialog);
                                  static_cast<QDialog*>(dialog)->reject();
                              });
            button->click();
            QTRY_VERIFY(walked);
            QVERIFY2(inDialog.isEmpty(), qPrintable(QString::fromUtf8(opens) + inDialog.join(QStringLiteral(", "))));
        }
        screen.reset();
        LoginUser::reset();
    }

    // The dialogs that do not hang from a menu item.
    void otherDialogsNameTheirFields()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        LoginUser::set(QStringLiteral("001"), QStringLiteral("系统管理员"));
        SaleHandover handover;
        handover.total = QStringLiteral("12.5");
        handover.memberCard = QStringLiteral("~");
        handover.voucherNumber = QStringLiteral("XS01202403050001");
        handover.date = QStringLiteral("2024-03-05");
        handover.discount = QStringLiteral("1");
        PromptSpec prompt{QStringLiteral("Txtts1_form"), QStringLiteral("价格调整"), QStringLiteral("新的零售价"),
                          QStringLiteral("2"), QStringLiteral("pshoujia")};
        PickerSpec picker;
        picker.formName = QStringLiteral("Tsphelp2_form");
        picker.caption = QStringLiteral("商品选择");
        picker.query = QStringLiteral("select spbh,spmc from spinfo");
        picker.columns = {{QStringLiteral("spbh"), QStringLiteral("商品编号"), 80},
                          {QStringLiteral("spmc"), QStringLiteral("商品名称"), 160}};
        picker.answerFields = {QStringLiteral("spbh")};
        picker.filterable = true;
        ScriptedUi ui;
        std::vector<std::unique_ptr<QWidget>> dialogs;
        dialogs.emplace_back(new LoginDialog(&ui));
        dialogs.emplace_back(
            new CredentialsDialog(QStringLiteral("管理员确认"), QStringLiteral("请管理员输入编号和密码")));
        dialogs.emplace_back(new CheckoutDialog(SaleKind::sale(), handover));
        dialogs.emplace_back(new CheckoutDialog(SaleKind::salesReturn(), handover));
        dialogs.emplace_back(new PromptDialogWindow(prompt));
        dialogs.emplace_back(new PickerDialogWindow(picker));
        dialogs.emplace_back(new RightsDialog(QStringLiteral("002")));
        dialogs.emplace_back(new LabelScreen);
        QList<QHash<QString, QString>> names;
        for (const auto& d : dialogs) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            names << QHash<QString, QString>();
            const QStringList unnamed = unnamedFields(d.get(), &names.last());
            QVERIFY2(unnamed.isEmpty(),
                     qPrintable(d->objectName() + QLatin1Char(' ') + unnamed.join(QStringLiteral(", "))));
        }
        // The names are the captions a person sees beside the fields.
        QCOMPARE(names.at(0).value(QStringLiteral("yhbh")), QStringLiteral("用户编号"));
        QCOMPARE(names.at(0).value(QStringLiteral("yhma")), QStringLiteral("密码"));
        QCOMPARE(names.at(1).value(QStringLiteral("yhbh")), QStringLiteral("管理员编号"));
        QCOMPARE(names.at(2).value(QStringLiteral("zf")), QStringLiteral("支付"));
        QCOMPARE(names.at(2).value(QStringLiteral("hj")), QStringLiteral("合计"));
        QCOMPARE(names.at(2).value(QStringLiteral("zhao")), QStringLiteral("找还"));
        LoginUser::reset();
    }
};

QTEST_MAIN(ScreenAccessTest)
#include "tst_screenaccess.moc"
