/*
 * Turns the loop's sorted statement keys into a statement grouped by shop, then writes it as a
 * worksheet with live formulas. BuildFullStatement walks the keys once and opens a shop whenever
 * the card name changes. It adds each card's ageing once, drops empty shops and derives the
 * subtotal, the optional group discount and the balance. WriteFullStatementWorksheet lays out the
 * heading, one block per shop with a running balance and a store subtotal, then the group totals,
 * ageing and bottom text, advancing the output's shared ExcelRow. Every formula cell is passed the
 * value computed here alongside its formula.
 */
#include "statements/fullstatement.h"

#include "loaders/datastate.h"
#include "platform/workbookwriter.h"
#include "shell/textutil.h"
#include "statements/outputengine.h"
#include "statements/statementkeys.h"

#include <QSet>
#include <set>

namespace qm {

namespace {

using platform::BorderStyle;
using platform::HAlign;
using platform::WorkbookWriter;

// The month must be 1..12; this name is used only when the data state has no short name for that
// month.
QString FallbackMonthName(int month) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QString::fromLatin1(names[month - 1]);
}

double Value(Money amount) {
    // The amount goes through a four-place string to get the double the sheet's number cells take.
    return amount.toString(4).toDouble();
}

QString AddressText(const DataState& state, const CardRow& card) {
    const int location = state.settings.PrintAddressNbr == 2 ? 2 : 1;
    QStringList lines;
    for (int line = 1; line <= 5; ++line) {
        const QString text = card.AddressLines[size_t(location)][size_t(line)].trimmed();
        if (!text.isEmpty())
            lines << text;
    }
    return lines.join(QStringLiteral(", "));
}

// The worksheet's columns: the order number only when the statement prints it.
struct Columns {
    int Date = 1;
    int Invoice = 2;
    int Order = 0;
    int Description = 3;
    int Debit = 4;
    int Credit = 5;
    int Balance = 6;

    // Without the order column: Date 1, Invoice 2, Description 3, Debit 4, Credit 5, Balance 6.
    // With it, Order takes 3 and the columns after it shift one place right. An Order of 0 means
    // there is no order column and is tested as false.
    explicit Columns(bool withOrder) {
        if (withOrder) {
            Order = 3;
            Description = 4;
            Debit = 5;
            Credit = 6;
            Balance = 7;
        }
    }
};

QString Cell(int row, int column) {
    return WorkbookWriter::ColumnLetters(column) + QString::number(row);
}

// SUM over single cells, nested so that no function has more arguments than spreadsheet
// programs allow.
QString SumOfCells(const QStringList& cells) {
    // Example: 450 cells become SUM(SUM(200 cells),SUM(200 cells),SUM(50 cells)). If the parts
    // themselves number more than 200, the recursion nests again.
    constexpr int Most = 200;
    if (cells.size() <= Most)
        return QStringLiteral("SUM(") + cells.join(u',') + u')';
    QStringList parts;
    for (qsizetype at = 0; at < cells.size(); at += Most) parts << SumOfCells(cells.mid(at, Most));
    return SumOfCells(parts);
}

}  // namespace

bool FullStatement::hasLines() const {
    // A group brought-forward line counts as a line even when every shop is empty.
    if (GroupBroughtForwardLine)
        return true;
    for (const FullStatementShop& shop : Shops)
        if (!shop.Lines.empty())
            return true;
    return false;
}

QStringList AgeingMonthTitles(const DataState& state, int periodToMonth) {
    QStringList titles;
    // Out-of-range months fall back to December. Titles run oldest first: for month 2, back 3..0
    // gives (2-3+11)%12+1 = 11, then 12, 1 and 2, i.e. Nov, Dec, Jan, Feb.
    const int month = periodToMonth >= 1 && periodToMonth <= 12 ? periodToMonth : 12;
    for (int back = 3; back >= 0; --back) {
        const int m = (month - back + 11) % 12 + 1;
        const QString name = state.ShortMonthName[size_t(m)];
        titles << (name.isEmpty() ? FallbackMonthName(m) : name);
    }
    return titles;
}

