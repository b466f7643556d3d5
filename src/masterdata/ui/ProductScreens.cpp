/*
 * Builds the product list window and registers it under the screen name Tspxx_form. productButtons
 * rearranges the standard tool bar. openList wires add and edit to ProductForm dialogs, the 条码 and
 * 导入 buttons to the label screen and the import, and a context-menu action to the price change.
 * Actions on the list's logic go through window->run and reach the ProductList by casting
 * window->logic(). The cast holds because the window's factory makes a ProductList.
 */
#include "masterdata/ui/ProductScreens.h"

#include "core/ui/ListWindow.h"
#include "core/ui/RecordDialog.h"
#include "core/ui/Screens.h"
#include "masterdata/ProductForm.h"
#include "masterdata/ProductList.h"
#include "masterdata/ui/LabelScreen.h"

#include <QAction>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

// The standard tool bar with the product list's hints, 刷新 before 打印, and 条码 after it.
QList<ListButton> productButtons()
{
    // A button whose name is not in this table gets an empty hint, since value returns a default
    // QString.
    const QHash<QString, QString> hints{
        {QStringLiteral("add"), QStringLiteral("新增商品")},
        {QStringLiteral("delete"), QStringLiteral("删除所选择的商品")},
        {QStringLiteral("edit"), QStringLiteral("修改所选择的商品")},
        {QStringLiteral("print"), QStringLiteral("打印商品信息")},
        {QStringLiteral("first"), QStringLiteral("记录移到首")},
        {QStringLiteral("prior"), QStringLiteral("记录后退一条")},
        {QStringLiteral("next"), QStringLiteral("记录前进一条")},
        {QStringLiteral("last"), QStringLiteral("记录移到末")},
        {QStringLiteral("close"), QStringLiteral("关闭窗口退出当前")},
    };
    QList<ListButton> standard = ListWindow::standardButtons(true);
    QList<ListButton> buttons;
    ListButton print;
    // Each b is a copy, so setting its hint leaves standard unchanged. Print is held back and
    // added after refresh, followed by labels and import. Without a refresh button, none of those
    // three are added.
    for (ListButton b : standard) {
        b.hint = hints.value(b.name);
        if (b.name == QLatin1String("print")) {
            print = b;
            continue;
        }
        buttons << b;
        if (b.name == QLatin1String("refresh"))
            buttons << print << ListButton{QStringLiteral("labels"), QStringLiteral("条码"), QString(), {}}
                    << ListButton{QStringLiteral("import"),
                                  QStringLiteral("导入"),
                                  QStringLiteral("从 CSV 文件导入商品（UTF-8 或 GBK）"),
                                  {}};
    }
    return buttons;
}

} // namespace

namespace ProductScreens {

QWidget* openList(QWidget* owner)
{
    auto* window = new ListWindow([](Ui& ui) { return std::make_unique<ProductList>(ui); }, productButtons(), owner);
    window->setAddAction([window] {
        // Add opens the dialog with an empty key, edit with the key it is given. Both dialogs are
        // parented to the window.
        RecordDialog::exec([](Ui& ui) { return std::make_unique<ProductForm>(RecordForm::Mode::Add, ui); }, QString(),
                           window);
    });
    window->setEditAction([window](const QString& key) {
        RecordDialog::exec([](Ui& ui) { return std::make_unique<ProductForm>(RecordForm::Mode::Edit, ui); }, key,
                           window);
    });
    // button returns null for a name that is absent. The icon and click are only wired when
    // productButtons added the button.
    if (QToolButton* labels = window->button(QStringLiteral("labels"))) {
        labels->setIcon(window->style()->standardIcon(QStyle::SP_FileDialogListView));
        QObject::connect(labels, &QToolButton::clicked, window, [window] { LabelScreen::exec(window); });
    }

    if (QToolButton* import = window->button(QStringLiteral("import"))) {
        import->setIcon(window->style()->standardIcon(QStyle::SP_DialogOpenButton));
        QObject::connect(import, &QToolButton::clicked, window, [window] {
            window->run([window] {
                // showRows runs only after a true result, when importProducts has already reloaded
                // the rows. A cancelled or declined import leaves the grid as it is.
                if (static_cast<ProductList&>(window->logic()).importProducts())
                    window->showRows();
            });
        });
    }

    // The grid's context menu: the price change of the current product.
    QTableView* grid = window->grid();
    // Parented to the grid, the action is deleted along with it. ActionsContextMenu turns the
    // grid's actions into its right-click menu.
    auto* price = new QAction(QStringLiteral("当前商品调价"), grid);
    price->setObjectName(QStringLiteral("priceChange"));
    QObject::connect(price, &QAction::triggered, window,
                     [window] { window->run([window] { static_cast<ProductList&>(window->logic()).changePrice(); }); });
    grid->addAction(price);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return window;
}

} // namespace ProductScreens

void registerProductScreens()
{
    // The factory receives the owner widget and returns the new window as a QWidget.
    Screens::add(QStringLiteral("Tspxx_form"),
                 [](QWidget* owner) -> QWidget* { return ProductScreens::openList(owner); });
}
