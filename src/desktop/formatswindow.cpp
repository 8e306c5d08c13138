/*
 * Shows FormatsDialog's formats in a combo box starting at its selected index and passes each
 * change to select(); Reset and Sample call the model directly. OK calls ok() and then always
 * accepts; rejection calls cancel() first.
 */
#include "desktop/formatswindow.h"

#include "ui_formatswindow.h"

namespace qm::desktop {

FormatsWindow::FormatsWindow(FormatsDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::Formats>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    m_ui->CmbFormats->addItems(m_model.items());
    m_ui->CmbFormats->setCurrentIndex(m_model.selectedIndex());

    // Connected after the initial index is set, so filling the box does not call select().
    connect(m_ui->CmbFormats, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_model.select(index); });
    connect(m_ui->CmdReset, &QPushButton::clicked, this, [this] { m_model.reset(); });
    connect(m_ui->CmdSample, &QPushButton::clicked, this, [this] { m_model.sampleFormat(); });
    connect(m_ui->CmdOK, &QPushButton::clicked, this, [this] {
        m_model.ok();
        accept();
    });
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &FormatsWindow::reject);
}

FormatsWindow::~FormatsWindow() = default;

void FormatsWindow::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