FullStatement BuildFullStatement(const DataState& state, const StatementSaleTable& sales,
                                 const StatementLoopState& loop, const StatementHeading& heading,
                                 bool customerNames) {
    const Settings& s = state.settings;
    FullStatement statement;
    statement.SelectedGroup = loop.SelectedGroup;
    statement.Heading = heading;
    statement.CustomerNames = customerNames;
    statement.PrintAgeing = s.PrintAgeing;
    if (s.PrintText)
        statement.BottomText = s.BottomText;
    statement.AgeingTitles = AgeingMonthTitles(state, heading.PeriodToMonth);

    Money running;
    // The group's brought-forward balance gets a single line of its own only when shops are not
    // shown with customer names; with names, each shop carries its own line.
    if (!customerNames && s.PrintBalForward) {
        statement.GroupBroughtForwardLine = true;
        statement.GroupBroughtForward = loop.GroupBroughtForward;
        running += loop.GroupBroughtForward;
    }

    // The lines come as the printed statement walks them: a new customer name starts a shop,
    // each card is aged once, brought-forward lines only with customer names.
    QSet<qint32> aged;
    QString previousCustomer;
    const CardTable& cards = state.tables.Cards;
    for (const QString& key : loop.SortKeys) {
        const StatementKeyParts parts = ReadStatementKey(key, loop.KeyDatePos, loop.KeyNumberWidth);
        // A brought-forward key has no sale, and its number is the card position itself.
        const StatementSaleRow* sale = parts.BroughtForward ? nullptr : &sales[parts.Number];
        const qint32 position = sale ? sale->CardPosition : parts.Number;
        const CardRow& card = cards.value(position);
        // Shops break on the card name, not the position. Consecutive keys of different cards with
        // the same name share a shop, and a name that comes back later opens a second shop.
        if (statement.Shops.empty() || card.Name != previousCustomer) {
            FullStatementShop shop;
            shop.Name = card.Name;
            shop.CardIdentification = card.CardIdentification;
            shop.Address = AddressText(state, card);
            // A shop's own brought-forward line needs customer names, PrintBalForward, a nonzero
            // card balance and a mode other than statement-date-only. When present, it is the
            // first line of the shop and is included in its subtotal.
            if (customerNames && s.PrintBalForward && !card.BroughtForward.isZero() &&
                !s.StatementDateOnly) {
                FullStatementLine line;
                line.BroughtForward = true;
                line.Amount = card.BroughtForward;
                shop.Lines.push_back(line);
                shop.Subtotal += card.BroughtForward;
            }
            statement.Shops.push_back(shop);
            previousCustomer = card.Name;
            // The aged set stops a card's ageing from being added twice when its name comes back
            // after another customer.
            if (!aged.contains(position)) {
                aged.insert(position);
                statement.Ageing.Current += card.Current;
                statement.Ageing.Month1 += card.Month1;
                statement.Ageing.Month2 += card.Month2;
                statement.Ageing.Month3Plus += card.Month3Plus;
            }
        }
        if (!sale)
            continue;
        FullStatementShop& shop = statement.Shops.back();
        FullStatementLine line;
        line.InvoiceDate = sale->InvoiceDate;
        line.InvoiceNumber = sale->InvoiceNumber;
        line.OrderNumber = sale->CustomerPONumber;
        line.Memo = sale->Memo;
        line.Amount = sale->OutstandingBalance;
        shop.Lines.push_back(line);
        shop.Subtotal += sale->OutstandingBalance;
    }

    // A shop with nothing to show (a balance brought forward that is carried on the group's
    // line) keeps only its part of the ageing.
    std::erase_if(statement.Shops,
                  [](const FullStatementShop& shop) { return shop.Lines.empty(); });
    // The running total starts from the group brought-forward, if there is one, and then adds the
    // subtotal of every shop that was kept.
    for (const FullStatementShop& shop : statement.Shops) running += shop.Subtotal;
    statement.SubTotal = running;
    if (heading.GroupDiscountRate > 0) {
        // Example: a subtotal of 1000.00 at rate 0.05 gives a discount of -50.00 and a balance of
        // 950.00. The discount is also added to the Current ageing bucket.
        statement.Discount =
            -Money::fromDouble(RoundToPlaces(running.toDouble() * heading.GroupDiscountRate, 2));
        statement.Ageing.Current += statement.Discount;
    }
    statement.Balance = statement.SubTotal + statement.Discount;
    return statement;
}

