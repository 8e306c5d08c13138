/*
 * Backs the History window. load() copies every record of the run's output register into m_all,
 * and applyFilter() copies those matching the group and period texts into m_rows, which is what
 * rows() and openFile index. Every load or setFilter call rebuilds m_rows from m_all, so the two
 * may be called in either order. The static helpers turn one record into the file-state and
 * outcome texts shown beside it.
 */
#include "commands/historydialog.h"

#include "shell/outputrecords.h"
#include "shell/shellstate.h"

#include <QFileInfo>

namespace qm {

HistoryDialog::HistoryDialog(ShellState& state, platform::Ui& ui) : m_state(state), m_ui(ui) {}

bool HistoryDialog::load() {
    // Both lists are emptied first, so a failed load leaves no rows from an earlier load on show.
    m_all.clear();
    m_rows.clear();
    platform::OutputRegister* reg = m_state.Recording.Register;
    if (!reg) {
        m_ui.message(QStringLiteral("There is no register of documents in this program run."),
                     title(), platform::Icon::Exclamation);
        return false;
    }
    QString error;
    auto entries = reg->entries(QDate(), &error);
    if (!entries) {
        m_ui.message(QStringLiteral("The register of documents cannot be read - ") + error, title(),
                     platform::Icon::Exclamation);
        return false;
    }
    m_all = std::move(*entries);
    applyFilter();
    return true;
}

void HistoryDialog::setFilter(const QString& group, const QString& period) {
    m_group = group.trimmed();
    m_period = period.trimmed();
    applyFilter();
}

void HistoryDialog::applyFilter() {
    m_rows.clear();
    for (const platform::RegisterRecord& e : m_all) {
        // Each filter is a case-insensitive substring test, and the period matches when either end
        // contains it. For example, period text "03" keeps a record whose PeriodTo contains "03"
        // even when its PeriodFrom does not.
        if (!m_group.isEmpty() && !e.Group.contains(m_group, Qt::CaseInsensitive))
            continue;
        if (!m_period.isEmpty() && !e.PeriodFrom.contains(m_period, Qt::CaseInsensitive) &&
            !e.PeriodTo.contains(m_period, Qt::CaseInsensitive))
            continue;
        m_rows.push_back(e);
    }
}

QString HistoryDialog::FileState(const platform::RegisterRecord& entry) {
    // A record with no recorded hash has no file to check, so its state is empty rather than
    // "missing".
    if (entry.Sha256.isEmpty())
        return QString();
    if (!QFileInfo::exists(entry.Path))
        return QStringLiteral("missing");
    return FileSha256(entry.Path) == entry.Sha256 ? QStringLiteral("matches")
                                                  : QStringLiteral("changed");
}

QString HistoryDialog::OutcomeText(const platform::RegisterRecord& entry) {
    if (entry.Outcome == QLatin1String("sent"))
        return QStringLiteral("sent to ") + entry.Recipients;
    if (entry.Outcome == QLatin1String("failed"))
        return QStringLiteral("failed to ") + entry.Recipients + QStringLiteral(": ") + entry.Reply;
    return entry.Outcome;
}

void HistoryDialog::openFile(int row) {
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const platform::RegisterRecord& e = m_rows[size_t(row)];
    // A printed record has no file to open; a row outside m_rows is ignored the same way above.
    if (e.Kind == QLatin1String("PRINT"))
        return;
    if (!QFileInfo::exists(e.Path)) {
        m_ui.message(QStringLiteral("The file is no longer there:\r\n") + e.Path, title(),
                     platform::Icon::Exclamation);
        return;
    }
    m_ui.openWithAssociatedProgram(e.Path);
}

platform::DialogOutcome HistoryDialog::applyAnswer(const QString& answer, QString* error) {
    const QString text = answer.trimmed();
    if (text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0)
        return platform::DialogOutcome::Rejected;
    if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0)
        return platform::DialogOutcome::Accepted;
    if (error)
        *error = QStringLiteral("the History window takes OK or Close");
    return platform::DialogOutcome::Rejected;
}

}  // namespace qm
