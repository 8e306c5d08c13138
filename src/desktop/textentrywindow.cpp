/*
 * Edits the model's bottom text and its alignment, passing each keystroke and each option change
 * to the model straight away. OK calls ok() and always closes the window; any other close calls
 * cancel().
 */
#include "desktop/textentrywindow.h"

#include "ui_textentrywindow.h"

namespace qm::desktop {

TextEntryWindow::TextEntryWindow(TextEntryDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::TextEntry>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    // The text and option are preset before the signals are connected, so these initial values are
    // not echoed back to the model.
    m_ui->TxtBottom->setText(m_model.text());
    (m_model.centre() ? m_ui->OptCentre : m_ui->OptLeft)->setChecked(true);

    // textEdited fires only for user edits, unlike textChanged.
    connect(m_ui->TxtBottom, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setText(text); });
    // Only OptCentre is watched. Choosing OptLeft unchecks OptCentre, which then reports false.
    connect(m_ui->OptCentre, &QRadioButton::toggled, this,
            [this](bool on) { m_model.setCentre(on); });
    connect(m_ui->CmdOK, &QPushButton::clicked, this, [this] {
        m_model.ok();
        accept();
    });
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &TextEntryWindow::reject);
}

TextEntryWindow::~TextEntryWindow() = default;

void TextEntryWindow::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
