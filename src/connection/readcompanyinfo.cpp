/*
 * Reads the company file's description and tax codes into the program state when a connection
 * opens, then checks the short-date format. The main row is checked for a usable financial year
 * and last month before any field is taken over. A bad row is reported only after the tax-code
 * query has run, so a failing query is reported first. A missing column raises RunError, which
 * ends the read as QueryFailed. The date format comes from the per-user store, or else from the
 * system locale. A changed format that the user accepts is written back to that store, so the
 * question is not asked again.
 */
#include "connection/readcompanyinfo.h"

#include "connection/companyfilestate.h"
#include "platform/ui.h"
#include "shell/errors.h"
#include "shell/leadingnumber.h"
#include "shell/userstore.h"

#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

namespace {

// The key in the per-user store that holds the short-date format the user accepted.
const QString DateFormatKey = QStringLiteral("DateFormat/ShortDate");

// The number before the first "." of a version text, 0 when there is no "."; a number beyond
// an int gives the nearest int.
int MajorVersion(const QString& version) {
    const qsizetype dot = version.indexOf(u'.');
    // "10.2" gives 10, while "10" with no dot gives 0, so a bare number never counts as a version.
    if (dot < 0)
        return 0;
    // Rounding and then clamping keep the int conversion in range for huge or negative numbers.
    const double major = std::nearbyint(ReadLeadingNumber(QStringView(version).left(dot)));
    return int(std::clamp(major, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

qint32 ToInt32(const FieldValue& value) {
    const qint64 v = value.toInteger();
    // An ID outside 32 bits becomes 0 instead of wrapping to some other account.
    return v < INT32_MIN || v > INT32_MAX ? 0 : qint32(v);
}

}  // namespace

void SplitCompanyAddress(const QString& address, std::array<QString, 7>& lines) {
    // Index 0 is never used or cleared; the lines are 1..6.
    for (int i = 1; i <= 6; ++i) lines[size_t(i)].clear();
    size_t line = 1;
    for (const QChar c : address) {
        if (c == u'\r' || c == u'\n') {
            if (line == 6)
                break;
            // Because an empty line never advances, leading breaks are skipped as well.
            if (!lines[line].isEmpty())
                ++line;
        } else {
            lines[line] += c;
        }
    }
}

bool CompanyFileHasSerialNumber(const QString& dataBaseVersion, const QString& country) {
    const bool country3 = country == QLatin1String("AUS") || country == QLatin1String("NZ") ||
                          country == QLatin1String("USA");
    // "11.0" with "NZ" gives true; "9.5", or "10" with no dot, gives false.
    return country3 && MajorVersion(dataBaseVersion) >= 10;
}

QString DateFormatMessage(const QString& upperFormat, bool dayFirst) {
    const QChar cr = u'\r';
    const QString required =
        dayFirst ? QStringLiteral("'dd/MM/yyyy'") : QStringLiteral("'mm/dd/yyyy'");
    const QString change =
        dayFirst
            ? QStringLiteral("   and change the short date format to 'dd/MM/yyyy'  (ie two 'd's)")
            : QStringLiteral(
                  "   and change the short date format to 'mm/dd/yyyy'  (ie two 'm's and two "
                  "'d's)");
    // Line breaks in this message are a single CR, not CR LF.
    return QStringLiteral("This software requires your Windows date format to be ") + required +
           QStringLiteral(" ") + cr + QStringLiteral("Currently set to ") + upperFormat +
           QStringLiteral("    If you want to change it yourself ... ") + cr + cr +
           QStringLiteral(
               "   use Settings / Control Panel / Regional Settings / Customise / Date ") +
           cr + change + cr + cr +
           QStringLiteral("Would you like this software to change it now ? ") + cr;
}

QString StoredShortDateFormat(const CompanyFileState& state) {
    // When the key is missing, the value converts to "", and ProgramShortDateFormat then falls
    // back to the locale.
    return OpenUserStore(state)->value(DateFormatKey).toString();
}

void StoreShortDateFormat(const CompanyFileState& state, const QString& format) {
    auto store = OpenUserStore(state);
    store->setValue(DateFormatKey, format);
    // Syncing writes the format at once, so it is kept even if the program ends straight after the
    // question.
    store->sync();
}

QString ProgramShortDateFormat(const CompanyFileState& state) {
    const QString stored = StoredShortDateFormat(state);
    if (!stored.isEmpty())
        return stored;
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString CompanyInfoProblem(bool found, const QString& financialYear, const QString& lastMonth) {
    const QString cannot = QStringLiteral("\r\nQuillmere cannot work with this company file.");
    if (!found)
        return QStringLiteral(
                   "The company file holds no company information "
                   "(DataFileInformation is empty).") +
               cannot;
    bool ok = false;
    // Surrounding spaces are allowed, so " 2024 " passes. "2024.5" or an empty text fails the
    // conversion and is reported.
    const qint64 year = financialYear.trimmed().toLongLong(&ok);
    if (!ok || year < 1900 || year > 9999)
        return QStringLiteral(
                   "The company file's current financial year \"%1\" is not a year "
                   "from 1900 to 9999.")
                   .arg(financialYear) +
               cannot;
    const qint64 month = lastMonth.trimmed().toLongLong(&ok);
    if (!ok || month < 1 || month > 12)
        return QStringLiteral(
                   "The company file's last month in the financial year \"%1\" is "
                   "not a month from 1 to 12.")
                   .arg(lastMonth) +
               cannot;
    return {};
}

CompanyInfoOutcome ReadCompanyFileInfo(CompanyFileState& state, QueryRunner& db, platform::Ui& ui) {
    return ReadCompanyFileInfo(state, db, ui, ProgramShortDateFormat(state));
}

CompanyInfoOutcome ReadCompanyFileInfo(CompanyFileState& state, QueryRunner& db, platform::Ui& ui,
                                       const QString& shortDateFormat) {
    CompanyFileInfo& info = state.company;
    auto rs = db.RunQuery(QStringLiteral(
        "SELECT MYOB.DataFileInformation.CompanyName, "
        "MYOB.DataFileInformation.CurrentFinancialYear, "
        "MYOB.DataFileInformation.LastMonthInFinancialYear, MYOB.DataFileInformation.Phone, "
        "MYOB.DataFileInformation.FaxNumber, MYOB.DataFileInformation.Email, "
        "MYOB.DataFileInformation.Address, MYOB.DataFileInformation.GSTRegistrationNumber, "
        "MYOB.DataFileInformation.UseMultipleCurrencies, "
        "MYOB.DataFileInformation.DataBaseVersion, MYOB.DataFileInformation.DataFileCountry "
        "FROM MYOB.DataFileInformation ;"));
    if (!rs)
        return CompanyInfoOutcome::QueryFailed;
    // Information that cannot be worked with is not taken over; the user hears about it once
    // the rest has been read (a failing query speaks first).
    QString problem;
    try {
        // No row (eof) counts as missing information; only the first row is ever read.
        problem = rs->eof()
                      ? CompanyInfoProblem(false, {}, {})
                      : CompanyInfoProblem(true, rs->text(QStringLiteral("CurrentFinancialYear")),
                                           rs->text(QStringLiteral("LastMonthInFinancialYear")));
        if (!rs->eof() && problem.isEmpty()) {
            info.CompanyName = rs->text(QStringLiteral("CompanyName"));
            info.CurrentFinancialYear = int(rs->integer(QStringLiteral("CurrentFinancialYear")));
            // A last month of 6 gives first month 7; a last month of 12 gives 13, which wraps to
            // 1.
            int firstMonth = int(rs->integer(QStringLiteral("LastMonthInFinancialYear"))) + 1;
            if (firstMonth > 12)
                firstMonth = 1;
            state.settings.FirstMonth = firstMonth;
            SplitCompanyAddress(rs->text(QStringLiteral("Address")), info.AddressLine);
            info.DataBaseVersion = rs->text(QStringLiteral("DataBaseVersion"));
            info.DataFileCountry = rs->text(QStringLiteral("DataFileCountry"));
            info.Phone = rs->text(QStringLiteral("Phone"));
            info.FaxNumber = rs->text(QStringLiteral("FaxNumber"));
            info.Email = rs->text(QStringLiteral("Email"));
            // Only an exact "Y" turns multiple currencies on.
            info.UseMultipleCurrencies =
                rs->text(QStringLiteral("UseMultipleCurrencies")) == QLatin1String("Y");
            info.GSTRegistrationNumber = rs->text(QStringLiteral("GSTRegistrationNumber"));

            if (CompanyFileHasSerialNumber(info.DataBaseVersion, info.DataFileCountry)) {
                auto serial = db.RunQuery(
                    QStringLiteral("SELECT SerialNumber FROM MYOB.DataFileInformation ;"));
                if (!serial)
                    return CompanyInfoOutcome::QueryFailed;
                if (!serial->eof())
                    info.SerialNumber = serial->text(QStringLiteral("SerialNumber"));
            }
        }

        // When the main row was not taken over, this country is the one left from before.
        const bool usa = info.DataFileCountry == QLatin1String("USA");
        auto tax = db.RunQuery(
            usa ? QStringLiteral("SELECT TaxCollectedAccountID, TaxCode FROM MYOB.TaxCodes ;")
                : QStringLiteral("SELECT TaxCollectedAccountID, TaxPaidAccountID, TaxCodeID, "
                                 "TaxCode, TaxPercentageRate FROM MYOB.TaxCodes ;"));
        if (!tax)
            return CompanyInfoOutcome::QueryFailed;
        // The table describes this company file only: codes of a file read earlier go.
        info.TaxCodes.fill(TaxCodeEntry());
        // Entries are stored at 1..20; a row counter that starts at 1 keeps index 0 unused.
        for (size_t count = 1; !tax->eof(); ++count, tax->moveNext()) {
            const QString code = tax->text(QStringLiteral("TaxCode"));
            // These columns are read before the count check, so a missing column raises RunError
            // even on rows past the twentieth.
            const qint32 collected = ToInt32(tax->field(QStringLiteral("TaxCollectedAccountID")));
            const qint32 paid = usa ? 0 : ToInt32(tax->field(QStringLiteral("TaxPaidAccountID")));
            // Rows beyond 20 are read but dropped, and the loop still runs to the end of the
            // result.
            if (count > 20)
                continue;
            TaxCodeEntry& entry = info.TaxCodes[count];
            entry.TaxCode = code;
            entry.TaxCollectedAccountID = collected;
            if (!usa) {
                // Files of the United States carry neither column in the query: their
                // entries keep 0 there.
                entry.TaxCodeID = ToInt32(tax->field(QStringLiteral("TaxCodeID")));
                entry.TaxPaidAccountID = paid;
                entry.TaxPercentageRate = tax->money(QStringLiteral("TaxPercentageRate"));
            }
        }
    } catch (const RunError& error) {
        // A column the company file does not have.
        ui.message(QStringLiteral("An error has occurred - ") + error.description());
        return CompanyInfoOutcome::QueryFailed;
    }
    // Returning Invalid here skips the date-format check, so a bad file never leads to the
    // question.
    if (!problem.isEmpty()) {
        ui.message(problem, QStringLiteral("Company File Error"), platform::Icon::Critical);
        return CompanyInfoOutcome::Invalid;
    }

    const QString format = shortDateFormat.toUpper();
    // For example, "d/MM/yyyy" upper-cases to "D/MM/YYYY", which is not the required form, so the
    // user is asked. "Yes" stores "dd/MM/yyyy"; any other answer ends the program.
    if (format.startsWith(u'D') && format != QLatin1String("DD/MM/YYYY")) {
        if (ui.message(DateFormatMessage(format, true), QStringLiteral("Date Format Error"),
                       platform::Icon::None, platform::Buttons::YesNo) != platform::Button::Yes)
            return CompanyInfoOutcome::EndProgram;
        StoreShortDateFormat(state, QStringLiteral("dd/MM/yyyy"));
    }
    if (format.startsWith(u'M') && format != QLatin1String("MM/DD/YYYY")) {
        if (ui.message(DateFormatMessage(format, false), QStringLiteral("Date Format Error"),
                       platform::Icon::None, platform::Buttons::YesNo) != platform::Button::Yes)
            return CompanyInfoOutcome::EndProgram;
        StoreShortDateFormat(state, QStringLiteral("MM/dd/yyyy"));
    }
    // The order follows the format as it was read, not the stored replacement. Both begin with the
    // same letter, so the result is the same. A format that starts with neither D nor M passes
    // both checks and gets "DMY".
    state.DateOrder = format.startsWith(u'M') ? QStringLiteral("MDY") : QStringLiteral("DMY");
    return CompanyInfoOutcome::Read;
}

}  // namespace qm
