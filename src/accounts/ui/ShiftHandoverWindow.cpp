/*
 * Builds the Qt dialog for ShiftHandover. FormBuilder lays out the fields and buttons, and each
 * edit is pushed into `m_logic` through `setText`. Every Enter or button press except Close goes
 * through `run`, which does nothing unless `create` succeeded and then calls `refresh`. `refresh`
 * copies the logic's state back into the widgets: panel visibility, the audit model, the takings
 * table and the form fields. Return and Enter are swallowed at dialog level, so they reach only
 * the entries.
 */
#include "accounts/ui/ShiftHandoverWindow.h"

#include "core/TextUtil.h"
#include "core/ui/FormBuilder.h"
#include "core/ui/QueryTableModel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a FormField that defaults to an editable single-line entry.
FormField field(const QString& name, const QString& label, bool readOnly = false,
                FormField::Kind kind = FormField::Kind::Line)
{
    FormField f;
    f.name = name;
    f.label = label;
    f.readOnly = readOnly;
    f.kind = kind;
    return f;
}

} // namespace

ShiftHandoverWindow::ShiftHandoverWindow(QWidget* parent) : QDialog(parent), m_ui(this), m_logic(m_ui)
{
    using H = ShiftHandover;
    setObjectName(QStringLiteral("Tjbjs_form"));
    setWindowTitle(QStringLiteral("交班结算"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_form = new FormBuilder(this);
    m_form->setState(&m_logic);
    m_form->setEdited([this](const QString& name, const QString& text) { m_logic.setText(name, text); });
    // Enter in any entry is passed to `enterPressed` by field name, through `run` so the widgets
    // are refreshed afterwards.
    m_form->setEnter([this](const QString& name) { run([this, name] { m_logic.enterPressed(name); }); });

    auto button = [this](const QString& name, const QString& text, const std::function<void()>& action) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        // Auto-default is off on every button, so Enter in an entry never clicks one. Each button
        // is registered with FormBuilder under the same name ShiftHandover uses, such as
        // `H::HandOver`.
        b->setMinimumWidth(90);
        connect(b, &QPushButton::clicked, this, action);
        m_form->addEntry(name, b);
        return b;
    };

    // The handover.
    auto* main =
        m_form->build({field(H::Boxje, QStringLiteral("钱箱金额"), true), field(H::Jbje, QStringLiteral("交班金额")),
                       field(H::Boxye, QStringLiteral("交班后余额"), true),
                       field(H::Jbjl, QStringLiteral("交班记录加入现金流水账"), false, FormField::Kind::Check)},
                      {});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(H::HandOver, QStringLiteral("交班"), [this] { run([this] { m_logic.handOver(); }); }));
    buttons->addWidget(
        button(H::Adjust, QStringLiteral("调整"), [this] { run([this] { m_logic.toggleAdjustment(); }); }));
    // Close bypasses `run`, so the dialog can still be closed after `create` failed.
    buttons->addWidget(button(H::Close, QStringLiteral("关闭"), [this] { reject(); }));

    // The shift's takings by payment method, and the cash that belongs in the drawer.
    auto* takings = new QGroupBox(QStringLiteral("本班收款（上次交班以来）"), this);
    takings->setObjectName(QStringLiteral("takings"));
    auto* takingsLayout = new QVBoxLayout(takings);
    // The table starts empty. `refresh` sets one row per payment method with three cells each.
    m_takings = new QTableWidget(0, 3, takings);
    m_takings->setObjectName(QStringLiteral("fkfsGrid"));
    m_takings->setAccessibleName(QStringLiteral("本班收款"));
    m_takings->setHorizontalHeaderLabels({QStringLiteral("收款方式"), QStringLiteral("收款"), QStringLiteral("退款")});
    // The table is display only: it cannot be edited or take focus.
    m_takings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_takings->setFocusPolicy(Qt::NoFocus);
    m_takings->verticalHeader()->hide();
    m_takings->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    takingsLayout->addWidget(m_takings);
    takingsLayout->addLayout(m_form->build(
        {field(H::Scjb, QStringLiteral("上次交班时间"), true), field(H::Yyxj, QStringLiteral("钱箱中应有现金"), true)},
        {}));

    // The adjustment panel, hidden at first.
    m_panel = new QGroupBox(QStringLiteral("钱箱金额调整"), this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addLayout(
        m_form->build({field(H::Tzje, QStringLiteral("钱箱金额")), field(H::Tzyy, QStringLiteral("调整原因"))}, {}));
    auto* confirmRow = new QHBoxLayout;
    confirmRow->addStretch();
    QPushButton* confirm = button(H::Confirm, QStringLiteral("确认"), [this] { run([this] { m_logic.adjust(); }); });
    // Reparenting Confirm to the panel makes it hide and show with the panel.
    confirm->setParent(m_panel);
    confirmRow->addWidget(confirm);
    panelLayout->addLayout(confirmRow);

    // The latest changes of the cash box.
    auto* auditTitle = new QLabel(QStringLiteral("钱箱金额变动记录（最近十次）"), this);
    auditTitle->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e8c;"));
    m_audit = new QTableView(this);
    m_audit->setObjectName(QStringLiteral("DBGrid1"));
    m_audit->setFocusPolicy(Qt::NoFocus);
    // The model reads `m_logic.audit()` directly. `refresh` resets it after each action so
    // reloaded records appear.
    m_auditModel = new QueryTableModel(m_logic.audit(), ShiftHandover::auditColumns(), this);
    m_audit->setModel(m_auditModel);
    QueryTableModel::setUpGrid(m_audit, ShiftHandover::auditColumns());
    // The grid is at least six default rows high.
    m_audit->setMinimumHeight(m_audit->verticalHeader()->defaultSectionSize() * 6);
    // The grid is at least as wide as its six columns, with room for the scroll bar, and the
    // dialog grows with it: no column hides off to the side.
    int auditWidth = 2 * m_audit->frameWidth() + m_audit->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_auditModel->columnCount(); ++c)
        auditWidth += m_audit->columnWidth(c);
    m_audit->setMinimumWidth(auditWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addLayout(main);
    layout->addLayout(buttons);
    layout->addWidget(takings);
    layout->addWidget(m_panel);
    layout->addWidget(auditTitle);
    layout->addWidget(m_audit, 1);
    resize(680, 720);

    // `refresh` runs even when `create` fails, so whatever was already set is shown.
    m_ready = m_logic.create();
    refresh();
}

ShiftHandoverWindow::~ShiftHandoverWindow() = default;

void ShiftHandoverWindow::run(const std::function<void()>& operation)
{
    // Without a successful `create`, every action is ignored, and nothing is refreshed either.
    if (!m_ready)
        return;
    operation();
    refresh();
}

void ShiftHandoverWindow::refresh()
{
    // The panel follows `adjustmentVisible`, so `toggleAdjustment` and a failed approval both show
    // up here.
    m_panel->setVisible(m_logic.adjustmentVisible());
    m_auditModel->reset();
    const QList<ShiftHandover::Takings>& rows = m_logic.takings();
    m_takings->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells{rows[r].method, TextUtil::money(rows[r].sales), TextUtil::money(rows[r].refunds)};
        for (int c = 0; c < 3; ++c) {
            // Items are rebuilt on every refresh. `setItem` replaces and deletes the previous item
            // in each cell.
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            m_takings->setItem(r, c, item);
        }
    }
    const int rowHeight = m_takings->verticalHeader()->defaultSectionSize();
    // The fixed height fits the header plus every row and 4 pixels, so all methods show without
    // scrolling. After `create`, cash and card always give at least two rows.
    m_takings->setFixedHeight(m_takings->horizontalHeader()->sizeHint().height() + rowHeight * int(rows.size()) + 4);
    m_form->refresh(m_logic);
}

void ShiftHandoverWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the entries and the focused button; it never presses a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Every other key, Escape included, goes to QDialog.
    QDialog::keyPressEvent(event);
}
