/*
 * Unpacks three XML members of an .xlsx with the external unzip command and turns them into a
 * Sheet of cells keyed by reference, plus a width for each column. readSheet reads the
 * shared-string list and the text-formatted styles first, because the sheet's cells refer to both
 * by index. It then walks sheet1.xml once. A member that cannot be read comes back empty, so
 * lookups into it fall back to empty strings and false flags; only a missing sheet clears valid.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Reads back what a test exported into an .xlsx workbook: the cells and column widths of its
// first sheet, as a spreadsheet program shows them (unzip from Debian's unzip package).
namespace SheetTools {

// Runs unzip -p to stream one member to standard output. A failed start, a 30-second timeout or a
// non-zero exit all give an empty array.
inline QByteArray unzipMember(const QString& zip, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// What a spreadsheet program reads from the first sheet of a workbook.
struct Sheet {
    struct Cell {
        QString value;
        bool text = false;       // a string cell rather than a number
        bool textFormat = false; // formatted "@" (stored as text)
    };
    QMap<QString, Cell> cells;        // "A1" -> cell
    QList<QPair<int, double>> widths; // column (from 1) -> width
    bool valid = false;

    // An absent reference gives a default Cell: an empty value, with both flags false.
    Cell at(const QString& ref) const { return cells.value(ref); }
    // Scans the expanded list and returns the first width stored for the column, or -1 when no col
    // element covered it.
    double width(int column) const
    {
        for (const auto& w : widths)
            if (w.first == column)
                return w.second;
        return -1;
    }
};

inline Sheet readSheet(const QString& file)
{
    Sheet sheet;
    QStringList shared;
    QXmlStreamReader strings(unzipMember(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("t"))
            shared << strings.readElementText();

    // Styles whose number format is text: the built-in format 49 or one written as "@".
    QList<bool> textStyles;
    QStringList textFormats{QStringLiteral("49")};
    QXmlStreamReader styles(unzipMember(file, QStringLiteral("xl/styles.xml")));
    // Only xf elements inside cellXfs are collected, because a cell's s attribute indexes that
    // list. An xf elsewhere, such as under cellStyleXfs, would shift the positions.
    bool inCellXfs = false;
    // Each xf is judged against the formats collected so far, so a "@" numFmt counts only if it
    // comes before the cellXfs that uses it.
    while (!styles.atEnd()) {
        const auto token = styles.readNext();
        if (token == QXmlStreamReader::StartElement && styles.name() == QLatin1String("numFmt") &&
            styles.attributes().value(QLatin1String("formatCode")) == QLatin1String("@"))
            textFormats << styles.attributes().value(QLatin1String("numFmtId")).toString();
        else if (token == QXmlStreamReader::StartElement && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (token == QXmlStreamReader::EndElement && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (token == QXmlStreamReader::StartElement && inCellXfs && styles.name() == QLatin1String("xf"))
            textStyles << textFormats.contains(styles.attributes().value(QLatin1String("numFmtId")).toString());
    }

    const QByteArray xml = unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // valid is false when sheet1.xml could not be read; an empty member counts the same.
    sheet.valid = !xml.isEmpty();
    QXmlStreamReader r(xml);
    QString ref;
    Sheet::Cell cell;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement && r.name() == QLatin1String("col")) {
            const int min = r.attributes().value(QLatin1String("min")).toInt();
            const int max = r.attributes().value(QLatin1String("max")).toInt();
            // A col element spans min..max: min=2, max=4, width=12 adds (2,12), (3,12) and (4,12).
            for (int c = min; c <= max; ++c)
                sheet.widths << qMakePair(c, r.attributes().value(QLatin1String("width")).toDouble());
        } else if (token == QXmlStreamReader::StartElement && r.name() == QLatin1String("c")) {
            ref = r.attributes().value(QLatin1String("r")).toString();
            // ref and cell carry over from the c start to its v and its end tag. Resetting here
            // keeps one cell's value from leaking into the next, for example into a cell with no
            // v.
            cell = Sheet::Cell();
            // Only t="s" marks a shared-string cell, whose v is an index into shared; every other
            // cell keeps v as written.
            cell.text = r.attributes().value(QLatin1String("t")) == QLatin1String("s");
            const int style = r.attributes().value(QLatin1String("s")).toInt();
            // A missing s reads as 0, the first xf; an index past the list gives false.
            cell.textFormat = textStyles.value(style, false);
        } else if (token == QXmlStreamReader::StartElement && r.name() == QLatin1String("v")) {
            const QString v = r.readElementText();
            // An index outside shared gives an empty value.
            cell.value = cell.text ? shared.value(v.toInt()) : v;
        } else if (token == QXmlStreamReader::EndElement && r.name() == QLatin1String("c")) {
            // A reference seen twice keeps the later cell.
            sheet.cells.insert(ref, cell);
        }
    }
    return sheet;
}

} // namespace SheetTools
