/*
 * Builds the window for a query screen around a QueryScreen logic object made by the given
 * factory: a painted banner, a tool bar with optional date fields, and the grid. Where the spec
 * asks for one, a chart sits beside the grid in a splitter. The tool bar's commands call the
 * logic, then redraw from it. showState copies the logic's dates into the date fields, and
 * showResult replaces the grid's model only when the logic's generation has changed. The
 * splitter's divider position is kept per form name for as long as the program runs.
 */
#include "core/ui/QueryScreenWindow.h"

#include "core/ui/ChartPanel.h"
#include "core/ui/QueryTableModel.h"
#include "core/ui/ToolBar.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Where the person left the divider between grid and chart, per screen, while the program runs.
QHash<QString, QByteArray>& splitterStates()
{
    // The static is created on first use and shared by every query screen. It is never written to
    // disk.
    static QHash<QString, QByteArray> states;
    return states;
}

// This is also the smallest share placeDivider gives the chart.
constexpr int kChartMinimumWidth = 240;

// The banner picture above the tool bar: the screen's title on a band of the shop's green.
class BannerPicture : public QWidget {
public:
    BannerPicture(const QString& title, QWidget* parent) : QWidget(parent), m_title(title)
    {
        setObjectName(QStringLiteral("banner"));
        setAccessibleName(title);
        setFixedHeight(56);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient band(0, 0, width(), 0);
        band.setColorAt(0, QColor(0x1e, 0x6b, 0x45));
        band.setColorAt(0.6, QColor(0x2e, 0x8b, 0x57));
        band.setColorAt(1, QColor(0xa8, 0xd5, 0xb5));
        p.fillRect(rect(), band);
        // A few rising bars at the left: the picture of a figure that grows.
        const int base = height() - 12;
        const int heights[] = {14, 22, 30};
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRect(18 + i * 10, base - heights[i], 7, heights[i]), QColor(255, 255, 255, 200));
        QFont f = font();
        f.setPointSize(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The title starts 64 pixels in, clear of the bars, which end at 18+2*10+7 = 45.
        p.drawText(rect().adjusted(64, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    }

private:
    QString m_title;
};

QDateEdit* makeDateEdit(const QString& name, const QString& label, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    // This is the same yyyy-MM-dd format the dateChanged handler writes and showState reads back
    // from the logic.
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setMinimumWidth(120);
    return edit;
}

} // namespace

QueryScreenWindow::QueryScreenWindow(const LogicFactory& makeLogic, QWidget* parent, Ui* ui)
    : QWidget(parent), m_ownUi(this), m_ui(ui ? ui : &m_ownUi)
{
    // The logic is given m_ui, which is this window's own WidgetUi unless a ui was passed in. The
    // spec is then read from the logic.
    m_logic = makeLogic(*m_ui);
    const QueryScreenSpec& spec = m_logic->spec();
    setObjectName(spec.formName);
    setWindowTitle(spec.caption);
    // A child of the main window without a system menu: it is left through 关闭.
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint);

