/*
 * Lays out and prints the gathered listing rows. PlaceListingColumns measures the text and finds
 * column edges and a font size that fit the paper width. PaginateListing then wraps the customer
 * headings and splits the rows into pages, keeping KeepWithNext runs together and repeating a
 * customer's heading on pages that continue it. PrintListingPages runs both steps in that order
 * and prints each page with its header, column headings, rows and a "Page n of m" footer. Every
 * measurement depends on the canvas's current font, so each is taken after a SetFont call.
 */
#include "invoices/listingpages.h"

#include "platform/printercanvas.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// The footer keeps size 8 whatever the body size. The body shrinks in half-point steps down to 5
// when the columns do not fit.
constexpr double FooterFontSize = 8;
constexpr double SmallestBodyFontSize = 5;
constexpr double FontStep = 0.5;
// Columns keep at least this many tab columns of the body font between them.
constexpr int ColumnGapTabs = 2;

// Columns from ListingFirstAmountColumn on are right-aligned to their right edge.
bool IsAmountColumn(int column) {
    return column >= ListingFirstAmountColumn;
}

void SetFont(platform::PrinterCanvas& p, double size, bool bold) {
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(size);
    p.setBold(bold);
}

// The text cut short with an ellipsis where it is wider than `width`.
QString Elided(const platform::PrinterCanvas& p, const QString& text, int width) {
    if (p.textWidth(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    QString cut = text;
    while (!cut.isEmpty() && p.textWidth(cut + ellipsis) > width) cut.chop(1);
    return cut.trimmed() + ellipsis;
}

// The text in lines no wider than `width`, broken between words (a word wider than a line is
// cut short).
QStringList Wrapped(const platform::PrinterCanvas& p, const QString& text, int width) {
    if (p.textWidth(text) <= width)
        return {text};
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // A line that is still empty or only spaces always takes the next word, so every line
        // holds at least one word and an overlong word is cut by Elided.
        if (p.textWidth(longer) <= width || line.trimmed().isEmpty()) {
            line = longer;
            continue;
        }
        lines << Elided(p, line, width);
        line = word;
    }
    // A trailing line of only spaces is dropped.
    if (!line.trimmed().isEmpty())
        lines << Elided(p, line, width);
    return lines;
}

// A totals line (no date) keeps its label whole; the names of sale lines and invoices may be
// shortened to the column.
bool IsTotalsRow(const ListingRow& row) {
    return row.RowKind == ListingRow::Kind::Amounts && row.Cells[0].isEmpty();
}

struct Measured {
    // Widths and tab positions are in canvas units at the setup's font size.
    std::array<double, ListingColumnCount> Width{};  // widest text of each column
    double NameLimit = 0;                            // the name column's room at its tab columns
    std::array<double, ListingColumnCount> TabX{};
    double CustomerTabX = 0;
    double Gap = 0;
};

// Column widths are the widest text of the bold headings and of the amounts rows; customer
// headings are placed separately. The name column is limited to the room between its tab and the
// first amount tab, less the gap, but never narrower than the widest totals label or its bold
// heading. For example, tabs 500 and 1500 with a gap of 200 give 800, and a totals label 900 wide
// raises the limit to 900.
Measured Measure(platform::PrinterCanvas& p, const ListingPageSetup& setup,
                 const std::vector<ListingRow>& rows) {
    Measured m;
    SetFont(p, setup.FontSize, true);
    for (int c = 0; c < ListingColumnCount; ++c) m.Width[c] = p.textWidth(setup.Headings[c]);
    SetFont(p, setup.FontSize, false);
    for (int c = 0; c < ListingColumnCount; ++c) m.TabX[c] = p.columnX(setup.Tabs[c]);
    m.CustomerTabX = p.columnX(setup.CustomerTab);
    m.Gap = ColumnGapTabs * p.tabColumnWidth();
    double labels = 0;
    for (const ListingRow& row : rows) {
        if (row.RowKind != ListingRow::Kind::Amounts)
            continue;
        for (int c = 0; c < ListingColumnCount; ++c) {
            if (row.Cells[c].isEmpty())
                continue;
            const double width = p.textWidth(row.Cells[c]);
            if (c == ListingNameColumn && IsTotalsRow(row))
                labels = std::max(labels, width);
            m.Width[c] = std::max(m.Width[c], width);
        }
    }
    const double span = m.TabX[ListingFirstAmountColumn] - m.TabX[ListingNameColumn] - m.Gap;
    m.NameLimit = std::max(span, labels);
    SetFont(p, setup.FontSize, true);
    m.NameLimit = std::max(m.NameLimit, double(p.textWidth(setup.Headings[ListingNameColumn])));
    m.Width[ListingNameColumn] = std::min(m.Width[ListingNameColumn], m.NameLimit);
    return m;
}

// Left edges of columns of these widths, near the wanted ones, in order and a gap apart,
// inside [0, page]. False when they cannot all fit.
bool Arrange(const std::array<double, ListingColumnCount>& wanted,
             const std::array<double, ListingColumnCount>& width, double gap, double page,
             std::array<double, ListingColumnCount>& left) {
    left = wanted;
    double extent = 0;
    for (int c = 0; c < ListingColumnCount; ++c) extent = std::max(extent, left[c] + width[c]);
    if (extent <= page)
        return true;
    // Closer in proportion, so that the last column ends at the right edge.
    const int last = ListingColumnCount - 1;
    const double f =
        wanted[last] > 0 ? std::clamp((page - width[last]) / wanted[last], 0.0, 1.0) : 1.0;
    for (int c = 0; c < ListingColumnCount; ++c) left[c] = wanted[c] * f;
    for (int c = 1; c < ListingColumnCount; ++c)
        left[c] = std::max(left[c], left[c - 1] + width[c - 1] + gap);
    for (int c = last; c >= 0; --c) {
        const double limit = c == last ? page : left[c + 1] - gap;
        if (left[c] + width[c] > limit)
            left[c] = limit - width[c];
    }
    return left[0] >= 0;
}

// The height is at least 1, so PaginateListing's divisions by it are never by zero. The call also
// leaves the regular body font set.
int LineHeight(platform::PrinterCanvas& p, double size) {
    SetFont(p, size, false);
    return std::max(1, p.textHeight());
}

int FooterHeight(platform::PrinterCanvas& p) {
    SetFont(p, FooterFontSize, false);
    return p.textHeight();
}

// The height of the page header: the centred lines, an empty line, the column headings and
// an empty line under them.
int HeaderHeight(platform::PrinterCanvas& p, const ListingPageSetup& setup, double size) {
    return PrintCentredLines(p, setup.Header, false) + 3 * LineHeight(p, size);
}

void PrintRowText(platform::PrinterCanvas& p, const ListingPlacement& at, int column,
                  const QString& text) {
    if (text.isEmpty())
        return;
    if (IsAmountColumn(column)) {
        // Amounts end at their column's right edge.
        p.setCurrentX(at.Right[column] - p.textWidth(text));
        p.print(text);
    } else {
        // The other text columns are as wide as their widest text; a name may be longer than
        // its column (a twip of rounding aside).
        p.setCurrentX(at.Left[column]);
        const int room = at.Right[column] - at.Left[column];
        // The 2-unit allowance covers the rounding of edges in PlaceListingColumns: left edges are
        // rounded up and right edges down.
        const bool cut = column == ListingNameColumn && p.textWidth(text) > room + 2;
        p.print(cut ? Elided(p, text, room) : text);
    }
}

}  // namespace

