/*
 * Prepares a ShellState at program start: it picks the data folder (command line override, fixed
 * per-user folder, or application folder), moves an old settings file, writes a default file when
 * none exists, reads and repairs the settings, and loads per-user choices. RunStartup wraps each
 * step in Absorb, so an exception skips only that step and later steps run on whatever state
 * exists. The folder must be set before the settings path is built, and RepairSettings must follow
 * the read. StartupDataFolder and ProgramInputFiles repeat the folder choice without changing any
 * state.
 */
#include "shell/startup.h"

#include "platform/safefile.h"
#include "platform/ui.h"
#include "shell/files.h"
#include "shell/settingsfile.h"
#include "shell/shellstate.h"
#include "shell/userstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <exception>

namespace qm {

namespace {

// Runs one start-up step; a failure inside it leaves the step without effect.
template <typename Step>
void Absorb(Step&& step) {
    // Both handlers swallow the exception; the second catches anything not derived from
    // std::exception.
    try {
        step();
    } catch (const std::exception&) {
    } catch (...) {
    }
}

QString WithoutTrailingSeparators(const QString& path) {
    QString result = path;
    while (result.size() > 1 && result.endsWith(u'/')) result.chop(1);
    return result;
}

// Copies the settings file left in the application folder into the data folder (replacing
// one there) and removes it from the application folder. Nothing happens when the old file
// could not be removed afterwards: a copy left behind would otherwise replace the user's
// settings again at every start.
void MoveOldSettingsFile(const QString& appFolder, const QString& dataFolder) {
    const QString oldPath = WithTrailingBackslash(appFolder) + SettingsFileName();
    if (!FileExists(oldPath))
        return;
    const QFileInfo folder(appFolder);
    if (!folder.isWritable())
        return;
    QFile old(oldPath);
    if (!old.open(QIODevice::ReadOnly))
        return;
    // The old file is read whole before writing, and removed only once WriteFileSafely reports
    // success, so a failed write leaves it in place.
    const QByteArray bytes = old.readAll();
    if (old.error() != QFileDevice::NoError)
        return;
    old.close();
    if (platform::WriteFileSafely(WithTrailingBackslash(dataFolder) + SettingsFileName(), bytes))
        QFile::remove(oldPath);
}

void FillMonthTables(ShellState& state) {
    static const char* const shortNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const longNames[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    // Index 0 of the state's arrays stays unused; entry m-1 here fills month m, so m = 2 gives
    // "Feb", "February" and 28.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        state.ShortMonthName[m] = QString::fromLatin1(shortNames[m - 1]);
        state.LongMonthName[m] = QString::fromLatin1(longNames[m - 1]);
        state.DaysInMonth[m] = days[m - 1];
    }
}

}  // namespace

QString ShortenOsProductName(const QString& productName) {
    // The checks run in order: "Microsoft Windows XP Professional" becomes "XP", while "Microsoft
    // Windows 7" only loses its first nine characters and becomes " Windows 7", leading blank
    // included.
    QString name = productName;
    if (name.contains(u"XP"))
        name = QStringLiteral("XP");
    if (name.contains(u"Vista"))
        name = QStringLiteral("Vista");
    if (name.startsWith(u"Microsoft"))
        name.remove(0, 9);
    return name;
}

DataFolderChoice ChooseDataFolder(const QString& productName) {
    const QString name = ShortenOsProductName(productName);
    // Every other name, including the empty one returned off Windows, picks the fixed folder.
    if (name == u"XP" || name == u"Vista")
        return DataFolderChoice::AppFolder;
    return DataFolderChoice::FixedFolder;
}

QString ReadOsProductName() {
#ifdef Q_OS_WIN
    const QSettings registry(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
        QSettings::NativeFormat);
    return registry.value(QStringLiteral("ProductName")).toString();
#else
    return {};
#endif
}

StartupEnvironment SystemStartupEnvironment(const QString& dataFolderOverride) {
    StartupEnvironment environment;
    environment.appFolder = QCoreApplication::applicationDirPath();
    environment.fixedFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/Quillmere");
    environment.dataFolderOverride = dataFolderOverride;
    environment.osProductName = ReadOsProductName();
    return environment;
}

void RepairSettings(ShellState& state) {
    Settings& s = state.settings;
    // Underline outside 1..10 and FirstMonth outside 1..12 are reset; the fonts are reset only
    // when zero, so a negative font stays.
    if (s.Underline < 1 || s.Underline > 10)
        s.Underline = 3;
    if (s.FirstMonth < 1 || s.FirstMonth > 12)
        s.FirstMonth = 4;
    if (s.HeadingFont == 0)
        s.HeadingFont = 11;
    if (s.BodyFont == 0)
        s.BodyFont = 9;
    // Forced to "Direct" whatever the file says.
    state.connection.Mode = QStringLiteral("Direct");
    // Case-sensitive: "live" also becomes "Test".
    if (s.XMLRunMode != u"Live")
        s.XMLRunMode = QStringLiteral("Test");
    if (s.GroupBoxType != u"CL")
        s.GroupBoxType = QStringLiteral("CL");
    if (s.StoreBoxType != u"CL")
        s.StoreBoxType = QStringLiteral("CL");
    if (s.HeadOfficeText.isEmpty())
        s.HeadOfficeText = QStringLiteral("HEAD OFFICE");
    // The default file has "GroupBoxNbr=0", so a first start sets 1 here and turns on the five
    // print flags; it has no InvoiceType line either, so that field stays 0 and becomes 1 below.
    if (s.GroupBoxNbr == 0) {
        s.GroupBoxNbr = 1;
        s.PrintCompanyHdr = true;
        s.PrintGSTNo = true;
        s.PrintCardAddress = true;
        s.PrintCardName = true;
        s.PrintCardID = true;
    }
    if (s.StoreBoxNbr == 0)
        s.StoreBoxNbr = 2;
    if (s.InvoiceType == 0)
        s.InvoiceType = 1;
    if (s.InvoiceStatus == 0)
        s.InvoiceStatus = 1;
    // So the default file's "StatementOutput=Excel" turns its "StatementFormat=4" into 1.
    if (s.StatementOutput == u"Excel")
        s.StatementFormat = 1;
}

QString StartupDataFolder(const StartupEnvironment& environment) {
    if (!environment.dataFolderOverride.isEmpty())
        return WithoutTrailingSeparators(environment.dataFolderOverride);
    if (ChooseDataFolder(environment.osProductName) == DataFolderChoice::FixedFolder)
        return WithoutTrailingSeparators(environment.fixedFolder);
    return WithoutTrailingSeparators(environment.appFolder);
}

QStringList ProgramInputFiles(const StartupEnvironment& environment,
                              ConnectionSettings* connection) {
    const QString settingsPath =
        WithTrailingBackslash(StartupDataFolder(environment)) + SettingsFileName();
    // Reads into locals, leaving the program's state untouched; the data file is added only when
    // the read succeeded and names one.
    Settings settings;
    ConnectionSettings read;
    QStringList inputs{settingsPath};
    if (ReadSettingsFile(settingsPath, settings, read) && !read.DataFile.isEmpty())
        inputs << read.DataFile;
    // Assigned even when the read failed; *connection then gets a default-constructed
    // ConnectionSettings.
    if (connection)
        *connection = read;
    return inputs;
}

void RunStartup(ShellState& state, platform::Ui& ui, const StartupEnvironment& environment) {
    state.AppFolder = WithoutTrailingSeparators(environment.appFolder);

    // The data folder: the command line's folder, or the fixed per-user folder, or on the
    // oldest systems the application folder.
    bool usesFixedFolder = false;
    Absorb([&] {
        if (!environment.dataFolderOverride.isEmpty()) {
            state.DataFolder = WithoutTrailingSeparators(environment.dataFolderOverride);
            // Only with an override does the per-user store become an INI file in the data folder;
            // otherwise it is cleared, selecting the platform's store.
            state.UserStorePath = WithTrailingBackslash(state.DataFolder) + UserStoreFileName();
            if (!FolderExists(state.DataFolder))
                QDir().mkpath(state.DataFolder);
        } else if (ChooseDataFolder(environment.osProductName) == DataFolderChoice::FixedFolder) {
            state.DataFolder = WithoutTrailingSeparators(environment.fixedFolder);
            state.UserStorePath.clear();
            usesFixedFolder = true;
        } else {
            state.DataFolder = state.AppFolder;
            state.UserStorePath.clear();
        }
    });

    // Stays false when the step above threw before setting it, and the fixed-folder work below is
    // then skipped.
    if (usesFixedFolder) {
        Absorb([&] {
            if (!FolderExists(state.DataFolder))
                QDir().mkpath(state.DataFolder);
        });
        Absorb([&] { MoveOldSettingsFile(state.AppFolder, state.DataFolder); });
    }

    Absorb([&] { FillMonthTables(state); });

    const QString settingsPath = WithTrailingBackslash(state.DataFolder) + SettingsFileName();
    Absorb([&] {
        // A file that is there but cannot be read now (locked, no permission) is the user's
        // and is never replaced by the default one.
        if (!FileExists(settingsPath) && !QFileInfo::exists(settingsPath))
            WriteDefaultSettingsFile(settingsPath);
    });

    // The result is ignored: on failure the settings keep their earlier values and RepairSettings
    // still fills in its defaults.
    Absorb([&] { ReadSettingsFile(settingsPath, state.settings, state.connection); });

    Absorb([&] {
        // The upper-cased text is stored back, so a later save writes it upper case.
        state.settings.Debug = state.settings.Debug.toUpper();
        if (state.settings.Debug == u"ON")
            ui.message(QStringLiteral("App Path = ") + state.AppFolder);
    });

    Absorb([&] { RepairSettings(state); });
    // These run after RepairSettings and use the UserStorePath chosen above.
    Absorb([&] { state.StatementWorkbookLayout = LoadWorkbookLayout(state); });
    Absorb([&] { state.EmailStatements = LoadEmailStatements(state); });

    state.ExcelVersion = 2003;
}

}  // namespace qm
