#include "app/commandlineapp.h"

#include "app/commands.h"
#include "platform/sqlregister.h"
#include "shell/outputrecords.h"

#include <QFontDatabase>

namespace qm::app {

QGuiApplication& CommandLineApplication() {
    // Printing into PDF files needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The arguments live as long as the application, which keeps a reference to their count.
    static ApplicationArguments* const arguments = new ApplicationArguments;
    static QGuiApplication* const application = [] {
        auto* made = new QGuiApplication(arguments->argc, arguments->argv);
        QGuiApplication::setApplicationName(QStringLiteral("Quillmere"));
        QGuiApplication::setOrganizationName(QStringLiteral("Quillmere"));
        return made;
    }();
    return *application;
}

RunWarmUp::RunWarmUp(platform::QtOutputDevices* printing)
    : m_thread([printers = printing ? printing->askPrintersAhead() : nullptr] {
          PrepareFileHashing();
          platform::SqlRegister::LoadDriver();
          if (printers) {
              (void)QFontDatabase::families();
              printers();
          }
      }) {}

RunWarmUp::~RunWarmUp() {
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace qm::app
