/*
 * Parses a line-based description of sections and key = value settings into a ReportLayout, and
 * lists the data connections a layout refers to. ReportLayout::parse runs a private Parser over a
 * fresh layout. run reads the text line by line, tracks the current [section] and routes each
 * setting to setting, whose helpers check numbers, styles, templates and connection names and
 * record the first error with its line number. After the last line, finish checks rules that span
 * sections, such as having exactly one of a table or labels, and a connection wherever a plain
 * field is used. connections gathers connection names from the settings and from the dotted
 * placeholders in every template.
 */
#include "core/report/ReportLayout.h"

#include <QRegularExpression>

namespace {

// Matches one {…} placeholder with no braces inside and captures its content, e.g. "jine:0.00"
// from "{jine:0.00}".
const QRegularExpression& placeholderPattern()
{
    static const QRegularExpression re(QStringLiteral("\\{([^{}]*)\\}"));
    return re;
}

// Placeholder names that need no connection; compared case-insensitively, so {Page} counts too.
bool isBuiltIn(const QString& name)
{
    static const QStringList names{QStringLiteral("page"), QStringLiteral("pages"), QStringLiteral("today"),
                                   QStringLiteral("now")};
    return names.contains(name.toLower());
}

class Parser {
public:
    // The parser writes straight into the layout it is given and does not own it.
    explicit Parser(ReportLayout* layout) : m_layout(layout) {}

    bool run(const QString& text, QString* error);

private:
    // Stores the message prefixed with the current line number and always returns false, so
    // callers can write return fail(...).
    bool fail(const QString& message)
    {
        m_error = QStringLiteral("第 %1 行：%2").arg(m_line).arg(message);
        return false;
    }
    bool number(const QString& text, double* value, double min = 0);
    bool integer(const QString& text, int* value, int min);
    bool yesNo(const QString& text, bool* value);
    bool pair(const QString& text, double* a, double* b);
    bool style(const QString& text, ReportText* out);
    bool textLine(const QString& value, QList<ReportText>* list);
    bool field(const QString& value, QList<ReportField>* list);
    bool connectionName(const QString& value, QString* out);
    bool checkTemplate(const QString& text);
    bool setting(const QString& section, const QString& key, const QString& value);
    bool finish();

    ReportLayout* m_layout;
    int m_line = 0;
    QString m_error;
    QStringList m_seenSections;
};

bool Parser::number(const QString& text, double* value, double min)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || v < min)
        return fail(QStringLiteral("“%1”应为不小于 %2 的数字").arg(text.trimmed()).arg(min));
    *value = v;
    return true;
}

// Same as number but for whole numbers, with min always given.
bool Parser::integer(const QString& text, int* value, int min)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < min)
        return fail(QStringLiteral("“%1”应为不小于 %2 的整数").arg(text.trimmed()).arg(min));
    *value = v;
    return true;
}

// The English words match in any case; anything else fails and leaves the value unchanged.
bool Parser::yesNo(const QString& text, bool* value)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("yes") || t == QStringLiteral("是")) {
        *value = true;
        return true;
    }
    if (t == QLatin1String("no") || t == QStringLiteral("否")) {
        *value = false;
        return true;
    }
    return fail(QStringLiteral("“%1”应为 yes、no、是 或 否").arg(text.trimmed()));
}

// "60 x 30" or "60x30"
bool Parser::pair(const QString& text, double* a, double* b)
{
    // Empty parts are kept so that "60x" or "x30" fail in number, and a second x fails the count;
    // the split ignores case, so "60X30" works too.
    const QStringList parts = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2)
        return fail(QStringLiteral("“%1”应写成 宽 x 高").arg(text.trimmed()));
    return number(parts.at(0), a) && number(parts.at(1), b);
}

