#include "desktop/mainwindow.h"

#include "commands/maincommands.h"
#include "shell/help.h"
#include "shell/version.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QThread>

namespace qm::desktop {

MainWindow::MainWindow(MainCommands& commands, QWidget* parent)
    : QMainWindow(parent), m_commands(commands), m_ui(std::make_unique<::Ui::MainF>()) {
    m_ui->setupUi(this);
    m_ui->CmdStatements->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_ui->CmdInvoices->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_ui->sbStatusBar->addWidget(new QLabel(MainCommands::StatusText(), this));
    m_connectionLabel = new QLabel(this);
    m_connectionLabel->setObjectName(QStringLiteral("LblConnection"));
    m_connectionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_ui->sbStatusBar->addWidget(m_connectionLabel, 1);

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
    connect(m_ui->CmdConnect, &QPushButton::clicked, this, [this] {
        m_commands.companyFileConnection();
        refresh();
    });
    connect(m_ui->MnuPrefs, &QAction::triggered, this, [this] { m_commands.preferences(); });
    connect(m_ui->MnuMail, &QAction::triggered, this, [this] { m_commands.mailSettings(); });
    connect(m_ui->MnuContents, &QAction::triggered, this, &MainWindow::showHelp);
    connect(m_ui->MnuAbout, &QAction::triggered, this, &MainWindow::showAbout);
    // F1 opens the page of what the user is doing, also from the dialogs of a run, which are
    // modal: a key press in any window of the program passes here first.
    qApp->installEventFilter(this);
    refresh();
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
    showCompanyName();
    const QString hint = m_commands.connectHint();
    m_ui->LblConnect->setText(hint);
    m_ui->FrameConnect->setVisible(!hint.isEmpty());
    m_connectionLabel->setToolTip(m_commands.connectionText());
    if (m_commands.endRequested())
        QApplication::exit(0);
}

void MainWindow::showCompanyName() {
    // A name too long for the window is cut short with "…"; the whole name is its tooltip.
    const QString name = m_commands.labelText();
    QLabel& label = *m_ui->Label5;
    const int room = label.contentsRect().width();
    const QString shown =
        room > 0 ? label.fontMetrics().elidedText(name, Qt::ElideRight, room) : name;
    label.setText(shown);
    label.setToolTip(shown == name ? QString() : name);

    // The company file's path is shortened in its middle; the tooltip holds it whole.
    const QString connection = m_commands.connectionText();
    const int space = m_ui->sbStatusBar->width() - m_connectionLabel->x() - 24;
    m_connectionLabel->setText(
        space > 40 && m_connectionLabel->x() > 0
            ? m_connectionLabel->fontMetrics().elidedText(connection, Qt::ElideMiddle, space)
            : connection);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    showCompanyName();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            contextHelp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::contextHelp() {
    // The dialog in front has its own page; a message box or the main window the page of the
    // command going on.
    const QWidget* front = QApplication::activeModalWidget();
    const int context = front ? HelpContextOfWindow(front->objectName()) : 0;
    if (context != 0)
        m_commands.showHelp(context);
    else
        m_commands.contextHelp();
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
    if (!m_exited && !m_commands.closeRequested()) {
        event->ignore();
        return;
    }
    if (onClose)
        onClose(geometry(), isMinimized());
    event->accept();
    // Ends the program's event loop; with none running (a test) there is nothing to end, and
    // asking would make the next dialog's loop return at once.
    if (QThread::currentThread()->loopLevel() > 0)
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
