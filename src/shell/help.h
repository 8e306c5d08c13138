#pragma once

#include <QString>
#include <span>

namespace qm {

struct ShellState;
namespace platform {
class HelpViewer;
class Ui;
}  // namespace platform

// The pages of the user guide that the program opens by help context. The guide is a folder
// of HTML pages named "help" in the application folder (the build copies it next to the
// executable); the other pages of the guide are reached through the links of these pages.
struct HelpTopic {
    int context;
    const char* page;  // file name inside the help folder
};

constexpr int kHelpContents = 20;
constexpr int kHelpGettingStarted = 10;
constexpr int kHelpConnection = 6020;
constexpr int kHelpHistory = 400;

// Every help context the program uses, with its page.
std::span<const HelpTopic> HelpTopics();
// The help context of a named dialog window ("DateRange", "Preferences", ...), 0 for a window
// without a page of its own.
int HelpContextOfWindow(const QString& windowName);
// The page of a context; the contents page for a context the guide does not know.
QString HelpPageName(int context);
// The help folder of the program: the application folder followed by "/help".
QString HelpFolder(const ShellState& state);
// The full path of the page of `context` inside `folder`.
QString HelpPagePath(const QString& folder, int context);
// True when `folder` holds the guide (its contents page is there).
bool HelpInstalled(const QString& folder);

// Opens the page of a help context for the user. When the guide is not installed (or there is
// no viewer), tells the user "Unable to display Help Contents. There is no Help associated with
// this project." with the information icon; when the viewer fails, shows its description.
// True when the page was handed to the viewer.
bool ShowHelpTopic(platform::Ui& ui, platform::HelpViewer* viewer, const QString& folder,
                   int context);

}  // namespace qm
