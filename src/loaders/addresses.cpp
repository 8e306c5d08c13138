/*
 * Reads a card's addresses, e-mail and e-mail subject from MYOB.Address and MYOB.Customers with
 * statements built from integer keys, and turns an address row into five printable lines.
 * AddressFromRow is the one place a row becomes lines: LoadAddress uses it, and so do batched
 * card-address reads that run CardAddressesSql or CardAddressesSelect. It builds the locality line
 * and then compacts the lines with CompactAddressLines.
 */
#include "loaders/addresses.h"

#include "loaders/fieldreads.h"

namespace qm {

void CompactAddressLines(FiveLineAddress& lines) {
    // Index 0 is never touched. From the bottom up, an empty line takes the one below it, so a
    // line can climb several places but a gap can stay: A, "", B, "", C becomes A, B, "", C, "".
    for (int line = 4; line >= 1; --line) {
        if (lines[size_t(line)].isEmpty()) {
            lines[size_t(line)] = lines[size_t(line) + 1];
            lines[size_t(line) + 1].clear();
        }
    }
}

FiveLineAddress LoadAddress(QueryRunner& runner, qint32 cardRecordID, int location) {
    const QString sql = QStringLiteral(
                            "SELECT CardRecordID, Location, StreetLine1, StreetLine2, StreetLine3, "
                            "StreetLine4, City, State, Postcode ") +
                        QStringLiteral("FROM MYOB.Address WHERE CardRecordID = ") +
                        QString::number(cardRecordID) + QStringLiteral(" AND Location = ") +
                        QString::number(location) + QStringLiteral(" ;");
    auto rs = RunRequiredQuery(runner, sql);
    // No row at this location gives a default address of empty lines; when several rows match,
    // only the first is used.
    if (rs->eof())
        return {};
    return AddressFromRow(*rs);
}

KeyedSelect CardAddressesSelect() {
    return KeyedSelect{
        QStringLiteral("SELECT CardRecordID, Location, StreetLine1, StreetLine2, "
                       "StreetLine3, StreetLine4, City, State, Postcode ") +
            QStringLiteral("FROM MYOB.Address WHERE Location >= 1 AND Location <= 2 "),
        true, QStringLiteral("CardRecordID")};
}

QString CardAddressesSql() {
    // The keyed head with ';' added reads locations 1 and 2 for every card at once.
    return CardAddressesSelect().head + u';';
}

FiveLineAddress AddressFromRow(const RecordSet& rs) {
    FiveLineAddress lines;
    lines[1] = rs.text(QStringLiteral("StreetLine1"));
    lines[2] = rs.text(QStringLiteral("StreetLine2"));
    lines[3] = rs.text(QStringLiteral("StreetLine3"));
    lines[4] = rs.text(QStringLiteral("StreetLine4"));
    const QString city = rs.text(QStringLiteral("City"));
    const QString state = rs.text(QStringLiteral("State"));
    const QString postcode = rs.text(QStringLiteral("Postcode"));
    QString locality;
    if (!city.isEmpty())
        locality = city;
    // Each part after the city is joined with ", " even when the city is empty, so a row with only
    // state NSW and postcode 2000 gives ", NSW, 2000".
    if (!state.isEmpty())
        locality += QStringLiteral(", ") + state;
    if (!postcode.isEmpty())
        locality += QStringLiteral(", ") + postcode;
    lines[5] = locality;
    CompactAddressLines(lines);
    return lines;
}

void LoadEmail(QueryRunner& runner, qint32 cardRecordID, QString& email) {
    const QString sql = QStringLiteral("SELECT CardRecordID, Email ") +
                        QStringLiteral("FROM MYOB.Address WHERE CardRecordID = ") +
                        QString::number(cardRecordID) + QStringLiteral(" AND Location = 1 ;");
    auto rs = RunRequiredQuery(runner, sql);
    if (!rs->eof())
        email = rs->text(QStringLiteral("Email"));
}

QString EmailSubjectFromNotes(const QString& notes) {
    if (!notes.toUpper().contains(QStringLiteral("EMAIL SUBJECT")))
        return {};
    // The quotes are looked for from the start of the whole notes, not after the marker: Email
    // Subject "Inv 12" gives Inv 12, and with fewer than two quotes the result is empty.
    const qsizetype first = notes.indexOf(u'"');
    if (first < 0)
        return {};
    const QString rest = notes.mid(first + 1);
    const qsizetype second = rest.indexOf(u'"');
    if (second < 0)
        return {};
    return rest.left(second);
}

QString LoadEmailSubject(QueryRunner& runner, qint32 cardRecordID) {
    const QString sql = QStringLiteral("SELECT CardRecordID, Notes ") +
                        QStringLiteral("FROM MYOB.Customers WHERE CardRecordID = ") +
                        QString::number(cardRecordID) + QStringLiteral(" ;");
    auto rs = RunRequiredQuery(runner, sql);
    if (rs->eof())
        return {};
    return EmailSubjectFromNotes(rs->text(QStringLiteral("Notes")));
}

}  // namespace qm
