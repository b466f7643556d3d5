/*
 * Exports a query's rows to an .xlsx workbook through libxlsxwriter. ExportDBGrid checks that the
 * query is open and asks for a file name. It then hands writeWorkbook either the query's own
 * columns or the grid's visible columns, with captions and figures in the form the grid shows
 * them. writeWorkbook writes a header row and the data rows into a temporary file beside the
 * target. It gives that file the target's permissions and renames it over the target. Errors go
 * back as text or are shown through Ui.
 */
#include "core/export/ExportDBGrid.h"

#include "core/DbConnection.h"
#include "core/Ui.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Only these types become numeric cells; strings, dates and anything else are written as text.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return text;
}

} // namespace

bool writeWorkbook(const QString& fileName, const QStringList& columns, const QVector<QVector<QVariant>>& rows,
                   QString* error)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    if (fileName.isEmpty()) {
        fail(error, QStringLiteral("没有给出导出文件名"));
        return false;
    }
    // The +1 counts the header row that sits above the data.
    if (rows.size() + 1 > LXW_ROW_MAX) {
        fail(error, QStringLiteral("数据有 %1 行，超出了表格文件的行数上限").arg(rows.size()));
        return false;
    }
    const QFileInfo target(fileName);
    if (target.isDir()) {
        fail(error, QStringLiteral("无法写入文件 %1：这是一个文件夹").arg(shown));
        return false;
    }

    // The workbook is written beside the target first and moved over it when complete, so a
    // failed export never destroys the file it was to replace.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
    if (!temp.open()) {
        fail(error, QStringLiteral("无法写入文件 %1：%2").arg(shown, temp.errorString()));
        return false;
    }
    // Only the name is needed, because libxlsxwriter opens the file itself. QTemporaryFile still
    // removes the file when it goes out of scope, which clears every early return below.
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());

    lxw_workbook* workbook = workbook_new(tempName.constData());
    if (!workbook) {
        fail(error, QStringLiteral("无法写入文件 %1").arg(shown));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* text = workbook_add_format(workbook);
    // Column 0 is stored as text and always written as a string, so a value such as 0012 keeps its
    // leading zeros.
    format_set_num_format_index(text, 49); // the built-in "@" text format

    lxw_error rc = LXW_NO_ERROR;
    if (!columns.isEmpty())
        rc = worksheet_set_column(sheet, 0, 0, 15, text);
    if (rc == LXW_NO_ERROR && columns.size() > 1)
        rc = worksheet_set_column(sheet, 1, lxw_col_t(columns.size() - 1), 15, nullptr);
    for (int c = 0; c < columns.size() && rc == LXW_NO_ERROR; ++c)
        rc =
            worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).toUtf8().constData(), c == 0 ? text : nullptr);
    for (int r = 0; r < rows.size() && rc == LXW_NO_ERROR; ++r) {
        const QVector<QVariant>& row = rows.at(r);
        // Cells past the header's count are dropped, and a short row leaves its trailing cells
        // empty.
        for (int c = 0; c < columns.size() && c < row.size() && rc == LXW_NO_ERROR; ++c) {
            const QVariant& v = row.at(c);
            const lxw_row_t sheetRow = lxw_row_t(r + 1);
            if (c == 0)
                rc = worksheet_write_string(sheet, sheetRow, 0, Query::variantText(v).toUtf8().constData(), text);
            else if (v.isNull())
                continue;
            else if (isNumber(v))
                rc = worksheet_write_number(sheet, sheetRow, lxw_col_t(c), v.toDouble(), nullptr);
            else
                rc = worksheet_write_string(sheet, sheetRow, lxw_col_t(c), Query::variantText(v).toUtf8().constData(),
                                            nullptr);
        }
    }
    // Close runs even after a write error so the workbook is freed; the first write error is kept
    // over the close result.
    const lxw_error closed = workbook_close(workbook);
    if (rc == LXW_NO_ERROR)
        rc = closed;
    if (rc != LXW_NO_ERROR) {
        fail(error, QStringLiteral("无法写入文件 %1：%2").arg(shown, QString::fromUtf8(lxw_strerror(rc))));
        return false;
    }
    // The temporary file is private to its owner; the workbook gets the permissions the file
    // it replaces had, or those of any new file, so the shop's other accounts can open it.
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    struct stat existing {};
    mode_t mode = 0;
    if (::stat(targetName.constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and put back at once; with a
        // mask of 022 a new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::chmod(tempName.constData(), mode) != 0) {
        fail(error, QStringLiteral("无法写入文件 %1：%2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // The temporary file sits in the target's folder, so the rename replaces the target in one
    // step and never copies between file systems.
    if (std::rename(tempName.constData(), targetName.constData()) != 0) {
        fail(error, QStringLiteral("无法写入文件 %1：%2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // The temporary name no longer exists after the move, so nothing is removed when temp is
    // destroyed.
    temp.setAutoRemove(false);
    return true;
}

bool ExportDBGrid(Ui& ui, Query& query, QString* error)
{
    // No grid columns means the query's own column names head the sheet.
    return ExportDBGrid(ui, query, GridColumns(), error);
}

bool ExportDBGrid(Ui& ui, Query& query, const GridColumns& gridColumns, QString* error)
{
    // With an error pointer the text goes back to the caller and nothing is shown.
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        else
            ui.showError(text);
        return false;
    };
    // Checked before the file dialog, so nobody picks a file for nothing.
    if (!query.isOpen())
        return failed(QStringLiteral("没有可导出的数据，请先查询"));

    const QString fileName =
        ui.saveFileName(QStringLiteral("导出文件"), QStringLiteral("Excel files (*.xlsx)"), QStringLiteral("xlsx"));
    // A cancelled dialog is not a failure: it answers true with nothing written.
    if (fileName.isEmpty())
        return true;

    ui.processEvents();
    QString problem;
    bool written = false;
    const GridColumns shown = visibleColumns(gridColumns);
    if (shown.isEmpty()) {
        written = writeWorkbook(fileName, query.columns(), query.rows(), &problem);
    } else {
        // The grid's columns in the grid's order, headed by their captions.
        QStringList captions;
        QList<int> at;
        for (const GridColumn& c : shown) {
            captions << c.caption;
            at << query.columnIndex(c.field);
        }
        QVector<QVector<QVariant>> rows;
        rows.reserve(query.rows().size());
        for (const QVector<QVariant>& row : query.rows()) {
            QVector<QVariant> out;
            out.reserve(at.size());
            for (int c = 0; c < at.size(); ++c) {
                const int i = at.at(c);
                // An index outside the row gives an empty cell instead of reading past it.
                const QVariant v = i >= 0 && i < row.size() ? row.at(i) : QVariant();
                const GridColumn& column = shown.at(c);
                // A figure goes out as the grid shows it (7544.52, never 7544.51999999999).
                if (column.format == GridColumn::Format::Money || column.format == GridColumn::Format::Number) {
                    const QString shownText = column.display(v);
                    bool number = false;
                    const double d = shownText.toDouble(&number);
                    // A shown "7544.52" parses and goes out as the number 7544.52, an empty
                    // display leaves the cell empty, and a display that does not parse goes out as
                    // its text.
                    out << (shownText.isEmpty() ? QVariant() : number ? QVariant(d) : QVariant(shownText));
                } else {
                    out << v;
                }
            }
            rows << out;
        }
        written = writeWorkbook(fileName, captions, rows, &problem);
    }
    // The query is moved to its last row whether or not the write succeeded, before the outcome is
    // reported.
    query.last();
    if (!written)
        return failed(problem);
    ui.showMessage(QStringLiteral("导出成功"));
    return true;
}
