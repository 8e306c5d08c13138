/*
 * Lists Filter2Dialog's items in a combo box starting at its selected index and forwards each new
 * index to select(). OK closes the window accepted only when ok() returns true; Cancel, Escape and
 * the close button all go through reject(), which calls cancel() first.
 */
#include "desktop/filter2window.h"

#include "ui_filter2window.h"

namespace qm::desktop {

Filter2Window::Filter2Window(Filter2Dialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::Filter2>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    m_ui->CmdGroups->addItems(m_model.items());
    m_ui->CmdGroups->setCurrentIndex(m_model.selectedIndex());

    // Connected after the initial index is set, so filling the box does not call select().
    connect(m_ui->CmdGroups, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_model.select(index); });
    connect(m_ui->CmdOK, &QPushButton::clicked, this, &Filter2Window::pressOk);
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &Filter2Window::reject);
}

Filter2Window::~Filter2Window() = default;

void Filter2Window::pressOk() {
    if (m_model.ok())
        accept();
}

void Filter2Window::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
