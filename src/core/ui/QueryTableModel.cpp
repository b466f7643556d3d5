/*
 * Presents a PagedQuery as a flat, read-only Qt table of the visible columns of a column
 * description. The row count is the rows' known count. The grid asks for more through canFetchMore
 * and fetchMore until the full count is known. The count listener set in the constructor turns
 * each change of that count into matching begin and end insert or remove calls. Cells are read
 * lazily in data(), which reports the first read error once until refilter or reset re-arms it.
 */
#include "core/ui/QueryTableModel.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

QueryTableModel::QueryTableModel(PagedQuery& rows, const GridColumns& columns, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_columns(visibleColumns(columns))
{
    // The rows counted later, by the grid or by the screen, are added to the grid. The rows may
    // outlive this model (a screen drops its old grid later) or go first: the listener asks
    // whether the model is still there and never touches the rows when the model goes.
    const QPointer<QueryTableModel> self(this);
    PagedQuery::CountListener listener;
    // m_change remembers which begin call was made, so changed() closes it with the matching end
    // call. Growth from 200 to 350 inserts rows 200 to 349, and shrinking from 350 to 200 removes
    // the same range.
    listener.changing = [self](int before, int after) {
        if (!self)
            return;
        if (after > before) {
            self->m_change = Change::Insert;
            self->beginInsertRows(QModelIndex(), before, after - 1);
        } else {
            self->m_change = Change::Remove;
            self->beginRemoveRows(QModelIndex(), after, before - 1);
        }
    };
    listener.changed = [self] {
        if (!self)
            return;
        if (self->m_change == Change::Insert)
            self->endInsertRows();
        else if (self->m_change == Change::Remove)
            self->endRemoveRows();
        self->m_change = Change::None;
    };
    m_rows.setCountListener(listener);
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.knownCount();
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const
{
    // Only the top level has rows, and once the rows know their full count the grid stops asking.
    return !parent.isValid() && !m_rows.countKnown();
}

void QueryTableModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_rows.count();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    const GridColumn& column = m_columns.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.effectiveAlignment());
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QVariant();
    const QString text = column.display(m_rows.value(index.row(), column.field));
    // The error is checked after the value because reading a page is what can set it.
    // m_failureSent is mutable so this const method can send the signal just once.
    if (!m_failureSent && !m_rows.lastError().isEmpty()) {
        m_failureSent = true;
        Q_EMIT readFailed(m_rows.lastError());
    }
    return text;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section).caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool QueryTableModel::refilter(const QString& filter)
{
    // The filter runs inside the reset, so the grid drops everything it knew and rereads counts
    // and cells from the new result.
    beginResetModel();
    const bool ok = m_rows.setFilter(filter);
    m_failureSent = !ok; // the caller reports a failed filter itself
    endResetModel();
    return ok;
}

void QueryTableModel::reset()
{
    beginResetModel();
    // An error already present after the reload counts as reported, so painting does not send
    // readFailed for it again.
    m_failureSent = !m_rows.lastError().isEmpty();
    endResetModel();
}

void QueryTableModel::setUpGrid(QTableView* grid, const GridColumns& columns)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    const GridColumns shown = visibleColumns(columns);
    // Widths are set by position, so grid column c must be the c-th visible column, as the model's
    // columns are.
    for (int c = 0; c < shown.size(); ++c)
        grid->setColumnWidth(c, shownWidth(grid, shown.at(c)));
}

int QueryTableModel::shownWidth(const QTableView* grid, const GridColumn& column)
{
    // The caption's text width plus 24 wins when larger: a column declared 80 wide whose caption
    // measures 70 is shown 94 wide.
    return std::max(column.width, grid->fontMetrics().horizontalAdvance(column.caption) + 24);
}

GridColumns QueryTableModel::columnsAsShown(const QTableView* grid, const GridColumns& columns)
{
    GridColumns shown = visibleColumns(columns);
    // Reads each visible column's current width by position, so widths the user dragged are
    // carried over.
    for (int c = 0; c < shown.size(); ++c)
        shown[c].width = grid->columnWidth(c);
    return shown;
}
