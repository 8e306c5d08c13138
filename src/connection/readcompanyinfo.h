#pragma once

#include "connection/recordset.h"

#include <QString>
#include <array>

namespace qm {

struct CompanyFileState;
namespace platform {
class Ui;
}

// How reading the company file information ended.
enum class CompanyInfoOutcome {
    Read,         // everything read; DateOrder set
    QueryFailed,  // a query failed (the user has been told); later fields keep their values
    EndProgram,   // the user declined the date format change: the program ends at once,
                  // without writing the settings file
    Invalid       // the company information is missing or impossible (no row, a financial
                  // year outside 1900-9999, a last month outside 1-12): the user has been told,
                  // and the caller closes the connection
};

// The message for company information that cannot be worked with, or "" when it can: `found`
// false for a missing row; the year and last month as the file holds them (as text).
QString CompanyInfoProblem(bool found, const QString& financialYear, const QString& lastMonth);

// Reads the company file's own description into CompanyFileState::company right after a connection
// is opened: name, contact details, address lines, financial year (and the settings value
// FirstMonth), version, country, serial number, the first 20 tax codes, then checks the
// short-date format and sets CompanyFileState::DateOrder. The format is the one that counts for the
// program (ProgramShortDateFormat).
CompanyInfoOutcome ReadCompanyFileInfo(CompanyFileState& state, QueryRunner& db, platform::Ui& ui);
// The same with the short-date format given (in the locale's pattern letters, e.g. "d/MM/yyyy").
CompanyInfoOutcome ReadCompanyFileInfo(CompanyFileState& state, QueryRunner& db, platform::Ui& ui,
                                       const QString& shortDateFormat);

// Splits the company address into lines 1..6: CR and LF end a line, several in a row never
// leave an empty line, and a break while on line 6 ends the address.
void SplitCompanyAddress(const QString& address, std::array<QString, 7>& lines);

// Whether the company file's serial number is read: country "AUS", "NZ" or "USA" and a major
// version (the number before the first ".") of 10 or more.
bool CompanyFileHasSerialNumber(const QString& dataBaseVersion, const QString& country);

// The "Date Format Error" question for an upper-cased format: day-first (dayFirst) or
// month-first wording.
QString DateFormatMessage(const QString& upperFormat, bool dayFirst);

// The short-date format the program works with: the one the user accepted earlier in the
// "Date Format Error" question (kept in the per-user settings store), else the system
// locale's short-date format.
QString ProgramShortDateFormat(const CompanyFileState& state);
// The accepted format kept in the per-user settings store, or "".
QString StoredShortDateFormat(const CompanyFileState& state);
void StoreShortDateFormat(const CompanyFileState& state, const QString& format);

}  // namespace qm
