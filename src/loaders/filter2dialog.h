#pragma once

#include "platform/ui.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace qm {

// The group dialog "Filter2" ("Group Selection"): one drop-down list of group names
// (`CmdGroups`) that the run fills, each name with its item data (its position in the run's
// group list). OK takes the name shown as SelectedGroup.
//
// Scripted answer: "<group>" chooses that entry (exactly as listed in items) and presses OK;
// "OK" presses OK on the entry shown; "Cancel".
class Filter2Dialog : public platform::DialogModel {
public:
    Filter2Dialog() = default;

    QString windowName() const override { return QStringLiteral("Filter2"); }
    QString title() const override { return QStringLiteral("Group Selection"); }
    QStringList items() const override;
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    // Filling by the caller: empties the list, then adds the names in the order to show.
    void clearGroups();
    void addGroup(const QString& name, qint32 itemData);

    // Opens the dialog through the user interface (the first entry shown) and returns OK.
    bool run(platform::Ui& ui);

    int groupCount() const { return int(m_groups.size()); }
    // The entry shown in the drop-down list; -1 when the list is empty.
    int selectedIndex() const { return m_selected; }
    void select(int index);

    // "&OK". Returns whether the dialog closes.
    virtual bool ok();

    // Outputs, read by the caller after the dialog closed.
    bool OK = false;
    QString SelectedGroup;
    qint32 SelectedItemData = 0;

protected:
    // The name shown in the drop-down list ("" when the list is empty).
    QString shownText() const;
    // Finds a group by its exact name; -1 when it is not listed.
    int indexOf(const QString& name) const;
    QString notListed(const QString& name) const;
    void takeGroup();

    struct Group {
        QString Name;
        qint32 ItemData = 0;
    };
    std::vector<Group> m_groups;
    int m_selected = -1;
};

}  // namespace qm
