/*
 * Keeps the statement format setting and the layout reset in step. The constructor turns a format
 * of 0 into 1, remembers the format at opening and selects its entry. select, applyAnswer and ok
 * store the selection, and ok resets the layout only when the format changed or that repair
 * happened, asking first unless the reset is silent. sampleFormat does nothing until a help
 * handler is set.
 */
#include "statements/formatsdialog.h"

#include "statements/layout.h"

namespace qm {

FormatsDialog::FormatsDialog(Settings& settings, platform::Ui& ui)
    : m_settings(settings), m_ui(ui) {
    if (m_settings.StatementFormat == 0) {
        m_settings.StatementFormat = 1;
        m_silentReset = true;
    }
    m_formatAtOpening = m_settings.StatementFormat;
    select(m_settings.StatementFormat - 1);
}

QStringList FormatsDialog::items() const {
    QStringList entries;
    for (int format = 1; format <= StatementFormatCount; ++format)
        entries << QStringLiteral("Invoice Statement No %1").arg(format);
    return entries;
}

void FormatsDialog::select(int index) {
    // An index outside 0..StatementFormatCount-1 clears the selection rather than being clamped.
    m_selected = (index >= 0 && index < StatementFormatCount) ? index : -1;
}

void FormatsDialog::reset() {
    if (!m_silentReset) {
        const platform::Button answer = m_ui.message(
            QStringLiteral("This will alter all layout positions \r\n"
                           "       to the original settings\r\n"
                           "\r\n"
                           "            Are you sure ?  \r\n"),
            QStringLiteral("Just Checking"), platform::Icon::None, platform::Buttons::YesNo);
        if (answer != platform::Button::Yes)
            return;
    }
    ResetLayout(m_settings, m_settings.StatementFormat);
}

int FormatsDialog::sampleFormatTopic() const {
    if (m_selected < 0)
        return 0;
    // The topic is read from the entry's text: "Invoice Statement No 3" matches "No 3" and gives
    // topics[2], which is 220.
    const QString entry = items().at(m_selected);
    static const int topics[] = {200, 210, 220, 230, 240};
    for (int format = 1; format <= StatementFormatCount; ++format) {
        if (entry.contains(QStringLiteral("No %1").arg(format)))
            return topics[format - 1];
    }
    return 0;
}

void FormatsDialog::sampleFormat() {
    const int topic = sampleFormatTopic();
    if (topic != 0 && m_help)
        m_help(topic);
}

void FormatsDialog::ok() {
    if (m_selected >= 0)
        m_settings.StatementFormat = m_selected + 1;
    // With nothing selected and a format still 0 at this point, the format falls back to 5.
    if (m_settings.StatementFormat == 0)
        m_settings.StatementFormat = 5;
    if (m_settings.StatementFormat != m_formatAtOpening || m_silentReset) {
        // Clearing the mark after this reset makes every later reset ask first.
        reset();
        m_silentReset = false;
    }
    m_accepted = true;
}

void FormatsDialog::cancel() {
    m_accepted = false;
}

platform::DialogOutcome FormatsDialog::applyAnswer(const QString& answer, QString* error) {
    const QString text = answer.trimmed();
    if (text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) {
        // The trimmed answer must match an entry exactly; any other text is rejected and the error
        // lists every format.
        const int index = items().indexOf(text);
        if (index < 0) {
            if (error)
                *error = QStringLiteral("\"%1\" is not one of the formats offered: %2")
                             .arg(text, items().join(QStringLiteral(", ")));
            return platform::DialogOutcome::Rejected;
        }
        select(index);
    }
    ok();
    return platform::DialogOutcome::Accepted;
}

}  // namespace qm
