/*
 * Maps help context numbers and dialog window names to pages of the HTML guide and opens them
 * through a platform viewer. A window name resolves to a context through kWindowTopics, and a
 * context resolves to a file name through kTopics, which is joined to the help folder.
 * ShowHelpTopic first checks that the contents page exists, then hands the context to the viewer.
 */
#include "shell/help.h"

#include "platform/helpviewer.h"
#include "platform/ui.h"
#include "shell/shellstate.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

// The first entry is the contents page that HelpPageName falls back to, so it must stay first.
constexpr HelpTopic kTopics[] = {
    {20, "index.html"},         {10, "gettingstarted.html"}, {100, "statements.html"},
    {120, "invoices.html"},     {200, "format1.html"},       {210, "format2.html"},
    {220, "format3.html"},      {230, "format4.html"},       {240, "format5.html"},
    {300, "period.html"},       {310, "selection.html"},     {320, "output.html"},
    {330, "printer.html"},      {340, "filedetails.html"},   {350, "preferences.html"},
    {360, "formats.html"},      {370, "bottomtext.html"},    {380, "company.html"},
    {390, "mailsettings.html"}, {400, "history.html"},       {6020, "connection.html"},
};

struct WindowTopic {
    const char* window;
    int context;
};

// Several windows share a context; the four filter windows all open 310.
constexpr WindowTopic kWindowTopics[] = {
    {"DateRange", 300},          {"DateRangeMth", 300},    {"Filter2", 310},
    {"FilterGroup", 310},        {"FilterTickBoxes", 310}, {"Filter3", 310},
    {"FilterReport", 320},       {"SelectPrinter", 330},   {"FilePath", 340},
    {"Preferences", 350},        {"Formats", 360},         {"TextEntry", 370},
    {"CompanyInformation", 380}, {"MailSettings", 390},    {"History", 400},
    {"DataSource", 6020},
};

}  // namespace

std::span<const HelpTopic> HelpTopics() {
    return kTopics;
}

int HelpContextOfWindow(const QString& windowName) {
    // Window names must match exactly, including case.
    for (const WindowTopic& topic : kWindowTopics)
        if (windowName == QLatin1String(topic.window))
            return topic.context;
    return 0;
}

QString HelpPageName(int context) {
    for (const HelpTopic& topic : HelpTopics())
        if (topic.context == context)
            return QString::fromLatin1(topic.page);
    // An unknown context, such as 999, gives "index.html".
    return QString::fromLatin1(kTopics[0].page);
}

QString HelpFolder(const ShellState& state) {
    return state.AppFolder + QStringLiteral("/help");
}

QString HelpPagePath(const QString& folder, int context) {
    return QDir(folder).filePath(HelpPageName(context));
}

bool HelpInstalled(const QString& folder) {
    // Only the contents page is checked, so a missing page of another context is found only by the
    // viewer.
    return !folder.isEmpty() && QFileInfo(HelpPagePath(folder, kHelpContents)).isFile();
}

bool ShowHelpTopic(platform::Ui& ui, platform::HelpViewer* viewer, const QString& folder,
                   int context) {
    // A null viewer gives the same message as a missing guide.
    if (!viewer || !HelpInstalled(folder)) {
        ui.message(QStringLiteral("Unable to display Help Contents. There is no Help associated "
                                  "with this project."),
                   QString(), platform::Icon::Information);
        return false;
    }
    QString error;
    // The viewer receives the context, not the path computed here, and its error text is shown as
    // it is.
    if (!viewer->showTopic(context, &error)) {
        ui.message(error);
        return false;
    }
    return true;
}

}  // namespace qm
