/*
 * Keeps the group list behind the Filter2 dialog. The caller fills it with clearGroups and
 * addGroup, and run resets the shown entry to the first one and opens the dialog. Either the user
 * interface or a scripted answer then ends in ok, which copies the shown name and its item data
 * into the outputs, or in cancel.
 */
#include "loaders/filter2dialog.h"

#include "loaders/answersteps.h"

namespace qm {

QStringList Filter2Dialog::items() const {
    QStringList names;
    for (const Group& group : m_groups) names << group.Name;
    return names;
}

void Filter2Dialog::clearGroups() {
    m_groups.clear();
    m_selected = -1;
}

void Filter2Dialog::addGroup(const QString& name, qint32 itemData) {
    m_groups.push_back(Group{name, itemData});
    // The first group added becomes the shown entry; later additions leave the selection alone.
    if (m_selected < 0)
        m_selected = 0;
}

bool Filter2Dialog::run(platform::Ui& ui) {
    // The selection is reset on every run, so an earlier choice never carries over; it is -1 when
    // no group was added.
    m_selected = m_groups.empty() ? -1 : 0;
    // Both the dialog's result and OK must be true, and cancel clears OK.
    return ui.showDialog(*this) && OK;
}

void Filter2Dialog::select(int index) {
    // An index out of range is ignored, and the current entry stays shown.
    if (index >= 0 && index < groupCount())
        m_selected = index;
}

QString Filter2Dialog::shownText() const {
    return m_selected >= 0 ? m_groups[size_t(m_selected)].Name : QString();
}

int Filter2Dialog::indexOf(const QString& name) const {
    for (int i = 0; i < groupCount(); ++i)
        if (m_groups[size_t(i)].Name == name)
            return i;
    return -1;
}

QString Filter2Dialog::notListed(const QString& name) const {
    return QStringLiteral("\"%1\" is not one of the groups offered: %2")
        .arg(name, items().join(QStringLiteral(", ")));
}

void Filter2Dialog::takeGroup() {
    SelectedGroup = shownText();
    // With an empty list the outputs become "" and 0.
    SelectedItemData = m_selected >= 0 ? m_groups[size_t(m_selected)].ItemData : 0;
}

bool Filter2Dialog::ok() {
    takeGroup();
    OK = true;
    return true;
}

void Filter2Dialog::cancel() {
    OK = false;
}

platform::DialogOutcome Filter2Dialog::applyAnswer(const QString& answer, QString* error) {
    const QString text = answer.trimmed();
    if (IsStep(text, QStringLiteral("Cancel"))) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    // Any text other than OK or Cancel names a group. An unknown name is rejected, and `error`
    // lists the valid names.
    if (!IsStep(text, QStringLiteral("OK"))) {
        const int index = indexOf(text);
        if (index < 0) {
            if (error)
                *error = notListed(text);
            return platform::DialogOutcome::Rejected;
        }
        select(index);
    }
    // `ok` is virtual, so an override that returns false keeps the dialog open.
    return ok() ? platform::DialogOutcome::Accepted : platform::DialogOutcome::StillOpen;
}

}  // namespace qm
