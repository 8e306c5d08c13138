/*
 * Backs the bottom-text dialog. The constructor loads the text and the alignment from the
 * settings. ok() writes both back and marks the dialog accepted, and cancel() only clears that
 * mark. applyAnswer turns one scripted answer into these calls.
 */
#include "statements/textentrydialog.h"

namespace qm {

TextEntryDialog::TextEntryDialog(Settings& settings)
    : m_settings(settings),
      m_text(settings.BottomText),
      m_centre(settings.BottomTextJustify == QLatin1String("Centre")) {}

void TextEntryDialog::ok() {
    m_settings.BottomText = m_text;
    m_settings.BottomTextJustify = m_centre ? QStringLiteral("Centre") : QStringLiteral("Left");
    m_accepted = true;
}

void TextEntryDialog::cancel() {
    m_accepted = false;
}

platform::DialogOutcome TextEntryDialog::applyAnswer(const QString& answer, QString*) {
    if (answer.trimmed() == QLatin1String("Cancel")) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    if (answer.trimmed() != QLatin1String("OK")) {
        QString text = answer;
        // "Centre; Thank you" sets centre and keeps "Thank you". An answer with neither prefix,
        // such as "Right; x", is taken whole as the text, and the alignment stays as it was.
        for (const QLatin1String justify : {QLatin1String("Left"), QLatin1String("Centre")}) {
            const QString prefix = justify + QLatin1Char(';');
            if (text.startsWith(prefix)) {
                m_centre = justify == QLatin1String("Centre");
                text = text.mid(prefix.size()).trimmed();
                break;
            }
        }
        m_text = text;
    }
    ok();
    return platform::DialogOutcome::Accepted;
}

}  // namespace qm