ListingPlacement PlaceListingColumns(platform::PrinterCanvas& p, const ListingPageSetup& setup,
                                     const std::vector<ListingRow>& rows) {
    const Measured m = Measure(p, setup, rows);
    const double page = p.printableWidth();
    ListingPlacement placement;
    std::array<double, ListingColumnCount> left{};
    std::array<double, ListingColumnCount> width{};
    std::array<double, ListingColumnCount> wanted{};
    double size = setup.FontSize;
    double scale = 1;
    bool fits = false;
    // Text widths and tab columns grow in proportion to the font size.
    while (true) {
        scale = size / setup.FontSize;
        for (int c = 0; c < ListingColumnCount; ++c) {
            width[c] = std::ceil(m.Width[c] * scale);
            wanted[c] = m.TabX[c] * scale;
        }
        fits = Arrange(wanted, width, m.Gap * scale, page, left);
        if (fits || size <= SmallestBodyFontSize)
            break;
        size = std::max(SmallestBodyFontSize, size - FontStep);
    }
    // The name column gets whatever the other columns and gaps leave, possibly 0. The result of
    // the second Arrange is not checked.
    if (!fits) {
        // Too wide even in the smallest font: the names give way.
        double others = m.Gap * scale * (ListingColumnCount - 1);
        for (int c = 0; c < ListingColumnCount; ++c)
            if (c != ListingNameColumn)
                others += width[c];
        width[ListingNameColumn] = std::max(0.0, page - others);
        Arrange(wanted, width, m.Gap * scale, page, left);
    }
    placement.FontSize = size;
    for (int c = 0; c < ListingColumnCount; ++c) {
        // Left edges are rounded up and right edges down, so text stays inside its measured room.
        // Amount edges are held to the page, and each left edge to the range from 0 to its right
        // edge.
        placement.Left[c] = int(std::ceil(left[c]));
        placement.Right[c] = int(std::floor(left[c] + width[c]));
        if (IsAmountColumn(c))
            placement.Right[c] = std::min(placement.Right[c], int(page));
        placement.Left[c] = std::max(0, std::min(placement.Left[c], placement.Right[c]));
    }
    // The customer heading moves left in the same proportion as the date column, never right of
    // its tab and never past the date column. For example, a date tab wanted at 400 and placed at
    // 300 gives 0.75, so a customer tab of 200 lands at 150.
    const double shift = m.TabX[0] * scale > 0 ? left[0] / (m.TabX[0] * scale) : 1.0;
    placement.CustomerX =
        std::clamp(int(m.CustomerTabX * scale * std::min(1.0, shift)), 0, placement.Left[0]);
    return placement;
}

