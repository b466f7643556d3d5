/*
 * Builds the 系统参数设置 dialog: three tabbed pages for company entries, feature switches and the scale
 * barcode layout, each with its own 存盘 button, plus a 关闭 button. FormBuilder produces the widgets
 * from field descriptions, and every edit and every Enter is passed to m_logic. After each action,
 * run() refreshes the form from m_logic. m_logic.create() is called once in the constructor, and
 * its result gates every action and the save buttons.
 */
#include "admin/ui/SettingsDialog.h"

#include "core/ui/FormBuilder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without auto-default, a focused button does not become the dialog's default, so Enter cannot
    // press it through QDialog.
    b->setAutoDefault(false);
    return b;
}

// A page: its entries or boxes, then its 存盘 at the bottom right.
QWidget* page(QLayout* fields, QPushButton* save, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(fields);
    // The stretch keeps the save button at the bottom of the page however few fields the page has.
    layout->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(save);
    layout->addLayout(row);
    return w;
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent), m_ui(this), m_logic(m_ui)
{
    setObjectName(QStringLiteral("Txtsz_form"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // When create() fails the dialog still opens, but m_ready stays false: the save buttons are
    // disabled and run() ignores every action.
    m_ready = m_logic.create();

    m_form = new FormBuilder(this);
    m_form->setState(&m_logic);
    // Edits go straight to m_logic without a refresh, while Enter goes through run, so the form is
    // redrawn after enterPressed.
    m_form->setEdited([this](const QString& field, const QString& text) { m_logic.setText(field, text); });
    m_form->setEnter([this](const QString& field) { run([this, field] { m_logic.enterPressed(field); }); });

    FormFields company;
    for (const SystemSettings::Field& f : SystemSettings::companyFields()) {
        FormField entry;
        entry.name = f.name;
        entry.label = f.caption;
        company << entry;
    }
    FormFields switches;
    for (const SystemSettings::Switch& s : SystemSettings::switches()) {
        FormField box;
        box.name = s.box;
        box.label = s.caption;
        box.kind = FormField::Kind::Check;
        switches << box;
    }

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    QPushButton* saveCompany = button(SettingsForm::SaveCompany, QStringLiteral("存盘"), this);
    QGridLayout* companyGrid = m_form->build(company, {});
    // Enter in the telephone rests on 存盘; the button takes part in the Enter order.
    m_form->addEntry(SettingsForm::SaveCompany, saveCompany);
    connect(saveCompany, &QPushButton::clicked, this, [this] { run([this] { m_logic.saveCompany(); }); });
    tabs->addTab(page(companyGrid, saveCompany, tabs), QStringLiteral("公司信息"));

    QPushButton* saveSwitches = button(SettingsForm::SaveSwitches, QStringLiteral("存盘"), this);
    connect(saveSwitches, &QPushButton::clicked, this, [this] { run([this] { m_logic.saveSwitches(); }); });
    tabs->addTab(page(m_form->build(switches, {}), saveSwitches, tabs), QStringLiteral("版本功能"));

    // The layout of the codes the shop's label scale prints.
    FormFields scale;
    {
        FormField flag;
        flag.name = SettingsForm::Czbz;
        flag.label = QStringLiteral("条码标志");
        flag.hint = QStringLiteral("（2：任意2x；或一对数字，如22）");
        FormField digits;
        digits.name = SettingsForm::Czws;
        digits.label = QStringLiteral("商品编号位数");
        digits.kind = FormField::Kind::Choice;
        // The two choices of this field are fixed here; the next field takes its choices from
        // SystemSettings.
        digits.fixedChoices = {QStringLiteral("5"), QStringLiteral("6")};
        FormField kind;
        kind.name = SettingsForm::Czlx;
        kind.label = QStringLiteral("条码数值");
        kind.kind = FormField::Kind::Choice;
        kind.fixedChoices = SystemSettings::scaleKinds();
        scale << flag << digits << kind;
    }
    QPushButton* saveScale = button(SettingsForm::SaveScale, QStringLiteral("存盘"), this);
    connect(saveScale, &QPushButton::clicked, this, [this] { run([this] { m_logic.saveScale(); }); });
    tabs->addTab(page(m_form->build(scale, {}), saveScale, tabs), QStringLiteral("称重条码"));

    QPushButton* close = button(QStringLiteral("close"), QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(bottom);
    for (QPushButton* b : {saveCompany, saveSwitches, saveScale})
        b->setEnabled(m_ready);
    // The first refresh fills the widgets from m_logic even when create() failed.
    m_form->refresh(m_logic);
}

void SettingsDialog::run(const std::function<void()>& action)
{
    if (!m_ready)
        return;
    action();
    // Refreshing after each action makes whatever m_logic changed show at once.
    m_form->refresh(m_logic);
}

void SettingsDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the entries and their order; it never presses a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the key stops QDialog from handling it; other keys, Escape included, still
        // reach QDialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
