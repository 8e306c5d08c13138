#pragma once

#include "connection/keyedselect.h"
#include "connection/recordset.h"
#include "loaders/tables.h"

#include <QString>

namespace qm {

// One of a card's addresses (location 1 to 5) as five printable lines: the four street lines
// and a locality line "City, State, Postcode", moved up once over empty lines. A card without
// an address at that location gives five empty lines. A failed query raises QueryFailed.
FiveLineAddress LoadAddress(QueryRunner& runner, qint32 cardRecordID, int location);

// The address on the current row of a result with the columns StreetLine1 to StreetLine4,
// City, State and Postcode, by the rules of LoadAddress.
FiveLineAddress AddressFromRow(const RecordSet& rs);

// The statement that reads locations 1 and 2 of every card's addresses in one query.
QString CardAddressesSql();
// The same statement for a list of cards (by CardRecordID).
KeyedSelect CardAddressesSelect();

// Moves lines up over empty ones in one pass from the bottom: each line moves at most one
// place, so a gap can remain.
void CompactAddressLines(FiveLineAddress& lines);

// The e-mail address held with the card's first address. Without such an address `email`
// keeps what the caller put in it. A failed query raises QueryFailed.
void LoadEmail(QueryRunner& runner, qint32 cardRecordID, QString& email);

// The e-mail subject written into the customer's notes as EMAIL SUBJECT (any case) and a
// text between double quotes: the text between the first two double quotes of the notes.
// Empty when there is none. A failed query raises QueryFailed.
QString LoadEmailSubject(QueryRunner& runner, qint32 cardRecordID);

// The subject rule on a notes text alone.
QString EmailSubjectFromNotes(const QString& notes);

}  // namespace qm
