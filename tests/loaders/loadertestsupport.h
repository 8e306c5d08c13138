/*
 * Test helpers for the loader tests. They give gtest printers for QString and Money, a Money
 * literal helper, a progress double that records every call, and a DataState preset that points
 * groups and business types at custom lists. They also hold the exact SQL texts that
 * FakeQueryRunner must be primed with, and builders that make card rows either as query records or
 * put them straight into the tables. Tests pass the SQL constants to runner.answer and
 * runner.fail, so each text must match the loaders' query character for character. CardRecord rows
 * follow the kCardColumns order that MakeRecordSet pairs them with.
 */
#pragma once

#include "fakes/fakequeryrunner.h"
#include "loaders/datastate.h"
#include "platform/progress.h"
#include "shell/money.h"

#include <QString>
#include <map>
#include <ostream>
#include <utility>

// Failed comparisons print texts and amounts readably.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
// Keeping the QString printer inside Qt's namespace lets gtest find it by argument-dependent
// lookup, just as the Money printer below is found through namespace qm.
QT_END_NAMESPACE

namespace qm {
inline void PrintTo(const Money& value, std::ostream* os) {
    *os << value.toString(4).toStdString();
}
}  // namespace qm

namespace qm::testing {

// The parse result is dereferenced without a check, so the text must be a valid amount. It is
// meant for literal amounts in expectations.
inline Money M(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// Remembers what the loaders did to the progress window.
class RecordingProgress : public platform::Progress {
public:
    void show() override {
        shown = true;
        ++shows;
    }
    void close() override {
        shown = false;
        ++closes;
    }
    bool isShown() const override { return shown; }
    void setCaption(const QString& c) override { captions << c; }
    // Both setters refresh the entry for the latest caption, so counts holds the pair from the
    // last call under it. For example, setMaximum(9) then setValue(9) under "Reading Cards ..."
    // leaves (9, 9). Calls made before any caption only change the plain fields.
    void setMaximum(int m) override {
        maximum = m;
        if (!captions.isEmpty())
            counts[captions.last()] = {value, maximum};
    }
    void setValue(int v) override {
        value = v;
        ++values;
        if (!captions.isEmpty())
            counts[captions.last()] = {value, maximum};
    }
    void processEvents() override { ++events; }

    bool shown = false;
    // A maximum or value of -1 means the setter was never called.
    int shows = 0, closes = 0, maximum = -1, value = -1, values = 0, events = 0;
    QStringList captions;
    // The last value and maximum shown under each caption.
    std::map<QString, std::pair<int, int>> counts;
};

// Settings the loaders read, as start-up leaves them for a company whose group is custom
// list 1 and whose business type is custom list 2.
inline DataState MakeState() {
    // GroupBoxType and StoreBoxType "CL" with numbers 1 and 2 make the group read CustomList1ID
    // and the business type read CustomList2ID. Tests change these settings to check the other
    // paths.
    DataState state;
    state.settings.GroupBoxType = QStringLiteral("CL");
    state.settings.GroupBoxNbr = 1;
    state.settings.StoreBoxType = QStringLiteral("CL");
    state.settings.StoreBoxNbr = 2;
    state.settings.HeadOfficeText = QStringLiteral("HEAD OFFICE");
    state.DateOrder = QStringLiteral("DMY");
    return state;
}

// The text, including "ORDER by" and the space before the semicolon, must equal what LoadCards
// sends.
inline const QString kCardsSql = QStringLiteral(
    "SELECT CardRecordID, CardTypeID, CardIdentification, Name, LastName, FirstName, IsInactive, "
    "IsIndividual, CustomList1ID, CustomList2ID, CustomList3ID, CustomField1, CustomField2, "
    "CustomField3, Notes FROM MYOB.Cards ORDER by CardRecordID ;");

inline const QString kCustomListsSql = QStringLiteral(
    "SELECT CustomListID, CustomListText, CustomListNumber, CustomListName, CustomListType "
    "FROM MYOB.CustomLists ;");

// These names are in the same order as the SELECT list of kCardsSql and as the values CardRecord
// returns.
inline const QStringList kCardColumns = {QStringLiteral("CardRecordID"),
                                         QStringLiteral("CardTypeID"),
                                         QStringLiteral("CardIdentification"),
                                         QStringLiteral("Name"),
                                         QStringLiteral("LastName"),
                                         QStringLiteral("FirstName"),
                                         QStringLiteral("IsInactive"),
                                         QStringLiteral("IsIndividual"),
                                         QStringLiteral("CustomList1ID"),
                                         QStringLiteral("CustomList2ID"),
                                         QStringLiteral("CustomList3ID"),
                                         QStringLiteral("CustomField1"),
                                         QStringLiteral("CustomField2"),
                                         QStringLiteral("CustomField3"),
                                         QStringLiteral("Notes")};

// One row of MYOB.Cards in the column order above.
inline std::vector<FieldValue> CardRecord(qint64 id, const QString& type, const QString& name,
                                          const QString& inactive, qint64 list1, qint64 list2,
                                          const QString& identification = QStringLiteral("C1"),
                                          const QString& notes = QString()) {
    // LastName, FirstName and CustomList3ID are left empty or zero, and IsIndividual and
    // CustomField1 get fixed values, so a test can check that these columns are copied without
    // passing them in.
    return {Int(id),
            Text(type),
            Text(identification),
            Text(name),
            Text(QString()),
            Text(QString()),
            Text(inactive),
            Text(QStringLiteral("N")),
            Int(list1),
            Int(list2),
            Int(0),
            Text(QStringLiteral("F1")),
            Text(QString()),
            Text(QString()),
            Text(notes)};
}

// Puts cards straight into the table, in the order given (keep it ascending by id).
inline void AddCard(DataState& state, qint32 id, const QString& name, qint32 list1 = 0,
                    qint32 list2 = 0) {
    // The card is appended as is, with no sorting and no duplicate check. FindCard halves over
    // positions, so ids must be added in ascending order.
    CardRow& card = state.tables.Cards.append();
    card.CardRecordID = id;
    card.Name = name;
    card.CustomList1ID = list1;
    card.CustomList2ID = list2;
}

inline void AddListValue(DataState& state, qint32 id, const QString& text, int number) {
    CustomListRow& row = state.tables.CustomLists.append();
    row.CustomListID = id;
    row.CustomListText = text;
    row.CustomListNumber = number;
    // This letter matches what LoadCustomLists gives a Customer list, so that values added here
    // act like loaded ones.
    row.TypeLetter = QStringLiteral("C");
}

}  // namespace qm::testing
