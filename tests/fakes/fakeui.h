/*
 * Stands in for the program's user interface in tests. Each request to show a message, input box,
 * file chooser or dialog appends a Shown record to `shown`, then takes its answer from the front
 * of the matching queue, which the test fills beforehand in the order the windows will appear.
 * Written files, opened files, mails and notes are only recorded as strings, for the test to
 * inspect afterwards along with `shown` and messages().
 */
#pragma once

#include "platform/ui.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace qm::testing {

// Records every window the code under test shows and answers from queues the test fills.
// With nothing queued, a message gets its first button (OK, Yes, Retry, Abort), a chooser or
// input box is cancelled and a dialog is cancelled.
class FakeUi : public platform::Ui {
public:
    // One window as the code under test asked for it; only the request field matching `kind` is
    // filled, the others stay default-constructed, and a dialog keeps just its window name.
    struct Shown {
        QString kind;  // "message", "input", "save", "open", "dialog"
        platform::MessageRequest message;
        platform::FileRequest file;
        platform::InputRequest input;
        QString dialogName;
    };

    std::vector<Shown> shown;
    std::deque<platform::Button> buttons;
    // A queued std::nullopt stands for the user cancelling; it is used up like any other entry, so
    // the next entry answers the next box.
    std::deque<std::optional<QString>> inputs;
    // Save and open choosers share this one queue, so entries are taken in the order the choosers
    // appear, whatever their kind.
    std::deque<std::optional<QString>> files;
    // Each entry answers one dialog: given the model, returns whether it closed accepted.
    std::deque<std::function<bool(platform::DialogModel&)>> dialogs;
    // Written entries read "kind path" and mail entries "to|subject|attachment", as fileWritten
    // and mailHandedOver build them.
    QStringList written, opened, mails, notes;

    platform::Button showMessage(const platform::MessageRequest& request) override
    {
        Shown s;
        s.kind = QStringLiteral("message");
        s.message = request;
        shown.push_back(s);
        if (!buttons.empty()) {
            const auto b = buttons.front();
            buttons.pop_front();
            return b;
        }
        switch (request.buttons) {
        case platform::Buttons::YesNo:
        case platform::Buttons::YesNoCancel: return platform::Button::Yes;
        case platform::Buttons::RetryCancel: return platform::Button::Retry;
        case platform::Buttons::AbortRetryIgnore: return platform::Button::Abort;
        default: return platform::Button::Ok;
        }
    }

    std::optional<QString> askInput(const platform::InputRequest& request) override
    {
        Shown s;
        s.kind = QStringLiteral("input");
        s.input = request;
        shown.push_back(s);
        return pop(inputs);
    }

    std::optional<QString> chooseSaveFile(const platform::FileRequest& request) override
    {
        return file(QStringLiteral("save"), request);
    }

    std::optional<QString> chooseOpenFile(const platform::FileRequest& request) override
    {
        return file(QStringLiteral("open"), request);
    }

    bool showDialog(platform::DialogModel& dialog) override
    {
        Shown s;
        s.kind = QStringLiteral("dialog");
        s.dialogName = dialog.windowName();
        shown.push_back(s);
        // With no answer queued the model is told to cancel before false is returned, so it is
        // left cancelled rather than untouched.
        if (dialogs.empty()) {
            dialog.cancel();
            return false;
        }
        auto answer = dialogs.front();
        dialogs.pop_front();
        return answer(dialog);
    }

    void fileWritten(const QString& kind, const QString& path) override
    {
        written << kind + QLatin1Char(' ') + path;
    }
    void openWithAssociatedProgram(const QString& path) override { opened << path; }
    void mailHandedOver(const QString& to, const QString& subject, const QString& attachment) override
    {
        mails << to + QLatin1Char('|') + subject + QLatin1Char('|') + attachment;
    }

    void note(const QString& text) override { notes << text; }

    // The messages shown so far, in order.
    std::vector<platform::MessageRequest> messages() const
    {
        std::vector<platform::MessageRequest> result;
        for (const auto& s : shown)
            if (s.kind == QStringLiteral("message")) result.push_back(s.message);
        return result;
    }

private:
    // Takes the front entry of an answer queue, or nothing when it is empty; the input and file
    // queues both go through it.
    template <typename T>
    static std::optional<QString> pop(std::deque<T>& queue)
    {
        if (queue.empty()) return std::nullopt;
        auto v = queue.front();
        queue.pop_front();
        return v;
    }

    std::optional<QString> file(const QString& kind, const platform::FileRequest& request)
    {
        Shown s;
        s.kind = kind;
        s.file = request;
        shown.push_back(s);
        return pop(files);
    }
};

}  // namespace qm::testing