// Words before the "|" of a text line: left / center / right, a type size, bold.
bool Parser::style(const QString& text, ReportText* out)
{
    // Words apply in order, so with two alignments or two sizes the last one wins; a size must lie
    // from 4 to 96.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& w : words) {
        const QString word = w.toLower();
        if (word == QLatin1String("left"))
            out->align = Qt::AlignLeft;
        else if (word == QLatin1String("center") || word == QLatin1String("centre"))
            out->align = Qt::AlignHCenter;
        else if (word == QLatin1String("right"))
            out->align = Qt::AlignRight;
        else if (word == QLatin1String("bold"))
            out->bold = true;
        else {
            bool ok = false;
            const double size = word.toDouble(&ok);
            if (!ok || size < 4 || size > 96)
                return fail(
                    QStringLiteral("不认识的文字格式“%1”（可用 left、center、right、bold 和 4 到 96 的字号）").arg(w));
            out->size = size;
        }
    }
    return true;
}

// The running brace count must stay at 0 or 1 and end at 0, so nested braces such as "{a{b}}" fail
// at the second open brace, as do "}" or "{a".
bool Parser::checkTemplate(const QString& text)
{
    int open = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('{'))
            ++open;
        else if (c == QLatin1Char('}'))
            --open;
        if (open < 0 || open > 1)
            return fail(QStringLiteral("花括号不配对：%1").arg(text));
    }
    if (open != 0)
        return fail(QStringLiteral("花括号不配对：%1").arg(text));
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QString inner = it.next().captured(1);
        const QString name = inner.section(QLatin1Char(':'), 0, 0).trimmed();
        // Each placeholder needs a name before any colon; "{:0.00}" fails.
        if (name.isEmpty())
            return fail(QStringLiteral("空的字段名：%1").arg(text));
        const QString format = inner.section(QLatin1Char(':'), 1);
        // The format after the colon may be empty, "0", or "0." followed by zeros, so
        // "{jine:0.00}" passes and "{jine:#,##0}" fails.
        static const QRegularExpression formatPattern(QStringLiteral("^(0(\\.0+)?)?$"));
        if (!formatPattern.match(format.trimmed()).hasMatch())
            return fail(QStringLiteral("不认识的数字格式“%1”（可用 0、0.0、0.00 …）").arg(format));
    }
    return true;
}

bool Parser::textLine(const QString& value, QList<ReportText>* list)
{
    ReportText line;
    // Without a bar the whole value is the text, and the style keeps ReportText's defaults.
    const int bar = value.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        if (!style(value.left(bar), &line))
            return false;
        line.text = value.mid(bar + 1).trimmed();
    } else {
        line.text = value.trimmed();
    }
    if (!checkTemplate(line.text))
        return false;
    *list << line;
    return true;
}

bool Parser::field(const QString& value, QList<ReportField>* list)
{
    // Only the first bar splits, so the content part may itself contain bars.
    const int bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return fail(QStringLiteral("字段应写成 名称 | 内容"));
    ReportField f{value.left(bar).trimmed(), value.mid(bar + 1).trimmed()};
    if (!checkTemplate(f.label) || !checkTemplate(f.value))
        return false;
    *list << f;
    return true;
}

bool Parser::connectionName(const QString& value, QString* out)
{
    // A name must start with a letter or underscore: "sale_2" passes, "2sale" fails.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(value.trimmed()).hasMatch())
        return fail(QStringLiteral("数据连接名“%1”只能由字母、数字和下划线组成").arg(value.trimmed()));
    *out = value.trimmed();
    return true;
}