std::vector<std::vector<ListingRow>> PaginateListing(platform::PrinterCanvas& p,
                                                     const ListingPageSetup& setup,
                                                     const ListingPlacement& placement,
                                                     const std::vector<ListingRow>& rows) {
    // Customer headings wrapped to the paper.
    std::vector<ListingRow> lines;
    SetFont(p, placement.FontSize, true);
    for (const ListingRow& row : rows) {
        if (row.RowKind != ListingRow::Kind::Customer) {
            lines.push_back(row);
            continue;
        }
        const QStringList parts =
            Wrapped(p, row.Cells[0], p.printableWidth() - placement.CustomerX);
        for (int i = 0; i < parts.size(); ++i) {
            ListingRow part = row;
            part.Cells[0] = parts.at(i);
            part.KeepWithNext = row.KeepWithNext || i + 1 < parts.size();
            lines.push_back(part);
        }
    }

    const int lineHeight = LineHeight(p, placement.FontSize);
    // The room excludes the header, footer and half a line. Capacity is also limited by
    // LinesPerPage less the header lines, the three empty and heading lines included. For example,
    // 58 lines with 5 header lines leave 50; capacity is never below 1.
    const int room = p.printableHeight() - HeaderHeight(p, setup, placement.FontSize) -
                     FooterHeight(p) - lineHeight / 2;
    const int headerLines = int(setup.Header.size()) + 3;
    const int capacity = std::max(1, std::min(room / lineHeight, setup.LinesPerPage - headerLines));

    // The heading a new page repeats while a customer's lines go on.
    std::vector<ListingRow> continued;
    // Rebuilds the repeated heading from the customer's "(continued)" text, wrapped and kept
    // together, with an empty row after it. Without that text nothing is repeated.
    auto continuedHeading = [&](const ListingRow& customer) {
        continued.clear();
        if (customer.Continued.isEmpty())
            return;
        SetFont(p, placement.FontSize, true);
        const QStringList parts =
            Wrapped(p, customer.Continued, p.printableWidth() - placement.CustomerX);
        for (const QString& part : parts) {
            ListingRow row = customer;
            row.Cells[0] = part;
            row.KeepWithNext = true;
            continued.push_back(row);
        }
        ListingRow blank;
        blank.RowKind = ListingRow::Kind::Blank;
        blank.KeepWithNext = true;
        continued.push_back(blank);
    };

    std::vector<std::vector<ListingRow>> pages(1);
    for (size_t i = 0; i < lines.size(); ++i) {
        const ListingRow& line = lines[i];
        // An empty row never starts a page.
        if (pages.back().empty() && line.RowKind == ListingRow::Kind::Blank)
            continue;
        // The row and the rows it is kept with.
        size_t together = i;
        while (together + 1 < lines.size() && lines[together].KeepWithNext) ++together;
        // Capping at capacity lets a kept run longer than a page start on a fresh page and then
        // flow across pages.
        const int needed = std::min(capacity, int(together - i + 1));
        if (!pages.back().empty() && int(pages.back().size()) + needed > capacity) {
            pages.emplace_back();
            // An empty row that would open the new page is dropped.
            if (line.RowKind == ListingRow::Kind::Blank)
                continue;
            // Room for the repeated heading only when the rows kept together leave it.
            if (line.RowKind != ListingRow::Kind::Customer &&
                int(continued.size()) + needed <= capacity)
                pages.back() = continued;
        }
        // Only the first piece of a wrapped customer heading rebuilds the repeated heading, since
        // every piece carries the same Continued text.
        if (line.RowKind == ListingRow::Kind::Customer &&
            (i == 0 || lines[i - 1].RowKind != ListingRow::Kind::Customer))
            continuedHeading(line);
        // After the customer totals row, later pages repeat no heading until the next customer.
        if (line.EndsCustomer)
            continued.clear();
        pages.back().push_back(line);
    }
    return pages;
}