    m_bar = new ToolBar(this);
    if (spec.hasDates) {
        m_rq1 = makeDateEdit(QueryScreen::Rq1, QStringLiteral("从"), m_bar);
        m_rq2 = makeDateEdit(QueryScreen::Rq2, QStringLiteral("至"), m_bar);
        auto* from = new QLabel(QStringLiteral(" 从 "), m_bar);
        auto* to = new QLabel(QStringLiteral(" 至 "), m_bar);
        from->setBuddy(m_rq1);
        to->setBuddy(m_rq2);
        m_bar->addWidget(from);
        m_bar->addWidget(m_rq1);
        m_bar->addWidget(to);
        m_bar->addWidget(m_rq2);
        for (QDateEdit* edit : {m_rq1, m_rq2}) {
            edit->installEventFilter(this);
            // Each change stores the date in the logic's text under the edit's object name, in
            // yyyy-MM-dd format.
            connect(edit, &QDateEdit::dateChanged, this, [this, edit](const QDate& date) {
                m_logic->setText(edit->objectName(), date.toString(QStringLiteral("yyyy-MM-dd")));
            });
        }
    }
    const Tool query{QStringLiteral("ToolButton3"), QStringLiteral("查询"), QStyle::SP_FileDialogContentsView,
                     [this] { runQuery(); }, QKeySequence(Qt::Key_F5)};
    // queryAfterTools puts 查询 either before 导出 and 打印 or after 打印. m_ownControls is the separator
    // just before 查询, in either order, and addToolWidget inserts before it.
    if (!spec.queryAfterTools) {
        m_ownControls = m_bar->addSeparator();
        m_bar->add(query);
    }
    m_bar->add({QStringLiteral("ToolButton10"), QStringLiteral("导出"), QStyle::SP_ArrowRight, [this] { exportGrid(); },
                QKeySequence(Qt::CTRL | Qt::Key_E)});
    m_bar->add({QStringLiteral("ToolButton1"), QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView,
                [this] { print(); }, QKeySequence(Qt::CTRL | Qt::Key_P)});
    if (spec.queryAfterTools) {
        // The screen's own tools go in before this separator, between 打印 and 查询.
        m_ownControls = m_bar->addSeparator();
        m_bar->add(query);
    }
    if (spec.hasChart)
        m_bar->add({QStringLiteral("savechart"), QStringLiteral("保存图表"), QStyle::SP_DialogSaveButton,
                    [this] { saveChart(); }});
    m_bar->addSeparator();
    m_bar->add({QStringLiteral("ToolButton5"), QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, [this] { close(); },
                QKeySequence(Qt::Key_Escape)});

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(spec.caption);
    QueryTableModel::setUpGrid(m_grid, spec.columns);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new BannerPicture(spec.banner, this));
    layout->addWidget(m_bar);
    if (spec.hasChart) {
        m_splitter = new QSplitter(Qt::Horizontal, this);
        m_splitter->setObjectName(QStringLiteral("splitter"));
        m_splitter->setChildrenCollapsible(false);
        m_chart = new ChartPanel(m_splitter);
        m_chart->setMinimumWidth(kChartMinimumWidth);
        m_splitter->addWidget(m_grid);
        m_splitter->addWidget(m_chart);
        // The chart takes what the grid leaves and follows the window's size; the divider is
        // placed once the splitter has its width (see eventFilter).
        m_splitter->setStretchFactor(0, 0);
        m_splitter->setStretchFactor(1, 1);
        m_splitter->installEventFilter(this);
        layout->addWidget(m_splitter, 1);
    } else {
        layout->addWidget(m_grid, 1);
    }

    // create decides m_ready. When it fails, every button except 关闭 (ToolButton5) is disabled, and
    // the commands return early.
    m_ready = m_logic->create();
    for (QToolButton* b : m_bar->buttons())
        b->setEnabled(m_ready || b->objectName() == QLatin1String("ToolButton5"));
    // Run right after create, so any dates or result that create set up appear at once.
    showState();
    // Opened from the menu, the screen takes the keys at once (F5 查询, Esc 关闭).
    setFocusProxy(m_rq1 ? static_cast<QWidget*>(m_rq1) : m_grid);
}

QToolButton* QueryScreenWindow::button(const QString& name) const
{
    return m_bar->button(name);
}

QueryScreenWindow::~QueryScreenWindow()
{
    // The divider is stored only once placeDivider has run. A splitter that was never shown
    // therefore stores nothing.
    if (m_splitter && m_dividerPlaced)
        splitterStates().insert(m_logic->spec().formName, m_splitter->saveState());
    // The grid's model reads the logic's rows: it goes first.
    m_grid->setModel(nullptr);
    delete m_model;
}

QDateEdit* QueryScreenWindow::dateEdit(const QString& name) const
{
    // Any name other than the two date fields gives null. This includes a screen without dates,
    // where both edits are null.
    return name == QueryScreen::Rq1 ? m_rq1 : name == QueryScreen::Rq2 ? m_rq2 : nullptr;
}

void QueryScreenWindow::addToolWidget(QWidget* widget)
{
    // The tool bar becomes the widget's parent, and the widget stands just before the
    // m_ownControls separator.
    widget->setParent(m_bar);
    m_bar->insertWidget(m_ownControls, widget);
}

