/*
 * Holds a tick-box list of entries, each with its item data and tick, and turns clicks, "All" and
 * "None" into tick changes. run calls open, which reads the New pages box from NewPageFlag, and
 * then shows the window. ok counts the ticks and copies them into the customer or invoice array
 * chosen by Mode; only with at least one tick does it store the New pages box. applyAnswer parses
 * the whole scripted answer first, then rebuilds the ticks from scratch and presses OK.
 */
#include "loaders/filtertickboxesdialog.h"

#include "loaders/answersteps.h"
#include "shell/settings.h"

namespace qm {

FilterTickBoxesDialog::FilterTickBoxesDialog(Settings& settings, platform::Ui& ui)
    : m_settings(settings), m_ui(ui) {}

QStringList FilterTickBoxesDialog::items() const {
    QStringList texts;
    for (const Entry& entry : m_entries) texts << entry.Text;
    return texts;
}

void FilterTickBoxesDialog::clearEntries() {
    m_entries.clear();
}

void FilterTickBoxesDialog::addEntry(const QString& text, qint32 itemData, bool ticked) {
    m_entries.push_back(Entry{text, itemData, ticked});
}

bool FilterTickBoxesDialog::run() {
    open();
    return m_ui.showDialog(*this) && OK;
}

void FilterTickBoxesDialog::open() {
    m_newPage = m_settings.NewPageFlag != 0;
}

QString FilterTickBoxesDialog::entryText(int row) const {
    // A row outside 0..entryCount()-1 reads as empty text, as item data 0 or as unticked, here and
    // in the two getters below.
    return row >= 0 && row < entryCount() ? m_entries[size_t(row)].Text : QString();
}

qint32 FilterTickBoxesDialog::entryItemData(int row) const {
    return row >= 0 && row < entryCount() ? m_entries[size_t(row)].ItemData : 0;
}

bool FilterTickBoxesDialog::isTicked(int row) const {
    return row >= 0 && row < entryCount() && m_entries[size_t(row)].Ticked;
}

void FilterTickBoxesDialog::click(int row, bool shift) {
    if (row < 0 || row >= entryCount())
        return;
    m_entries[size_t(row)].Ticked = !m_entries[size_t(row)].Ticked;
    if (!shift)
        return;
    // The clicked row is toggled before the first ticked row is sought, so it may be that row
    // itself. With row 2 ticked, Shift-click on row 4 ticks row 4 and then row 3. Shift-click on
    // row 1 instead ticks only row 1, since the loop from 2 to 1 is empty.
    int first = 0;
    while (first < entryCount() && !m_entries[size_t(first)].Ticked) ++first;
    for (int i = first + 1; i <= row; ++i) m_entries[size_t(i)].Ticked = true;
}

void FilterTickBoxesDialog::tickAll() {
    for (Entry& entry : m_entries) entry.Ticked = true;
}

void FilterTickBoxesDialog::tickNone() {
    for (Entry& entry : m_entries) entry.Ticked = false;
}

int FilterTickBoxesDialog::tickedNow() const {
    int ticked = 0;
    for (const Entry& entry : m_entries)
        if (entry.Ticked)
            ++ticked;
    return ticked;
}

QString FilterTickBoxesDialog::CounterText(int ticked) {
    // A count of 1 gives "1 entries selected"; only zero has its own wording.
    return ticked == 0 ? QStringLiteral("No entries selected")
                       : QString::number(ticked) + QStringLiteral(" entries selected");
}

QString FilterTickBoxesDialog::counterText() const {
    return CounterText(tickedNow());
}

bool FilterTickBoxesDialog::ok() {
    OK = true;
    TickedCount = 0;
    // A Mode other than "INV" or "CUST" writes no array, but the ticks are still counted.
    std::vector<bool>* target = Mode == QLatin1String("INV")    ? InvoiceTicked
                                : Mode == QLatin1String("CUST") ? CardTicked
                                                                : nullptr;
    for (const Entry& entry : m_entries) {
        if (entry.Ticked)
            ++TickedCount;
        // Entries with negative item data are counted but not written to the array.
        if (target && entry.ItemData >= 0) {
            if (size_t(entry.ItemData) >= target->size())
                target->resize(size_t(entry.ItemData) + 1);
            (*target)[size_t(entry.ItemData)] = entry.Ticked;
        }
    }
    // By the time this check refuses, the array has already been written and OK is already true.
    if (TickedCount == 0) {
        m_ui.message(NothingTickedMessage(), QString(), platform::Icon::Information);
        return false;
    }
    // In the statement run the box is hidden, and NewPageFlag is left as it was.
    if (newPageVisible())
        m_settings.NewPageFlag = m_newPage ? 1 : 0;
    return true;
}

void FilterTickBoxesDialog::cancel() {
    OK = false;
}

platform::DialogOutcome FilterTickBoxesDialog::applyAnswer(const QString& answer, QString* error) {
    const QStringList steps = AnswerSteps(answer);
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return platform::DialogOutcome::Rejected;
    };
    if (steps.isEmpty())
        return refuse(QStringLiteral("the answer names no entry"));
    if (steps.size() == 1 && IsStep(steps[0], QStringLiteral("Cancel"))) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    if (steps.size() == 1 && IsStep(steps[0], QStringLiteral("OK")))
        return ok() ? platform::DialogOutcome::Accepted : platform::DialogOutcome::StillOpen;

    // Check every step before ticking anything, so a refused answer leaves the list as shown.
    const QStringList texts = items();
    bool all = false;
    bool none = false;
    bool newPage = false;
    QStringList named;
    for (const QString& step : steps) {
        // Entry texts are matched before the keywords. An entry whose text is "All" or "None" is
        // therefore ticked rather than read as a keyword.
        if (texts.contains(step)) {
            named << step;
        } else if (IsStep(step, QStringLiteral("All"))) {
            all = true;
        } else if (IsStep(step, QStringLiteral("None"))) {
            none = true;
        } else if (IsStep(step, QStringLiteral("New pages"))) {
            if (!newPageVisible())
                return refuse(QStringLiteral("\"New pages\" is not offered in the statement run"));
            newPage = true;
        } else {
            return refuse(QStringLiteral("\"%1\" is not one of the entries offered: %2")
                              .arg(step, texts.join(QStringLiteral(", "))));
        }
    }
    // The answer must give exactly one of All, None or a list of entries. "All; None" and "All;
    // <entry>" are refused.
    if (int(all) + int(none) + int(!named.isEmpty()) != 1)
        return refuse(QStringLiteral("the answer is \"All\", \"None\" or a list of entries"));

    // Entries that are not named lose the ticks shown before. "None" leaves every entry clear, so
    // ok refuses and the outcome is StillOpen.
    tickNone();
    if (all)
        tickAll();
    for (Entry& entry : m_entries)
        if (named.contains(entry.Text))
            entry.Ticked = true;
    // If the answer has no "New pages", the box is cleared.
    m_newPage = newPage;
    return ok() ? platform::DialogOutcome::Accepted : platform::DialogOutcome::StillOpen;
}

}  // namespace qm