bool Parser::setting(const QString& section, const QString& key, const QString& value)
{
    ReportLayout& l = *m_layout;
    const QString k = key.toLower();
    // Each section accepts its own keys, compared case-insensitively; a key that reaches no return
    // falls through to the error at the end.
    if (section == QLatin1String("report")) {
        if (k == QLatin1String("page")) {
            // Words are split on spaces first, so a custom size has to be written without spaces,
            // as "100x150".
            const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& w : words) {
                const QString word = w.toLower();
                if (word == QLatin1String("portrait"))
                    l.orientation = QPageLayout::Portrait;
                else if (word == QLatin1String("landscape"))
                    l.orientation = QPageLayout::Landscape;
                else if (word == QLatin1String("a4"))
                    l.pageSize = QPageSize(QPageSize::A4);
                else if (word == QLatin1String("a5"))
                    l.pageSize = QPageSize(QPageSize::A5);
                else if (word == QLatin1String("b5"))
                    l.pageSize = QPageSize(QPageSize::B5);
                else if (word == QLatin1String("letter"))
                    l.pageSize = QPageSize(QPageSize::Letter);
                else if (word.contains(QLatin1Char('x'))) {
                    double w2 = 0, h = 0;
                    if (!pair(word, &w2, &h))
                        return false;
                    if (w2 < 20 || h < 20)
                        return fail(QStringLiteral("纸张至少 20 x 20 毫米"));
                    // ExactMatch keeps the given millimetres rather than taking a nearby standard
                    // size.
                    l.pageSize = QPageSize(QSizeF(w2, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
                } else
                    return fail(
                        QStringLiteral("不认识的纸张“%1”（可用 A4、A5、B5、Letter、宽x高、portrait、landscape）")
                            .arg(w));
            }
            return true;
        }
        if (k == QLatin1String("margins")) {
            const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QList<double> v;
            for (const QString& p : parts) {
                double d = 0;
                if (!number(p, &d))
                    return false;
                v << d;
            }
            // One number sets all four sides, two set left/right and then top/bottom, four give
            // left, top, right, bottom; three numbers or none fail.
            if (v.size() == 1)
                l.margins = QMarginsF(v[0], v[0], v[0], v[0]);
            else if (v.size() == 2)
                l.margins = QMarginsF(v[0], v[1], v[0], v[1]);
            else if (v.size() == 4)
                l.margins = QMarginsF(v[0], v[1], v[2], v[3]);
            else
                return fail(QStringLiteral("页边距写 1 个、2 个或 4 个数字（左 上 右 下，毫米）"));
            return true;
        }
        if (k == QLatin1String("font")) {
            l.font = value.trimmed();
            return true;
        }
        // The type size must be at least 4.
        if (k == QLatin1String("fontsize"))
            return number(value, &l.fontSize, 4);
        if (k == QLatin1String("pagenumber")) {
            l.pageNumber = value.trimmed();
            // The page number template is checked like any other; finish later requires its fields
            // to be dotted.
            return checkTemplate(l.pageNumber);
        }
    } else if (section == QLatin1String("title")) {
        if (k == QLatin1String("line"))
            return textLine(value, &l.title);
    } else if (section == QLatin1String("header") || section == QLatin1String("footer")) {
        // Header and footer share their keys and differ only in the fields they fill; only the
        // footer accepts line.
        const bool header = section == QLatin1String("header");
        if (k == QLatin1String("connection"))
            return connectionName(value, header ? &l.headerConnection : &l.footerConnection);
        if (k == QLatin1String("columns"))
            return integer(value, header ? &l.headerColumns : &l.footerColumns, 1);
        if (k == QLatin1String("field"))
            return field(value, header ? &l.headerFields : &l.footerFields);
        if (!header && k == QLatin1String("line"))
            return textLine(value, &l.footerLines);
    } else if (section == QLatin1String("table")) {
        if (k == QLatin1String("connection"))
            return connectionName(value, &l.tableConnection);
        // A row height must be at least 3.
        if (k == QLatin1String("rowheight"))
            return number(value, &l.rowHeight, 3);
        if (k == QLatin1String("number")) {
            // The width share after the bar is optional; without it numberShare keeps its default.
            const QStringList parts = value.split(QLatin1Char('|'));
            l.numberCaption = parts.value(0).trimmed();
            if (l.numberCaption.isEmpty())
                return fail(QStringLiteral("序号列要有标题"));
            if (parts.size() > 1 && !number(parts.at(1), &l.numberShare, 0.1))
                return false;
            return true;
        }
        if (k == QLatin1String("totals")) {
            l.totalsCaption = value.trimmed();
            return true;
        }
        if (k == QLatin1String("column")) {
            const QStringList parts = value.split(QLatin1Char('|'));
            if (parts.size() < 2)
                return fail(QStringLiteral("列应写成 标题 | 内容 | 宽度 | 对齐 | sum"));
            ReportColumn c;
            c.caption = parts.at(0).trimmed();
            c.value = parts.at(1).trimmed();
            if (!checkTemplate(c.value))
                return false;
            // An empty width part leaves the column's default share.
            if (parts.size() > 2 && !parts.at(2).trimmed().isEmpty() && !number(parts.at(2), &c.share, 0.1))
                return false;
            if (parts.size() > 3) {
                ReportText t;
                // The alignment part is parsed like a text style, but only its alignment is kept.
                if (!style(parts.at(3), &t))
                    return false;
                c.align = t.align;
            }
            if (parts.size() > 4) {
                if (parts.at(4).trimmed().toLower() != QLatin1String("sum"))
                    return fail(QStringLiteral("列的第五项只能是 sum"));
                // For example, "{jine:0.00}" gives sumField "jine" and sumFormat "0.00", while
                // "{jine}" gives an empty format.
                static const QRegularExpression single(QStringLiteral("^\\{([A-Za-z0-9_]+)(:[^{}]*)?\\}$"));
                const auto m = single.match(c.value);
                if (!m.hasMatch())
                    return fail(QStringLiteral("求和的列只能是一个字段，如 {jine:0.00}"));
                c.sumField = m.captured(1);
                c.sumFormat = m.captured(2).mid(1);
            }
            // Six or more parts fail, but only after the earlier parts have passed their checks.
            if (parts.size() > 5)
                return fail(QStringLiteral("列的内容太多：%1").arg(value.trimmed()));
            l.columns << c;
            return true;
        }
    } else if (section == QLatin1String("labels")) {
        if (k == QLatin1String("connection"))
            return connectionName(value, &l.labelConnection);
        if (k == QLatin1String("grid")) {
            double c = 0, r = 0;
            if (!pair(value, &c, &r))
                return false;
            // Both counts must be whole numbers of at least 1, so "2.5 x 4" fails.
            if (c < 1 || r < 1 || c != int(c) || r != int(r))
                return fail(QStringLiteral("每页标签数应为整数 列 x 行"));
            l.labelColumns = int(c);
            l.labelRows = int(r);
            return true;
        }
        if (k == QLatin1String("size")) {
            double w = 0, h = 0;
            if (!pair(value, &w, &h))
                return false;
            if (w < 5 || h < 5)
                return fail(QStringLiteral("标签至少 5 x 5 毫米"));
            l.labelSize = QSizeF(w, h);
            return true;
        }
        if (k == QLatin1String("gap")) {
            double w = 0, h = 0;
            if (!pair(value, &w, &h))
                return false;
            // The gap has no minimum beyond number's 0.
            l.labelGap = QSizeF(w, h);
            return true;
        }
        if (k == QLatin1String("border"))
            return yesNo(value, &l.labelBorder);
        if (k == QLatin1String("text") || k == QLatin1String("barcode")) {
            const QStringList parts = value.split(QLatin1Char('|'));
            const bool text = k == QLatin1String("text");
            // A text item needs box | style | content and a barcode needs box | content; the
            // content is always the last part.
            if (parts.size() != (text ? 3 : 2))
                return fail(text ? QStringLiteral("标签文字应写成 左 上 宽 高 | 格式 | 内容")
                                 : QStringLiteral("条码应写成 左 上 宽 高 | 内容"));
            const QStringList box = parts.at(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (box.size() != 4)
                return fail(QStringLiteral("位置应为 4 个数字：左 上 宽 高（毫米）"));
            double v[4];
            for (int i = 0; i < 4; ++i)
                if (!number(box.at(i), &v[i]))
                    return false;
            ReportLabelItem item;
            item.kind = text ? ReportLabelItem::Kind::Text : ReportLabelItem::Kind::Barcode;
            // The box is left, top, width and height, checked by finish against the label size.
            item.rect = QRectF(v[0], v[1], v[2], v[3]);
            if (text && !style(parts.at(1), &item.text))
                return false;
            item.text.text = parts.last().trimmed();
            if (!checkTemplate(item.text.text))
                return false;
            l.labelItems << item;
            return true;
        }
    }
    return fail(QStringLiteral("[%1] 里没有“%2”这一项").arg(section, key));
}

bool Parser::finish()
{
    ReportLayout& l = *m_layout;
    // Fails when both a table and labels are present, or when neither is.
    if (l.hasTable() == l.hasLabels())
        return fail(QStringLiteral("报表要有 [table] 的列或 [labels] 的内容，两者只能有一个"));
    if (l.hasTable() && l.tableConnection.isEmpty())
        return fail(QStringLiteral("[table] 缺少 connection"));
    if (l.hasLabels()) {
        if (l.labelConnection.isEmpty())
            return fail(QStringLiteral("[labels] 缺少 connection"));
        if (l.labelColumns < 1 || l.labelSize.isEmpty())
            return fail(QStringLiteral("[labels] 缺少 grid 或 size"));
        // A 0.01 tolerance lets items end exactly at the label's edge despite floating-point sums:
        // left 2 and width 58 on a 60-wide label passes.
        for (const ReportLabelItem& item : l.labelItems)
            if (item.rect.right() > l.labelSize.width() + 0.01 || item.rect.bottom() > l.labelSize.height() + 0.01)
                return fail(QStringLiteral("标签内容“%1”超出了标签").arg(item.text.text));
    }
    // A plain {field} in the header or footer needs the section's connection to read it from.
    auto needsConnection = [](const QStringList& texts) {
        // A placeholder needs a connection when its name has no dot and is not built-in:
        // {shop.name} and {page} need none, {name} does.
        for (const QString& t : texts) {
            auto it = placeholderPattern().globalMatch(t);
            while (it.hasNext()) {
                const QString name = it.next().captured(1).section(QLatin1Char(':'), 0, 0).trimmed();
                if (!name.contains(QLatin1Char('.')) && !isBuiltIn(name))
                    return true;
            }
        }
        return false;
    };
    auto textsOf = [](const QList<ReportField>& fields, const QList<ReportText>& lines) {
        QStringList texts;
        for (const ReportField& f : fields)
            texts << f.label << f.value;
        for (const ReportText& t : lines)
            texts << t.text;
        return texts;
    };
    // The header takes no line key, so only its fields are checked.
    if (l.headerConnection.isEmpty() && needsConnection(textsOf(l.headerFields, {})))
        return fail(QStringLiteral("[header] 用到了字段，但缺少 connection"));
    if (l.footerConnection.isEmpty() && needsConnection(textsOf(l.footerFields, l.footerLines)))
        return fail(QStringLiteral("[footer] 用到了字段，但缺少 connection"));
    // Title and page number have no connection of their own, so any plain field in them fails.
    if (needsConnection(textsOf({}, l.title) << l.pageNumber))
        return fail(QStringLiteral("标题和页码里的字段要写成 {连接名.字段}"));
    return true;
}

bool Parser::run(const QString& text, QString* error)
{
    // The only section names accepted; a name is lowered before the lookup.
    static const QStringList sections{QStringLiteral("report"), QStringLiteral("title"),  QStringLiteral("header"),
                                      QStringLiteral("table"),  QStringLiteral("footer"), QStringLiteral("labels")};
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool ok = true;
    for (int i = 0; i < lines.size() && ok; ++i) {
        m_line = i + 1;
        QString line = lines.at(i).trimmed();
        // A byte-order mark at the start of the text is dropped before the first line is read.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        // Blank lines and lines starting with # or ; are skipped.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']'))) {
                ok = fail(QStringLiteral("节名应写成 [名称]"));
                break;
            }
            // "[ Table ]" becomes "table".
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            if (!sections.contains(section))
                ok = fail(QStringLiteral("不认识的节 [%1]").arg(section));
            else if (m_seenSections.contains(section))
                ok = fail(QStringLiteral("节 [%1] 出现了两次").arg(section));
            // Either failure sets ok to false, which ends the loop at its next check.
            m_seenSections << section;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Catches both a missing = and an empty key, as in "= 5".
        if (eq <= 0) {
            ok = fail(QStringLiteral("应写成 名称 = 值：%1").arg(line));
            break;
        }
        if (section.isEmpty()) {
            ok = fail(QStringLiteral("第一项之前要有节名，如 [report]"));
            break;
        }
        // Only the first = splits, so a value may contain more of them.
        ok = setting(section, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    if (ok) {
        // Errors found across sections are reported against the last line.
        m_line = int(lines.size());
        ok = finish();
    }
    // error may be null and is written only on failure.
    if (!ok && error)
        *error = m_error;
    return ok;
}

// Adds the part before the first dot of each placeholder name, once each; names without a dot, or
// starting with one, add nothing.
void addConnectionsOf(const QString& text, QStringList* list)
{
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QString name = it.next().captured(1).section(QLatin1Char(':'), 0, 0).trimmed();
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot > 0 && !list->contains(name.left(dot)))
            *list << name.left(dot);
    }
}

} // namespace

