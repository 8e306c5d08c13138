#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace qm::testing {

// Switches the C library's number format to a locale that writes a decimal comma, as the
// program's users may have it (Qt takes the locale from the environment at start-up), and
// switches back when it goes out of scope. When no such locale is installed one is compiled
// with localedef into a temporary folder. active() is false when neither works.
class CommaLocale {
public:
    CommaLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) && UsesComma()) {
                m_name = QString::fromLatin1(name);
                return;
            }
        }
        const QString folder = CompiledLocaleFolder();
        if (folder.isEmpty())
            return;
        if (const char* old = std::getenv("LOCPATH"))
            m_oldLocPath = std::string(old);
        ::setenv("LOCPATH", folder.toLocal8Bit().constData(), 1);
        m_locPathSet = true;
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && UsesComma())
            m_name = QStringLiteral("de_DE.UTF-8 (compiled for the test)");
    }

    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (m_locPathSet) {
            if (m_oldLocPath)
                ::setenv("LOCPATH", m_oldLocPath->c_str(), 1);
            else
                ::unsetenv("LOCPATH");
        }
    }

    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }

private:
    // A folder holding de_DE.UTF-8 compiled by localedef, made once per test program.
    static QString CompiledLocaleFolder() {
        static QTemporaryDir folder;
        static const QString path = [] {
            const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
            if (localedef.isEmpty() || !folder.isValid())
                return QString();
            QProcess process;
            process.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"),
                                      QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                      folder.filePath(QStringLiteral("de_DE.UTF-8"))});
            // localedef may end with a warning status; whether setlocale accepts the result
            // decides.
            if (!process.waitForFinished(60000))
                return QString();
            return folder.path();
        }();
        return path;
    }

    static bool UsesComma() { return std::string(std::localeconv()->decimal_point) == ","; }

    std::string m_previous;
    QString m_name;
    std::optional<std::string> m_oldLocPath;
    bool m_locPathSet = false;
};

}  // namespace qm::testing
