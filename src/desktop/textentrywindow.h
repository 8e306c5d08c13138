#pragma once

#include "statements/textentrydialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TextEntry;
}

namespace qm::desktop {

// The bottom-text window over TextEntryDialog. Enter presses OK, Escape cancels.
class TextEntryWindow final : public QDialog {
    Q_OBJECT

public:
    explicit TextEntryWindow(TextEntryDialog& model, QWidget* parent = nullptr);
    ~TextEntryWindow() override;

    void reject() override;

private:
    TextEntryDialog& m_model;
    std::unique_ptr<Ui::TextEntry> m_ui;
};

}  // namespace qm::desktop
