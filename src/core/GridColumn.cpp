/*
 * Turns a column's description into the alignment and cell text that the grid, printing and export
 * all use.
 */
#include "core/GridColumn.h"

#include "core/DbConnection.h"
#include "core/TextUtil.h"

Qt::Alignment GridColumn::effectiveAlignment() const
{
    // An alignment set by the screen wins. Otherwise Number and Money align right and everything
    // else left, always vertically centred.
    if (alignment != Qt::Alignment())
        return alignment;
    const bool figure = format == Format::Number || format == Format::Money;
    return Qt::AlignVCenter | (figure ? Qt::AlignRight : Qt::AlignLeft);
}

QString GridColumn::display(const QVariant& value) const
{
    switch (format) {
    case Format::Money:
        // A null or empty value shows an empty cell, not 0.00.
        if (value.isNull() || Query::variantText(value).isEmpty())
            return QString();
        return TextUtil::money(Query::variantNumber(value));
    case Format::Number:
        if (value.isNull() || Query::variantText(value).isEmpty())
            return QString();
        return TextUtil::shortestNumber(Query::variantNumber(value));
    case Format::YesNo:
        if (value.isNull() || Query::variantText(value).isEmpty())
            return QString();
        // Flags are tested for 1, as everywhere else.
        return Query::variantNumber(value) == 1 ? QStringLiteral("是") : QStringLiteral("否");
    case Format::Text:
    case Format::Hidden:
        break;
    }
    // Text and Hidden show the stored value unchanged.
    return Query::variantText(value);
}

// Drops Hidden columns and keeps the rest in their original order.
GridColumns visibleColumns(const GridColumns& columns)
{
    GridColumns out;
    for (const GridColumn& c : columns)
        if (c.visible())
            out << c;
    return out;
}