// Margins are in millimetres, as the parser reads them.
QPageLayout ReportLayout::pageLayout() const
{
    return QPageLayout(pageSize, orientation, margins, QPageLayout::Millimeter);
}

QStringList ReportLayout::connections() const
{
    // Named connections come first, in table, label, header, footer order, then those found in
    // templates, each name once.
    QStringList list;
    auto add = [&list](const QString& name) {
        if (!name.isEmpty() && !list.contains(name))
            list << name;
    };
    add(tableConnection);
    add(labelConnection);
    add(headerConnection);
    add(footerConnection);
    for (const ReportText& t : title)
        addConnectionsOf(t.text, &list);
    // Header and footer fields are scanned together, labels and values alike.
    for (const ReportField& f : headerFields + footerFields) {
        addConnectionsOf(f.label, &list);
        addConnectionsOf(f.value, &list);
    }
    for (const ReportText& t : footerLines)
        addConnectionsOf(t.text, &list);
    for (const ReportColumn& c : columns)
        addConnectionsOf(c.value, &list);
    for (const ReportLabelItem& item : labelItems)
        addConnectionsOf(item.text.text, &list);
    addConnectionsOf(pageNumber, &list);
    return list;
}

bool ReportLayout::parse(const QString& text, ReportLayout* layout, QString* error)
{
    // Parsing goes into a fresh layout, so on failure *layout keeps its previous contents.
    ReportLayout result;
    Parser parser(&result);
    if (!parser.run(text, error))
        return false;
    *layout = result;
    return true;
}

QStringList printFontFamilies(const QString& preferred)
{
    // Where the Song face is missing, Latin letters and digits come from a Latin serif and
    // Chinese from AR PL UMing, a Ming (Song) face. The Noto CJK faces stay only as a last
    // resort: they share one glyph between an ideograph and its radical form (食 and ⻝, 一 and
    // ⼀, 日 and ⽇, 龙 and ⻰), and Qt's PDF text layer names each glyph by its lowest code point,
    // so a saved report could not be searched for 食品 or 日用品. Their own Latin glyphs also
    // lose digits that follow a letter in the text layer ("RK0001" would copy as "RK").
    QStringList families{preferred};
    // The preferred family stays first and each fallback is added only when not already present,
    // so passing one of them does not list it twice.
    for (const QString& f :
         {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("DejaVu Serif"),
          QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")})
        if (!families.contains(f))
            families << f;
    return families;
}