int WriteFullStatementWorksheet(ReportOutput& output, const DataState& state,
                                const FullStatement& statement) {
    WorkbookWriter* book = output.worksheet();
    // With no worksheet nothing is written and 0 is returned; otherwise the result is the row
    // holding the final balance.
    if (!book)
        return 0;
    WorkbookWriter& sheet = *book;
    const Settings& s = state.settings;
    const StatementHeading& h = statement.Heading;
    // Format 5 with PrintOrderandInvoice adds the order column even when PrintOrder is off.
    const bool withOrder = s.PrintOrder || (s.StatementFormat == 5 && s.PrintOrderandInvoice);
    const Columns c(withOrder);
    const QString money = WorkbookMoneyFormat();
    const QString dateFormat = output.WorkbookDateFormat();
    // This is a reference, so each row advanced here also moves the output's ExcelRow for whatever
    // writes after.
    int& row = output.ExcelRow;
    std::set<int> runOnRows;  // rows whose text may run on into the empty cells beside it

    // Heading block: the company, the title and period, then the addressee.
    output.ReportHeader(QStringLiteral("Statement"),
                        QStringLiteral("A") + WorkbookWriter::ColumnLetters(c.Balance));
    ++row;
    auto label = [&](const QString& text) {
        sheet.setText(row, c.Date, text);
        sheet.setBold(row, c.Date, true);
    };
    label(QStringLiteral("Head Office"));
    sheet.setText(row, c.Invoice, h.HeadOfficeName);
    sheet.setBold(row, c.Invoice, true);
    ++row;
    for (const QString& line : h.HeadOfficeAddress) {
        if (line.isEmpty())
            continue;
        sheet.setText(row, c.Invoice, line);
        ++row;
    }
    if (s.PrintHeadOffID && !s.HeadOffIDText.isEmpty()) {
        label(s.HeadOffIDText);
        sheet.setTextKept(row, c.Invoice, h.HeadOfficeId);
        ++row;
    }
    if (s.PrintGSTNo && !state.company.GSTRegistrationNumber.isEmpty()) {
        label(state.company.DataFileCountry == QLatin1String("NZ") ? QStringLiteral("GST No")
                                                                   : QStringLiteral("ABN"));
        sheet.setTextKept(row, c.Invoice, state.company.GSTRegistrationNumber);
        ++row;
    }
    // Text that CompanyDate reads as a valid date becomes a date cell; anything else stays as
    // text. The cell is left-aligned either way.
    auto dateCell = [&](int r, int column, const QString& text) {
        const QDate date = output.CompanyDate(text);
        if (date.isValid())
            sheet.setDate(r, column, date, dateFormat);
        else
            sheet.setTextKept(r, column, text);
        sheet.setAlignment(r, column, HAlign::Left);
    };
    // In statement-date-only mode only the "As at" date is shown.
    if (!s.StatementDateOnly) {
        label(QStringLiteral("Period from"));
        dateCell(row, c.Invoice, h.PeriodFrom);
        ++row;
    }
    label(QStringLiteral("As at"));
    dateCell(row, c.Invoice, h.PeriodTo);
    row += 2;

    // Column headings.
    const int headingRow = row;
    auto heading = [&](int column, const QString& text, HAlign align) {
        sheet.setText(row, column, text);
        sheet.setBold(row, column, true);
        sheet.setAlignment(row, column, align);
        sheet.setBottomBorder(row, column, BorderStyle::Thin);
    };
    heading(c.Date, QStringLiteral("Date"), HAlign::Left);
    heading(c.Invoice, QStringLiteral("Inv No"), HAlign::Left);
    if (c.Order)
        heading(c.Order, QStringLiteral("Order No"), HAlign::Left);
    heading(c.Description, QStringLiteral("Description"), HAlign::Left);
    heading(c.Debit, QStringLiteral("Debit"), HAlign::Right);
    heading(c.Credit, QStringLiteral("Credit"), HAlign::Right);
    heading(c.Balance, QStringLiteral("Balance"), HAlign::Right);
    output.SetUpWorksheet(headingRow);
    ++row;

    const QString E = WorkbookWriter::ColumnLetters(c.Debit);
    const QString F = WorkbookWriter::ColumnLetters(c.Credit);
    const QString G = WorkbookWriter::ColumnLetters(c.Balance);
    auto amountCell = [&](int column, double value) {
        sheet.setNumber(row, column, value);
        sheet.setNumberFormat(row, column, money);
    };
    auto formulaCell = [&](int column, const QString& formula, Money value) {
        sheet.setFormula(row, column, formula, Value(value));
        sheet.setNumberFormat(row, column, money);
    };
    // Debit or credit of one line; the balance column carries the balance so far.
    auto amountColumns = [&](Money amount, Money balance, int previousBalanceRow) {
        // A negative amount goes to Credit as a positive number, and zero writes neither column.
        // The balance formula adds this row's debit minus credit to the previous balance row.
        // Example: for a second line in row 12, Balance holds G11+E12-F12, where E, F and G are
        // the letters of the Debit, Credit and Balance columns. A first line, with previous row 0,
        // holds just E12-F12.
        if (!amount.isZero())
            amountCell(amount.isNegative() ? c.Credit : c.Debit,
                       Value(amount.isNegative() ? -amount : amount));
        const QString own = E + QString::number(row) + u'-' + F + QString::number(row);
        formulaCell(
            c.Balance,
            previousBalanceRow > 0 ? G + QString::number(previousBalanceRow) + u'+' + own : own,
            balance);
    };
    auto totalStyle = [&](int from, int to, bool doubleUnder) {
        for (int column = from; column <= to; ++column) {
            sheet.setBold(row, column, true);
            sheet.setTopBorder(row, column, BorderStyle::Thin);
            if (doubleUnder)
                sheet.setBottomBorder(row, column, BorderStyle::Double);
        }
    };

    QStringList totalCells;
    if (statement.GroupBroughtForwardLine) {
        sheet.setText(row, c.Description, BalanceBroughtForwardText());
        // The group line has no previous balance row, and its balance cell becomes the first term
        // of the group total.
        amountColumns(statement.GroupBroughtForward, statement.GroupBroughtForward, 0);
        totalCells << Cell(row, c.Balance);
        row += 2;
    }

    for (const FullStatementShop& shop : statement.Shops) {
        QString name = shop.Name;
        if (s.PrintCardID && !shop.CardIdentification.isEmpty())
            name += QStringLiteral("   ") + shop.CardIdentification;
        sheet.setText(row, c.Date, name);
        sheet.setBold(row, c.Date, true);
        runOnRows.insert(row);
        ++row;
        if (!shop.Address.isEmpty()) {
            sheet.setText(row, c.Date, shop.Address);
            runOnRows.insert(row);
            ++row;
        }
        // Each shop's running balance starts again at its first line.
        const int first = row;
        Money balance;
        for (const FullStatementLine& line : shop.Lines) {
            if (line.BroughtForward) {
                sheet.setText(row, c.Description, BalanceBroughtForwardText());
            } else {
                dateCell(row, c.Date, line.InvoiceDate);
                sheet.setTextKept(row, c.Invoice, line.InvoiceNumber);
                if (c.Order)
                    sheet.setTextKept(row, c.Order, line.OrderNumber);
                // The memo goes into Description only for format 4.
                if (s.StatementFormat == 4)
                    sheet.setText(row, c.Description, line.Memo);
            }
            balance += line.Amount;
            // Only lines after a shop's first one chain to the balance cell above them.
            amountColumns(line.Amount, balance, row > first ? row - 1 : 0);
            ++row;
        }
        const int last = row - 1;
        Money debits;
        Money credits;
        // These values are passed along with the SUM formulas: negative amounts are summed as
        // positive credits, and all others as debits.
        for (const FullStatementLine& line : shop.Lines)
            (line.Amount.isNegative() ? credits : debits) +=
                line.Amount.isNegative() ? -line.Amount : line.Amount;
        sheet.setText(row, c.Description, QStringLiteral("Store Subtotal"));
        const QString range = QStringLiteral("%1:%2");
        formulaCell(
            c.Debit,
            QStringLiteral("SUM(") + range.arg(Cell(first, c.Debit), Cell(last, c.Debit)) + u')',
            debits);
        formulaCell(
            c.Credit,
            QStringLiteral("SUM(") + range.arg(Cell(first, c.Credit), Cell(last, c.Credit)) + u')',
            credits);
        // The store balance is the debit total minus the credit total, passed with the shop's
        // Subtotal as its value.
        formulaCell(c.Balance, Cell(row, c.Debit) + u'-' + Cell(row, c.Credit), shop.Subtotal);
        sheet.setBold(row, c.Description, true);
        totalStyle(c.Debit, c.Balance, false);
        // Each store subtotal's balance cell, along with the group brought-forward cell, becomes a
        // term of the group total.
        totalCells << Cell(row, c.Balance);
        row += 2;
    }

    // Group totals.
    int balanceRow = 0;
    const bool discounted = statement.Heading.GroupDiscountRate > 0;
    if (discounted) {
        sheet.setText(row, c.Description, QStringLiteral("Group Sub-Total"));
        sheet.setBold(row, c.Description, true);
        // Sub-total, discount and balance take three rows. The discount formula rounds to two
        // places, as BuildFullStatement does.
        formulaCell(c.Balance, SumOfCells(totalCells), statement.SubTotal);
        totalStyle(c.Balance, c.Balance, false);
        const int subTotalRow = row++;
        // The rate is written with up to six significant digits in the formula and, multiplied by
        // 100, in the label: 0.05 gives "Group Discount 5%".
        const QString rate = QString::number(statement.Heading.GroupDiscountRate, 'g', 6);
        sheet.setText(row, c.Description,
                      QStringLiteral("Group Discount ") +
                          QString::number(statement.Heading.GroupDiscountRate * 100, 'g', 6) +
                          u'%');
        formulaCell(c.Balance,
                    QStringLiteral("-ROUND(%1*%2,2)").arg(Cell(subTotalRow, c.Balance), rate),
                    statement.Discount);
        const int discountRow = row++;
        sheet.setText(row, c.Description, QStringLiteral("Balance"));
        sheet.setBold(row, c.Description, true);
        formulaCell(c.Balance, Cell(subTotalRow, c.Balance) + u'+' + Cell(discountRow, c.Balance),
                    statement.Balance);
    } else {
        sheet.setText(row, c.Description, QStringLiteral("Total Balance"));
        sheet.setBold(row, c.Description, true);
        formulaCell(c.Balance, SumOfCells(totalCells), statement.Balance);
    }
    totalStyle(c.Balance, c.Balance, true);
    // The returned row holds the final balance, whichever branch wrote it.
    balanceRow = row;
    row += 2;

    // Ageing: the month columns, oldest first, and the balance.
    if (statement.PrintAgeing) {
        label(QStringLiteral("Ageing"));
        // The buckets run oldest first, in the same order as AgeingTitles.
        const Money values[] = {statement.Ageing.Month3Plus, statement.Ageing.Month2,
                                statement.Ageing.Month1, statement.Ageing.Current};
        for (int i = 0; i < 4; ++i) {
            // The four ageing columns sit just left of Balance: columns 2 to 5 without the order
            // column, 3 to 6 with it.
            const int column = c.Balance - 4 + i;
            sheet.setText(row, column, statement.AgeingTitles.value(i));
            sheet.setBold(row, column, true);
            sheet.setAlignment(row, column, HAlign::Right);
            sheet.setBottomBorder(row, column, BorderStyle::Thin);
        }
        sheet.setText(row, c.Balance, QStringLiteral("Balance"));
        sheet.setBold(row, c.Balance, true);
        sheet.setAlignment(row, c.Balance, HAlign::Right);
        sheet.setBottomBorder(row, c.Balance, BorderStyle::Thin);
        ++row;
        for (int i = 0; i < 4; ++i) amountCell(c.Balance - 4 + i, Value(values[i]));
        // The ageing balance refers back to the total's cell instead of repeating the sum.
        formulaCell(c.Balance, Cell(balanceRow, c.Balance), statement.Balance);
        sheet.setBold(row, c.Balance, true);
        row += 2;
    }

    if (!statement.BottomText.isEmpty()) {
        sheet.setText(row, c.Date, statement.BottomText);
        runOnRows.insert(row);
        ++row;
    }

    // The predicate is true only for the Date cell of a run-on row (a shop name, an address or the
    // bottom text) and false for every other cell.
    sheet.fitColumnWidths(headingRow, row, [&runOnRows, &c](int r, int column) {
        return column == c.Date && runOnRows.count(r) > 0;
    });
    return balanceRow;
}

}  // namespace qm
