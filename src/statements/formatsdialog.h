#pragma once

#include "platform/ui.h"
#include "shell/settings.h"

#include <functional>

namespace qm {

// The statement format dialog "Formats": picks `StatementFormat` out of the five formats and
// resets the layout values to the chosen format's defaults.
//
// Opening it (constructing) turns a `StatementFormat` of 0 into 1 and marks the next reset as
// silent. Reset asks "Just Checking" unless that mark is set. OK stores the chosen format and,
// when it changed (or the mark is set), runs the reset. Saving the settings is the caller's.
class FormatsDialog final : public platform::DialogModel {
public:
    FormatsDialog(Settings& settings, platform::Ui& ui);

    QString windowName() const override { return QStringLiteral("Formats"); }
    QString title() const override { return QStringLiteral("Format Selection"); }
    // "Invoice Statement No 1" .. "Invoice Statement No 5".
    QStringList items() const override;
    // "<entry>" selects that entry and presses OK; "OK" presses OK; "Cancel" cancels.
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    // The selected entry's position, -1 for none.
    int selectedIndex() const { return m_selected; }
    void select(int index);

    // "Reset": asks unless silent, then resets the layout to the current `StatementFormat`.
    void reset();
    // "Sample Format": the help topic of the selected format (200, 210 .. 240), 0 for none.
    int sampleFormatTopic() const;
    // "Sample Format": hands the topic to the help handler, when there is one.
    void sampleFormat();
    void setHelpHandler(std::function<void(int topic)> handler) { m_help = std::move(handler); }

    // "&OK": stores the format and resets when needed; the dialog then closes.
    void ok();
    // True after OK; false after Cancel or while open.
    bool accepted() const { return m_accepted; }
    // True while the next reset runs without the question.
    bool silentReset() const { return m_silentReset; }

private:
    Settings& m_settings;
    platform::Ui& m_ui;
    std::function<void(int)> m_help;
    int m_formatAtOpening = 0;
    int m_selected = -1;
    bool m_silentReset = false;
    bool m_accepted = false;
};

}  // namespace qm
