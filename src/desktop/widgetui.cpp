/*
 * Provides the platform user interface with Qt message boxes, input boxes, file choosers and a
 * registry that maps dialog window names to windows. Windows register once at start-up through
 * registerWindow, and showDialog later looks up the model's windowName and runs the window it
 * finds, so registration must come before the first dialog. Every box is parented to m_parent, a
 * QPointer that turns null if that window is destroyed; boxes then open without a parent.
 */
#include "desktop/widgetui.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace qm::desktop {

namespace {

// A function-local static exists before the first registration call, whatever order static
// initialisers run in.
QMap<QString, DialogWindow>& windows()
{
    static QMap<QString, DialogWindow> registry;
    return registry;
}

QString titleOrName(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Quillmere") : title;
}

}  // namespace

void CentreOnScreen(QWidget& window, QWidget* parent)
{
    // Without a parent, the primary screen is used. availableGeometry leaves out taskbars: on an
    // area of 1920x1040 at 0,0, a 400x300 window goes to 760,370.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    window.adjustSize();
    const QRect area = screen->availableGeometry();
    window.move(area.left() + (area.width() - window.width()) / 2,
                area.top() + (area.height() - window.height()) / 2);
}

void WidgetUi::registerWindow(const QString& windowName, DialogWindow window)
{
    windows().insert(windowName, std::move(window));
}

platform::Button WidgetUi::showMessage(const platform::MessageRequest& request)
{
    using platform::Button;
    using platform::Buttons;
    QMessageBox box(m_parent);
    box.setWindowTitle(titleOrName(request.title));
    // CRLF is replaced first and a lone CR second, so "a\r\nb" gets one line break, not two.
    box.setText(QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    .replace(u'\r', u'\n'));
    switch (request.icon) {
    case platform::Icon::Information: box.setIcon(QMessageBox::Information); break;
    case platform::Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case platform::Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case platform::Icon::Question: box.setIcon(QMessageBox::Question); break;
    case platform::Icon::None: break;
    }
    // Maps each added button to the program's answer. The Help button is deliberately left out.
    QMap<QAbstractButton*, Button> answers;
    auto add = [&](QMessageBox::StandardButton standard, Button answer) {
        answers.insert(static_cast<QAbstractButton*>(box.addButton(standard)), answer);
    };
    switch (request.buttons) {
    case Buttons::Ok: add(QMessageBox::Ok, Button::Ok); break;
    case Buttons::OkCancel:
        add(QMessageBox::Ok, Button::Ok);
        add(QMessageBox::Cancel, Button::Cancel);
        break;
    case Buttons::YesNo:
        add(QMessageBox::Yes, Button::Yes);
        add(QMessageBox::No, Button::No);
        break;
    case Buttons::YesNoCancel:
        add(QMessageBox::Yes, Button::Yes);
        add(QMessageBox::No, Button::No);
        add(QMessageBox::Cancel, Button::Cancel);
        break;
    case Buttons::RetryCancel:
        add(QMessageBox::Retry, Button::Retry);
        add(QMessageBox::Cancel, Button::Cancel);
        break;
    case Buttons::AbortRetryIgnore:
        add(QMessageBox::Abort, Button::Abort);
        add(QMessageBox::Retry, Button::Retry);
        add(QMessageBox::Ignore, Button::Ignore);
        break;
    }
    QAbstractButton* help = nullptr;
    // Help is offered only when the request names a non-zero context and a handler is set.
    if (request.helpContext != 0 && m_help) help = box.addButton(QMessageBox::Help);
    box.exec();
    // Each time exec ends on Help, the guide page opens and the same box is shown again, until
    // another button or Escape ends it.
    while (help && box.clickedButton() == help) {
        m_help(request.helpContext);
        box.exec();
    }
    const auto it = answers.constFind(box.clickedButton());
    if (it != answers.cend()) return *it;
    // Closed with Escape or the close box: the cancelling answer where there is one.
    switch (request.buttons) {
    case Buttons::Ok: return Button::Ok;
    case Buttons::YesNo: return Button::No;
    case Buttons::AbortRetryIgnore: return Button::Abort;
    default: return Button::Cancel;
    }
}

std::optional<QString> WidgetUi::askInput(const platform::InputRequest& request)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, titleOrName(request.title), request.prompt,
                                               QLineEdit::Normal, request.defaultText, &ok);
    // Cancel gives nullopt. OK on an empty field gives an empty string, which callers can tell
    // apart from a cancel.
    if (!ok) return std::nullopt;
    return text;
}

// "Excel files (*.XLSX)|*.XLSX|All files (*.*)|*.*" becomes "Excel files (*.XLSX *.xlsx);;All
// files (*)". The description is cut at its parenthesis, a lower-case copy is added for each
// pattern that has capitals, and *.* becomes *.
QString WidgetUi::qtFilter(const QString& programFilter)
{
    const QStringList parts = programFilter.split(u'|');
    QStringList filters;
    // Parts are taken in description and pattern pairs. A trailing description with no pattern is
    // dropped, and an empty filter yields an empty string.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int paren = description.indexOf(u'(');
        if (paren >= 0) description = description.left(paren);
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (pattern == QStringLiteral("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << pattern;
            if (pattern.toLower() != pattern) patterns << pattern.toLower();
        }
        filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.join(u' '));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> WidgetUi::chooseSaveFile(const platform::FileRequest& request)
{
    QFileDialog dialog(m_parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(qtFilter(request.filter));
    if (!request.initialFolder.isEmpty()) dialog.setDirectory(request.initialFolder);
    if (!request.initialFile.isEmpty()) dialog.selectFile(request.initialFile);
    if (!request.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(request.defaultExtension.mid(request.defaultExtension.startsWith(u'.') ? 1 : 0));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // Returns the first selected path, or nullopt when the chooser is cancelled or returns
    // nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> WidgetUi::chooseOpenFile(const platform::FileRequest& request)
{
    QFileDialog dialog(m_parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qtFilter(request.filter));
    if (!request.initialFolder.isEmpty()) dialog.setDirectory(request.initialFolder);
    if (!request.initialFile.isEmpty()) dialog.selectFile(request.initialFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool WidgetUi::showDialog(platform::DialogModel& dialog)
{
    const auto it = windows().constFind(dialog.windowName());
    if (it == windows().cend()) {
        // Every dialog the program opens has a window; reaching this is a program fault.
        QMessageBox::critical(m_parent, QStringLiteral("Quillmere"),
                              QStringLiteral("The window \"%1\" is missing from this build.")
                                  .arg(dialog.windowName()));
        // The model is cancelled so it ends in the same state as a user cancel.
        dialog.cancel();
        return false;
    }
    return (*it)(dialog, m_parent);
}

// Nothing is shown when a file is written. mailHandedOver below likewise does nothing.
void WidgetUi::fileWritten(const QString&, const QString&) {}

void WidgetUi::openWithAssociatedProgram(const QString& path)
{
    // A relative path is resolved against the current directory, because the desktop handler needs
    // a full file URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void WidgetUi::mailHandedOver(const QString&, const QString&, const QString&) {}

}  // namespace qm::desktop
