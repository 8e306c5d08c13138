/*
 * Reads the global options, then hands the rest of the command line to the function that a
 * command's source file registered under its name. Each registration is a static
 * CommandRegistration whose constructor inserts into one map before main runs. The command "help",
 * or --help or -h, prints the usage of every registered command, and with no command the one named
 * "desktop" runs. A bad option or an unknown command prints the usage on standard error and exits
 * with 64.
 */
#include "app/commands.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <cstdio>

namespace qm::app {

namespace {

struct Command {
    QString usage;
    CommandFunction function = nullptr;
};

// A function-local static is built on its first call, so the static registrations in other files
// find the map ready whatever order they are initialised in.
QMap<QString, Command>& registry()
{
    static QMap<QString, Command> commands;
    return commands;
}

void printUsage(QTextStream& out)
{
    out << "usage: quillmere [--data-folder DIR] [--now \"YYYY-MM-DD HH:MM:SS\"] "
           "[--answers FILE] [--transcript FILE] [COMMAND ...]\n";
    // QMap keeps its keys sorted, so the commands' usage lines are listed in name order.
    for (auto it = registry().cbegin(); it != registry().cend(); ++it)
        out << "  " << it->usage << "\n";
}

// Parses the global options; returns an error text, or nothing.
std::optional<QString> parse(const QStringList& args, CommandLine& line)
{
    // Index 0 is the program's own name.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& target) -> bool {
            if (i + 1 >= args.size()) return false;
            target = args[++i];
            return true;
        };
        // Once a command is named, every later argument, even one starting with "--", goes to the
        // command as it is: "--now X run statements --answers F" sets now here and leaves
        // ["statements", "--answers", "F"] to run.
        if (!line.command.isEmpty()) {
            line.arguments << a;
        } else if (a == QLatin1String("--data-folder")) {
            if (!value(line.dataFolder)) return QStringLiteral("--data-folder needs a folder");
            // A relative folder is made absolute against the current directory.
            line.dataFolder = QFileInfo(line.dataFolder).absoluteFilePath();
        } else if (a == QLatin1String("--answers")) {
            if (!value(line.answersFile)) return QStringLiteral("--answers needs a file");
        } else if (a == QLatin1String("--transcript")) {
            if (!value(line.transcriptFile)) return QStringLiteral("--transcript needs a file");
        } else if (a == QLatin1String("--now")) {
            QString text;
            if (!value(text)) return QStringLiteral("--now needs \"YYYY-MM-DD HH:MM:SS\"");
            const QDateTime moment =
                QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!moment.isValid())
                return QStringLiteral("--now needs \"YYYY-MM-DD HH:MM:SS\", not \"%1\"").arg(text);
            line.now = moment;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            line.command = QStringLiteral("help");
        } else if (a.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option %1").arg(a);
        } else {
            line.command = a;
        }
    }
    return std::nullopt;
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage,
                                         CommandFunction function)
{
    // QMap::insert replaces an earlier entry of the same name, so only one function per command
    // name is kept.
    registry().insert(QString::fromUtf8(name), Command{QString::fromUtf8(usage), function});
}

}  // namespace qm::app

int main(int argc, char** argv)
{
    using namespace qm::app;
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    CommandLine line;
    QTextStream err(stderr);
    if (const auto error = parse(args, line)) {
        err << "quillmere: " << *error << "\n";
        printUsage(err);
        return 64;
    }
    if (line.command == QLatin1String("help")) {
        QTextStream out(stdout);
        printUsage(out);
        return 0;
    }
    // With no command named, the registry's "desktop" entry runs; if none is registered, it is
    // reported as an unknown command.
    const QString name = line.command.isEmpty() ? QStringLiteral("desktop") : line.command;
    const auto it = registry().constFind(name);
    if (it == registry().cend()) {
        err << "quillmere: unknown command \"" << name << "\"\n";
        printUsage(err);
        return 64;
    }
    return it->function(line);
}
