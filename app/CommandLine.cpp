#include "CommandLine.h"

namespace talvex::app {
namespace {

const char kUsage[] =
    "Usage: TalvexSnr [--port NAME | --demo]\n"
    "Monitor of an HF RFID reader's measurement reports on a serial port.\n"
    "\n"
    "  --port NAME    adds the serial port NAME to the list and selects it\n"
    "                 (COM3, /dev/ttyUSB0, ...)\n"
    "  --demo         starts a simulated reader on a pseudo-terminal and selects it\n"
    "  -h, --help     shows this text\n"
    "  -v, --version  shows the version\n";

}  // namespace

QString UsageText() {
    return QString::fromUtf8(kUsage);
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine result;
    auto refuse = [&](const QString& why) {
        result = CommandLine{};
        result.action = CommandLine::Action::Error;
        result.message = why + u'\n' + UsageText();
        return result;
    };
    bool portGiven = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"-h" || argument == u"--help") {
            result.action = CommandLine::Action::Help;
            result.message = UsageText();
            return result;
        }
        if (argument == u"-v" || argument == u"--version") {
            result.action = CommandLine::Action::Version;
            result.message = QStringLiteral("TalvexSnr %1\n").arg(QString::fromLatin1(kAppVersion));
            return result;
        }
        if (argument == u"--demo") {
            result.options.demo = true;
            continue;
        }
        QString name;
        if (argument == u"--port") {
            if (i + 1 >= arguments.size()) return refuse(QStringLiteral("--port needs a name."));
            name = arguments[++i];
        } else if (argument.startsWith(u"--port=")) {
            name = argument.mid(7);
        } else if (argument.startsWith(u'-')) {
            return refuse(QStringLiteral("Unknown option '%1'.").arg(argument));
        } else {
            return refuse(QStringLiteral("Unexpected argument '%1'.").arg(argument));
        }
        if (portGiven) return refuse(QStringLiteral("--port given twice."));
        if (name.trimmed().isEmpty()) return refuse(QStringLiteral("--port needs a name."));
        portGiven = true;
        result.options.port = name;
    }
    if (portGiven && result.options.demo) {
        return refuse(QStringLiteral("--port and --demo exclude each other."));
    }
    return result;
}

}  // namespace talvex::app
