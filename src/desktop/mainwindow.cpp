#include "desktop/mainwindow.h"

#include "commands/maincommands.h"
#include "shell/version.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

namespace qm::desktop {

MainWindow::MainWindow(MainCommands& commands, QWidget* parent)
    : QMainWindow(parent), m_commands(commands), m_ui(std::make_unique<::Ui::MainF>()) {
    m_ui->setupUi(this);
    m_ui->CmdStatements->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_ui->CmdInvoices->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_ui->sbStatusBar->addWidget(new QLabel(MainCommands::StatusText(), this));

    connect(m_ui->CmdStatements, &QPushButton::clicked, this, [this] {
        m_commands.statements();
        refresh();
    });
    connect(m_ui->CmdInvoices, &QPushButton::clicked, this, [this] {
        m_commands.invoices();
        refresh();
    });
    connect(m_ui->CmdExit, &QPushButton::clicked, this, &MainWindow::exitProgram);
    connect(m_ui->MnuExit, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(m_ui->MnuHistory, &QAction::triggered, this, [this] { m_commands.history(); });
    connect(m_ui->MnuCompany, &QAction::triggered, this, [this] {
        m_commands.companyInformation();
        refresh();
    });
    connect(m_ui->MnuFormat, &QAction::triggered, this, [this] { m_commands.formatSelection(); });
    connect(m_ui->MnuData, &QAction::triggered, this, [this] {
        m_commands.companyFileConnection();
        refresh();
    });
    connect(m_ui->MnuPrefs, &QAction::triggered, this, [this] { m_commands.preferences(); });
    connect(m_ui->MnuMail, &QAction::triggered, this, [this] { m_commands.mailSettings(); });
    connect(m_ui->MnuContents, &QAction::triggered, this, &MainWindow::showHelp);
    // F1 opens the page of what the user is doing, also from the dialogs of a run.
    auto* contextHelp = new QShortcut(QKeySequence::HelpContents, this);
    contextHelp->setContext(Qt::ApplicationShortcut);
    connect(contextHelp, &QShortcut::activated, this, [this] { m_commands.contextHelp(); });
    connect(m_ui->MnuAbout, &QAction::triggered, this, &MainWindow::showAbout);
}

MainWindow::~MainWindow() = default;

void MainWindow::showAndLoad() {
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    show();
    m_commands.load();
    refresh();
    if (m_commands.endRequested())
        QApplication::exit(0);
}

void MainWindow::refresh() {
    m_ui->Label5->setText(m_commands.labelText());
    if (m_commands.endRequested())
        QApplication::exit(0);
}

void MainWindow::exitProgram() {
    QString error;
    if (!m_commands.exit(&error))
        QMessageBox::warning(this, QStringLiteral("Quillmere"),
                             QStringLiteral("The settings could not be saved.\n\n%1").arg(error));
    m_exited = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (onClose)
        onClose(geometry(), isMinimized());
    event->accept();
    QApplication::exit(0);
}

void MainWindow::showHelp() {
    m_commands.helpContents();
}

void MainWindow::showAbout() {
    QMessageBox::about(this, QStringLiteral("About Quillmere"),
                       QStringLiteral("<b>Quillmere</b><br>Version %1<br><br>Statements and "
                                      "electronic invoices from your accounting company file.")
                           .arg(ProgramVersion()));
}

}  // namespace qm::desktop
