#pragma once

#include "platform/outputregister.h"
#include "platform/ui.h"

#include <QString>
#include <functional>
#include <vector>

namespace qm {

struct ShellState;

// The "History" window's logic: the register's entries, newest first, narrowed by group and
// period, with each file's state now (its SHA-256 against the one recorded) and the e-mail
// outcome. Opening an entry opens its file with the program associated with it.
class HistoryDialog final : public platform::DialogModel {
public:
    HistoryDialog(ShellState& state, platform::Ui& ui);

    QString windowName() const override { return QStringLiteral("History"); }
    QString title() const override { return QStringLiteral("History"); }
    // "OK" or "Close" closes the window; "Cancel" too.
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override {}

    // Reads the register again. False (the user is told why) when there is none or it cannot
    // be read.
    bool load();

    // Only entries whose group, and whose period (either date), contain these texts (any
    // letter case); empty texts keep every entry.
    void setFilter(const QString& group, const QString& period);
    // The entries shown, newest first.
    const std::vector<platform::RegisterRecord>& rows() const { return m_rows; }

    // "matches", "changed" (its SHA-256 no longer matches), "missing", or empty when the entry
    // holds no file.
    static QString FileState(const platform::RegisterRecord& entry);
    // The outcome as shown: "sent to <address>", "failed: <reply>", "written", "printed".
    static QString OutcomeText(const platform::RegisterRecord& entry);

    // Opens the file of the shown entry at `row` with its program; a file that is no longer
    // there is reported instead.
    void openFile(int row);

    // The Help button (and F1): the window's page of the guide, through what the program
    // sets here; nothing happens without it.
    void setHelpHandler(std::function<void()> handler) { m_help = std::move(handler); }
    void help() const {
        if (m_help)
            m_help();
    }

private:
    void applyFilter();

    ShellState& m_state;
    platform::Ui& m_ui;
    std::vector<platform::RegisterRecord> m_all;
    std::vector<platform::RegisterRecord> m_rows;
    QString m_group;
    QString m_period;
    std::function<void()> m_help;
};

}  // namespace qm