void QueryScreenWindow::showState()
{
    for (QDateEdit* edit : {m_rq1, m_rq2}) {
        if (!edit)
            continue;
        const QDate date = QDate::fromString(m_logic->text(edit->objectName()), QStringLiteral("yyyy-MM-dd"));
        // An unreadable or unchanged date leaves the edit alone. The blocker keeps the dateChanged
        // handler from writing the same date back into the logic.
        if (date.isValid() && date != edit->date()) {
            const QSignalBlocker quiet(edit);
            edit->setDate(date);
        }
    }
    showResult();
    // Moves the focus to the date field the logic names. Any other name gives null, and the focus
    // stays where it is.
    if (QDateEdit* edit = dateEdit(m_logic->focusField()))
        edit->setFocus();
}

void QueryScreenWindow::showResult()
{
    // m_shownGeneration starts at -1, so the first call rebuilds unless the logic's generation is
    // also -1.
    if (m_logic->generation() == m_shownGeneration)
        return;
    m_shownGeneration = m_logic->generation();
    QueryTableModel* old = m_model;
    // oldRows keeps the old rows alive until the old model is deleted below. The grid takes the
    // new model before the old one goes. A logic without rows leaves the grid with no model.
    const std::shared_ptr<PagedQuery> oldRows = m_shownRows;
    m_model = nullptr;
    m_shownRows = m_logic->sharedRows();
    if (m_shownRows) {
        m_model = new QueryTableModel(*m_shownRows, m_logic->spec().columns, this);
        connect(
            m_model, &QueryTableModel::readFailed, this, [this](const QString& error) { m_ui->showError(error); },
            Qt::QueuedConnection);
    }
    m_grid->setModel(m_model);
    delete old;
    if (m_model)
        QueryTableModel::setUpGrid(m_grid, m_logic->spec().columns);
    if (m_chart)
        m_chart->setData(m_logic->chart());
}

void QueryScreenWindow::runQuery()
{
    if (!m_ready)
        return;
    m_logic->query();
    showState();
}

void QueryScreenWindow::exportGrid()
{
    if (m_ready)
        m_logic->exportGrid();
}

void QueryScreenWindow::print()
{
    if (!m_ready)
        return;
    // With a model, the columns are printed as the person arranged them in the grid; otherwise the
    // spec's columns are used. Without a chart panel, an empty painter is passed.
    const GridColumns shown =
        m_model ? QueryTableModel::columnsAsShown(m_grid, m_logic->spec().columns) : m_logic->spec().columns;
    QueryScreen::ChartPainter chart;
    if (m_chart)
        chart = [this](QPainter& painter, const QRectF& area) { m_chart->paint(painter, area); };
    m_logic->print(shown, chart);
}

void QueryScreenWindow::saveChart()
{
    if (!m_ready || !m_chart)
        return;
    // Saving before any query shows the spec's notQueried message and asks for no file.
    if (!m_logic->isQueried()) {
        m_ui->showMessage(m_logic->spec().notQueried);
        return;
    }
    const QString file =
        m_ui->saveFileName(QStringLiteral("保存图表"), QStringLiteral("PNG files (*.png)"), QStringLiteral("png"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    QString error;
    if (m_chart->savePng(file, &error))
        m_ui->showMessage(QStringLiteral("保存成功"));
    else
        m_ui->showError(error);
}

void QueryScreenWindow::placeDivider()
{
    // Where the person left it, or else the grid as wide as its columns, so every figure is in
    // view, and the rest for the chart.
    m_dividerPlaced = true;
    if (const QByteArray state = splitterStates().value(m_logic->spec().formName); !state.isEmpty()) {
        m_splitter->restoreState(state);
        return;
    }
    // The grid has no columns before the first query: they are measured from the screen's own.
    int gridWidth = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    for (const GridColumn& c : visibleColumns(m_logic->spec().columns))
        gridWidth += QueryTableModel::shownWidth(m_grid, c);
    m_splitter->setSizes({gridWidth, std::max(kChartMinimumWidth, m_splitter->width() - gridWidth)});
}

bool QueryScreenWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Shown, the splitter has its width: the divider goes in place before the first paint.
    if (watched == m_splitter && event->type() == QEvent::Show && !m_dividerPlaced)
        placeDivider();
    if (event->type() == QEvent::KeyPress && (watched == m_rq1 || watched == m_rq2)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in a date field goes to the logic only when the screen is ready, and the window
        // then redraws from the logic. The key is consumed either way.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_ready) {
                m_logic->enterPressed(watched->objectName());
                showState();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
