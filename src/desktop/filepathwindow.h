#pragma once

#include "statements/filepathdialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class FilePath;
}

namespace qm::desktop {

// The file details window over FilePathDialog. Enter presses OK; Escape closes the window
// without storing the fields.
class FilePathWindow final : public QDialog {
    Q_OBJECT

public:
    explicit FilePathWindow(FilePathDialog& model, QWidget* parent = nullptr);
    ~FilePathWindow() override;

    void reject() override;

private:
    void showFields();

    FilePathDialog& m_model;
    std::unique_ptr<Ui::FilePath> m_ui;
};

}  // namespace qm::desktop
