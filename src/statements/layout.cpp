/*
 * Sets the statement layout settings for a chosen format. A common set of lines, tab stops and
 * body font is applied first, then formats 3, 4 and 5 move some of those values. Formats 1 and 2,
 * and any other number, keep the common set.
 */
#include "statements/layout.h"

namespace qm {

void ResetLayout(Settings& s, int format) {
    // A page length of zero means none was set. The lines below are measured from the page foot,
    // so they need a real length.
    if (s.PTLines == 0)
        s.PTLines = 78;
    // On the 78-line page lastBodyLine is 70. That puts the balance on 70, the ageing heading on
    // 74, the ageing detail on 76 and the bottom text on 78.
    const int lastBodyLine = s.PTLines - 8;

    // Common to every format.
    s.CompanyLine = 1;
    s.Company2Line = 1;
    s.BalanceLine = lastBodyLine;
    s.AgeHdgLine = lastBodyLine + 4;
    s.AgeDetailLine = lastBodyLine + 6;
    s.BottomTextLine = lastBodyLine + 8;
    s.BodyFont = 9;
    s.CompanyLeft = 10;
    s.Company2Left = 75;
    s.AddressLine = 11;
    s.AddressLeft = 10;
    s.MonthLeft = 85;
    s.MonthLine = 7;
    s.PageNbrLeft = 130;
    s.PageNbrLine = 14;
    s.BodyTopLine = 18;
    s.DateTab = 3;
    s.RefTab = 18;
    s.DescrTab = 25;
    s.DebitTab = 43;
    s.CreditTab = 59;
    s.BalanceTab = 83;
    s.Ref2Tab = 110;
    s.Debit2Tab = 128;
    s.Box1Tab = 63;
    s.Box2Tab = 43;
    s.Box3Tab = 23;
    s.Box4Tab = 3;

    // Only formats 4 and 5 set BottomTextJustify, and only format 4 sets LowerRACompanyLine. Every
    // other format leaves both as they were.
    switch (format) {
        case 3:  // running balance: the body moves right and down
            s.CompanyLeft = 35;
            s.Company2Left = 80;
            s.AddressLine = 13;
            s.AddressLeft = 20;
            s.BodyTopLine = 21;
            s.Ref2Tab = 105;
            s.Debit2Tab = 123;
            break;
        case 4:  // boxed columns and a remittance advice at the foot
            // On a 78-line page format 4 moves the balance to 56, the ageing to 60 and 62, the
            // bottom text to 64 and the remittance company line to 66.
            s.BalanceLine = lastBodyLine - 14;
            s.AgeHdgLine = lastBodyLine - 10;
            s.AgeDetailLine = lastBodyLine - 8;
            s.BottomTextLine = lastBodyLine - 6;
            s.LowerRACompanyLine = lastBodyLine - 4;
            s.BodyFont = 10;
            s.AddressLine = 12;
            s.MonthLine = 12;
            s.PageNbrLine = 18;
            s.BodyTopLine = 20;
            s.DateTab = 10;
            s.RefTab = 25;
            s.DescrTab = 40;
            s.DebitTab = 65;
            s.CreditTab = 88;
            s.BalanceTab = 111;
            s.Box1Tab = 81;
            s.Box2Tab = 59;
            s.Box3Tab = 37;
            s.Box4Tab = 15;
            s.BottomTextJustify = QStringLiteral("Centre");
            break;
        case 5:  // one amount column, boxed headings
            s.BodyFont = 11;
            s.CompanyLine = 1;
            s.CompanyLeft = 10;
            s.AddressLine = 12;
            s.MonthLine = 12;
            s.PageNbrLine = 18;
            s.BodyTopLine = 20;
            s.DateTab = 15;
            s.RefTab = 35;
            s.DescrTab = 40;
            s.DebitTab = 65;
            s.BalanceTab = 88;
            s.Box1Tab = 63;
            s.Box2Tab = 43;
            s.Box3Tab = 23;
            s.Box4Tab = 3;
            s.BottomTextJustify = QStringLiteral("Centre");
            break;
        default:
            break;
    }
}

}  // namespace qm
