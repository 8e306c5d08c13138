#pragma once

#include "platform/ui.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace qm {

struct Settings;

// The tick-box list "FilterTickBoxes" with which a run picks customers (mode "CUST") or
// invoices (mode "INV"). The caller fills the list (`LstGroup`) with one entry per customer or
// invoice and the entry's item data (card position for "CUST", row index for "INV"), sets the
// heading (`LblHeading`) and the mode, and points the dialog at the run's CardTicked or
// InvoiceTicked array. The window caption is blank.
//
// The counter (`LblSel`) reads "<n> entries selected" or "No entries selected". Shift-click
// ticks every entry from the first ticked one down to the clicked one. The "New pages" box
// (`ChkNewPage`) shows `NewPageFlag`; it is hidden in the statement run (report code "GRST")
// and then stores nothing.
//
// OK counts the ticked entries into TickedCount and writes every listed entry's ticked state
// into the array at its item data (entries not listed keep their values). With nothing
// ticked it says "Please select an entry or Cancel" and stays open.
//
// Scripted answer: "All", or entries separated by ";" (their texts exactly as items lists
// them; exactly those are ticked, an entry listed twice under one text ticks both), or
// "None" (nothing ticked: OK refuses); then optionally "; New pages" to tick the New pages
// box (without it the box is cleared; the statement run, where the box is hidden, refuses
// it). "OK" presses OK on the ticks shown. "Cancel".
class FilterTickBoxesDialog final : public platform::DialogModel {
public:
    FilterTickBoxesDialog(Settings& settings, platform::Ui& ui);

    QString windowName() const override { return QStringLiteral("FilterTickBoxes"); }
    QString title() const override { return QString(); }
    QStringList items() const override;
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    // Filled by the caller.
    QString Mode;        // "CUST" or "INV"
    QString Heading;     // "Select Customers" or "Select Invoices"
    QString ReportCode;  // "GRST" hides "New pages"
    // Where OK writes the ticks: CardTicked in mode "CUST", InvoiceTicked in mode "INV". The
    // array grows (unticked) when an item data lies beyond its end.
    std::vector<bool>* CardTicked = nullptr;
    std::vector<bool>* InvoiceTicked = nullptr;

    void clearEntries();
    void addEntry(const QString& text, qint32 itemData, bool ticked = false);

    // Opens the dialog (the opening step, then the window) and returns OK.
    bool run();
    // The opening step alone: the New pages box from `NewPageFlag` and the counter.
    void open();

    int entryCount() const { return int(m_entries.size()); }
    QString entryText(int row) const;
    qint32 entryItemData(int row) const;
    bool isTicked(int row) const;

    // A click on an entry (released): toggles its tick; with Shift held, every entry after
    // the first ticked one down to and including the clicked one becomes ticked.
    void click(int row, bool shift);
    void tickAll();   // "All"
    void tickNone();  // "None"

    int tickedNow() const;
    QString counterText() const;  // LblSel

    bool newPageVisible() const { return ReportCode != QLatin1String("GRST"); }
    bool newPageTicked() const { return m_newPage; }
    void setNewPageTicked(bool ticked) { m_newPage = ticked; }

    // "&OK". Returns whether the dialog closes.
    bool ok();

    // Outputs, read by the caller after the dialog closed.
    bool OK = false;
    qint32 TickedCount = 0;

    static QString CounterText(int ticked);
    static QString NothingTickedMessage() {
        return QStringLiteral("Please select an entry or Cancel");
    }

private:
    struct Entry {
        QString Text;
        qint32 ItemData = 0;
        bool Ticked = false;
    };

    Settings& m_settings;
    platform::Ui& m_ui;
    std::vector<Entry> m_entries;
    bool m_newPage = false;
};

}  // namespace qm