int PrintListingPages(platform::PrinterCanvas& p, const ListingPageSetup& setup,
                      const std::vector<ListingRow>& rows) {
    const ListingPlacement at = PlaceListingColumns(p, setup, rows);
    const std::vector<std::vector<ListingRow>> pages = PaginateListing(p, setup, at, rows);
    const int lineHeight = LineHeight(p, at.FontSize);
    const int count = int(pages.size());
    for (int n = 0; n < count; ++n) {
        // A new page is started before every page but the first, and before the first too when the
        // canvas already holds output.
        if (n > 0 || p.hasOutput())
            p.newPage();
        p.setCurrentX(0);
        p.setCurrentY(0);
        // The header lines are followed by one empty line, then the bold headings, then another
        // empty line.
        int y = PrintCentredLines(p, setup.Header) + lineHeight;

        SetFont(p, at.FontSize, true);
        p.setCurrentY(y);
        for (int c = 0; c < ListingColumnCount; ++c) PrintRowText(p, at, c, setup.Headings[c]);
        y += 2 * lineHeight;

        for (const ListingRow& row : pages[n]) {
            p.setCurrentY(y);
            if (row.RowKind == ListingRow::Kind::Customer) {
                SetFont(p, at.FontSize, true);
                p.setCurrentX(at.CustomerX);
                p.print(row.Cells[0]);
            } else if (row.RowKind == ListingRow::Kind::Amounts) {
                SetFont(p, at.FontSize, false);
                if (row.Rule)
                    p.drawLine(at.Left[ListingFirstAmountColumn], y,
                               at.Right[ListingColumnCount - 1], y, 1);
                for (int c = 0; c < ListingColumnCount; ++c) PrintRowText(p, at, c, row.Cells[c]);
            }
            // Empty rows only move the position down one line.
            y += lineHeight;
        }

        SetFont(p, FooterFontSize, false);
        const QString footer = QStringLiteral("Page %1 of %2").arg(n + 1).arg(count);
        p.setCurrentX(std::max(0, p.printableWidth() / 2 - p.textWidth(footer) / 2));
        p.setCurrentY(p.printableHeight() - p.textHeight());
        p.print(footer);
    }
    // The body font at the setup size is set again before returning; the return value is the
    // number of pages printed.
    SetFont(p, setup.FontSize, false);
    return count;
}

}  // namespace qm
