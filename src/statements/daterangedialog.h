#pragma once

#include "platform/clock.h"
#include "platform/ui.h"
#include "statements/period.h"

namespace qm {

// The typed-date period dialog "DateRange" (used when dates are entered from the keyboard).
//
// Each field is checked when the user leaves it: a date that is not valid in the date order is
// asked for again in the "Date error" input box; a valid one is shown normalised. An empty
// to-date becomes today's date, and a to-date of one or two digits is a day of the from-date's
// month. OK finds the financial year of the to-date; a period that is not valid or ends before
// it starts keeps the dialog open. The dialog opens with the first of this month and today
// (the clock's), and OK on an empty to-date takes today.
class DateRangeDialog final : public platform::DialogModel {
public:
    DateRangeDialog(PeriodInput input, platform::Ui& ui, const platform::Clock& clock);

    QString windowName() const override { return QStringLiteral("DateRange"); }
    QString title() const override { return QStringLiteral("Date Range"); }
    // "<from> <to>" types both dates (in the company's date order), leaves each field and
    // presses OK; "OK" presses OK on the fields as shown; "Cancel" cancels.
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    QString fromDate() const { return m_from; }
    void setFromDate(const QString& text) { m_from = text; }
    QString toDate() const { return m_to; }
    void setToDate(const QString& text) { m_to = text; }

    // The user leaves `TxtFromDate` / `TxtToDate` (the fields may change).
    void leaveFromDate();
    void leaveToDate();

    // "&OK": true when the period is valid and the dialog closes; false keeps it open.
    bool ok();

    // The results; OK is set only after an accepted period.
    const PeriodResult& result() const { return m_result; }
    bool statementDateOnly() const { return m_input.StatementDateOnly; }

private:
    // The typed text as a normalised date, or nothing when it is not a valid date. Shows no
    // message.
    std::optional<QString> normalised(const QString& text) const;
    // Checks a field: a valid date is normalised, anything else is asked for again.
    void validate(QString& field);

    PeriodInput m_input;
    platform::Ui& m_ui;
    const platform::Clock& m_clock;
    QString m_from;
    QString m_to;
    PeriodResult m_result;
};

}  // namespace qm
