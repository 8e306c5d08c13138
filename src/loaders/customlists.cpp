/*
 * Reads the company file's custom lists into a table and looks values up in it. LoadCustomLists
 * runs one required query, turns each row's CustomListType into a type letter, and appends only
 * the rows that pass the filter. CustomListValueText then scans that table from start to end.
 */
#include "loaders/customlists.h"

#include "loaders/fieldreads.h"

namespace qm {

QString CustomListTypeLetter(const QString& customListType) {
    if (customListType == QStringLiteral("Customer"))
        return QStringLiteral("C");
    if (customListType == QStringLiteral("Employee"))
        return QStringLiteral("E");
    if (customListType == QStringLiteral("Supplier"))
        return QStringLiteral("S");
    if (customListType == QStringLiteral("Item"))
        return QStringLiteral("I");
    return {};
}

void LoadCustomLists(QueryRunner& runner, const QString& typeFilter, CustomListTable& table,
                     bool& loaded) {
    // The table and flag are cleared before the query, so a QueryFailed raised by RunRequiredQuery
    // leaves the table empty and `loaded` false.
    loaded = false;
    table.clear();
    auto rs = RunRequiredQuery(
        runner, QStringLiteral("SELECT CustomListID, CustomListText, CustomListNumber, "
                               "CustomListName, CustomListType FROM MYOB.CustomLists ;"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString type = rs->text(QStringLiteral("CustomListType"));
        // The filter compares the first character of the type text itself, so "Customer" passes
        // the filter "C". Every row is read in full before this choice is applied.
        const bool taken = typeFilter.isEmpty() || typeFilter == type.left(1);
        CustomListRow row;
        row.CustomListID = qint32(rs->integer(QStringLiteral("CustomListID")));
        row.CustomListText = rs->text(QStringLiteral("CustomListText"));
        row.CustomListNumber = int(rs->integer(QStringLiteral("CustomListNumber")));
        row.CustomListName = rs->text(QStringLiteral("CustomListName"));
        row.TypeLetter = CustomListTypeLetter(type);
        if (taken)
            table.append() = std::move(row);
    }
    loaded = true;
}

QString CustomListValueText(const CustomListTable& table, qint32 customListID, int listNumber) {
    // There is no early exit: the whole table is scanned and a later match overwrites an earlier
    // one.
    QString text;
    for (const CustomListRow& row : table)
        if (row.CustomListID == customListID && row.CustomListNumber == listNumber)
            text = row.CustomListText;
    return text;
}

}  // namespace qm
