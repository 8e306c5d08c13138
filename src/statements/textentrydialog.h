#pragma once

#include "platform/ui.h"
#include "shell/settings.h"

namespace qm {

// The bottom-text dialog "TextEntry": edits `BottomText` and `BottomTextJustify`, which OK
// stores and Cancel leaves.
class TextEntryDialog final : public platform::DialogModel {
public:
    explicit TextEntryDialog(Settings& settings);

    QString windowName() const override { return QStringLiteral("TextEntry"); }
    QString title() const override { return QStringLiteral("Text Entry"); }
    // "<text>" types the text and presses OK, the alignment staying as shown; "Left; <text>" or
    // "Centre; <text>" chooses the alignment too; "OK" presses OK; "Cancel" cancels.
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // True for "Centre", false for "Left".
    bool centre() const { return m_centre; }
    void setCentre(bool centre) { m_centre = centre; }

    // "&OK": stores the text and the alignment.
    void ok();
    bool accepted() const { return m_accepted; }

private:
    Settings& m_settings;
    QString m_text;
    bool m_centre = true;
    bool m_accepted = false;
};

}  // namespace qm
