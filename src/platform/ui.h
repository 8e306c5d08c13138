#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qm::platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Button { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
enum class Icon { None, Information, Exclamation, Critical, Question };

// What a box gets when nobody answers it: Cancel where it has one, else its only button (OK),
// else the declining one (No, Abort).
inline Button DecliningButton(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Button::Ok;
        case Buttons::YesNo:
            return Button::No;
        case Buttons::AbortRetryIgnore:
            return Button::Abort;
        default:
            return Button::Cancel;
    }
}

struct MessageRequest {
    QString text;   // exactly as shown; CR LF kept
    QString title;  // empty: the program's name is shown
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int helpContext = 0;  // not 0: a Help button opens this page of the guide
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

// A save or open file chooser. The filter uses the program's own form,
// "Excel files (*.XLSX)|*.XLSX|All files (*.*)|*.*": description and pattern alternate.
struct FileRequest {
    QString title;
    QString filter;
    QString initialFolder;     // empty: the chooser's own choice
    QString initialFile;       // path or name shown in the file box
    QString defaultExtension;  // with the dot, e.g. ".XLSX"
    bool confirmOverwrite = false;
};

// What a scripted answer or a window did to a modal dialog.
enum class DialogOutcome {
    Accepted,  // closed with OK (or the dialog's own accepting button)
    Rejected,  // closed with Cancel
    StillOpen  // the answer was applied but the dialog refused to close (it said why)
};

// The logic of one named modal dialog, with no window attached. A window in desktop/ or
// the scripted answerer presents it; the dialog reads and stores program state itself.
class DialogModel {
public:
    virtual ~DialogModel() = default;

    // The dialog's fixed window name ("DateRange", "Filter2", ...), used in answers files.
    virtual QString windowName() const = 0;
    virtual QString title() const = 0;
    // Entries the dialog offers the user (list and combo contents), in order, for transcripts.
    virtual QStringList items() const { return {}; }

    // Applies a scripted answer (the text after "<window name>: ") as a user filling in the
    // window and pressing its button would. On an answer the grammar does not allow, sets
    // *error and returns Rejected without changing program state.
    virtual DialogOutcome applyAnswer(const QString& answer, QString* error) = 0;

    // The user closed the window without accepting it.
    virtual void cancel() = 0;
};

// Everything the program shows to or asks of the user goes through here, so that the same
// code runs with windows, from an answers file, and under test.
class Ui {
public:
    virtual ~Ui() = default;

    virtual Button showMessage(const MessageRequest& request) = 0;
    // Nothing when the user cancels.
    virtual std::optional<QString> askInput(const InputRequest& request) = 0;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<QString> chooseSaveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseOpenFile(const FileRequest& request) = 0;
    // Shows a named modal dialog until it closes; true when it closed accepted.
    virtual bool showDialog(DialogModel& dialog) = 0;

    // Notices that leave no window behind: a file the program wrote, a file it opens with
    // the program associated with it, an e-mail it handed to the mail transport.
    virtual void fileWritten(const QString& kind, const QString& path) = 0;
    virtual void openWithAssociatedProgram(const QString& path) = 0;
    virtual void mailHandedOver(const QString& to, const QString& subject,
                                const QString& attachment) = 0;

    // A remark about the run that needs no window (how the company file was read, say): kept
    // in the transcript of a scripted run, not shown.
    virtual void note(const QString& text) { Q_UNUSED(text); }

    // True when the windows can no longer be answered as intended (a scripted run met a window
    // its answers file did not expect): a run should finish as soon as it can. Windows never
    // ask for this.
    virtual bool stopRequested() const { return false; }

    // Convenience for the common one-button message.
    Button message(const QString& text, const QString& title = {}, Icon icon = Icon::None,
                   Buttons buttons = Buttons::Ok) {
        return showMessage(MessageRequest{text, title, buttons, icon});
    }
};

}  // namespace qm::platform
