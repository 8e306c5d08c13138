/*
 * Shows FilePathDialog's folder and file name in two fields and passes each user edit straight to
 * the model. ChgFile lets the model change both, then redisplays them; OK calls ok() and accepts;
 * Escape or closing goes through reject(), which calls cancel() first.
 */
#include "desktop/filepathwindow.h"

#include "ui_filepathwindow.h"

namespace qm::desktop {

FilePathWindow::FilePathWindow(FilePathDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::FilePath>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    showFields();

    // textEdited fires only for typing, not for setText in showFields, so a redisplay never writes
    // back into the model.
    connect(m_ui->TxtPath, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setFolder(text); });
    connect(m_ui->TxtRptFile, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setFileName(text); });
    connect(m_ui->ChgFile, &QPushButton::clicked, this, [this] {
        m_model.change();
        showFields();
    });
    connect(m_ui->CmdExit, &QPushButton::clicked, this, [this] {
        m_model.ok();
        accept();
    });
}

FilePathWindow::~FilePathWindow() = default;

void FilePathWindow::showFields() {
    m_ui->TxtPath->setText(m_model.folder());
    m_ui->TxtRptFile->setText(m_model.fileName());
}

void FilePathWindow::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
