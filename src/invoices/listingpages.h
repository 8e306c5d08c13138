#pragma once

#include "statements/outputengine.h"

#include <QString>
#include <array>
#include <vector>

namespace qm {

namespace platform {
class PrinterCanvas;
}

// The eight columns of the listing: date, invoice number, order number or item code, comment
// or item name, then the amounts weight, sale amount, GST and total amount.
inline constexpr int ListingColumnCount = 8;
inline constexpr int ListingFirstAmountColumn = 4;
inline constexpr int ListingNameColumn = 3;

// One line of the printed listing, before it has a page.
struct ListingRow {
    enum class Kind { Customer, Amounts, Blank };
    Kind RowKind = Kind::Amounts;
    // Customer: the heading in Cells[0]. Amounts: the texts of the columns; the amounts are
    // printed right-aligned, an empty cell prints nothing.
    std::array<QString, ListingColumnCount> Cells;
    bool Rule = false;          // a rule over the amount columns above the line
    bool KeepWithNext = false;  // printed on the same page as the line after it
    // Customer: the heading a page repeats when it goes on with this customer's lines.
    QString Continued;
    bool EndsCustomer = false;  // the customer's lines end here (its totals)
};

// What every page of the printed listing repeats, and where its columns want to be.
struct ListingPageSetup {
    std::vector<PrintedHeaderLine> Header;  // centred at the top of every page
    std::array<QString, ListingColumnCount> Headings;
    std::array<int, ListingColumnCount> Tabs{};  // tab columns of the body font
    int CustomerTab = 5;
    double FontSize = 9;    // the body font, in points
    int LinesPerPage = 58;  // at most this many lines on a page, the header's lines counted
};

// Where the columns are printed, in twips from the left of the printable area.
struct ListingPlacement {
    double FontSize = 9;  // the body font: the set-up's, or smaller when the columns need it
    std::array<int, ListingColumnCount> Left{};   // left edge of each column
    std::array<int, ListingColumnCount> Right{};  // right edge (amounts are aligned to it)
    int CustomerX = 0;
};

// Places the columns inside the printable width: at their tab columns when everything printed
// fits there, otherwise moved closer in proportion (in order, at least two tab columns apart),
// and in a smaller font when even that is too wide. The name column is as wide as its tab
// columns allow; longer names are shortened when printed.
ListingPlacement PlaceListingColumns(platform::PrinterCanvas& p, const ListingPageSetup& setup,
                                     const std::vector<ListingRow>& rows);

// The rows of each page: a page holds what fits between its header and its footer at the body
// font's line height, and never more than the set-up's lines a page. Customer headings wider
// than the paper are wrapped onto further lines; a page that goes on with a customer's lines
// starts with the customer's Continued heading; empty lines are dropped at the top of a page;
// rows marked KeepWithNext go on a new page together with the row after them.
std::vector<std::vector<ListingRow>> PaginateListing(platform::PrinterCanvas& p,
                                                     const ListingPageSetup& setup,
                                                     const ListingPlacement& placement,
                                                     const std::vector<ListingRow>& rows);

// Prints the listing: every page with the header, the column headings, its rows and
// "Page n of m" at the bottom. Returns the number of pages.
int PrintListingPages(platform::PrinterCanvas& p, const ListingPageSetup& setup,
                      const std::vector<ListingRow>& rows);

}  // namespace qm
