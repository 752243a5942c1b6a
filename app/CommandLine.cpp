/*
 * Turns the argument list into a CommandLine value and, separately, rewrites the list for
 * QApplication. ParseCommandLine walks the arguments once, returning early for help, version or
 * the first error; otherwise it fills result.options and checks for a conflict at the end. Both
 * functions recognise Qt's options through QtOptionOf and kQtOptions, so they agree on which ones
 * carry a value.
 */
#include "CommandLine.h"

namespace talvex::app {
namespace {

const char kUsage[] =
    "Usage: TalvexSnr [--port NAME | --demo] [--log FILE] [--reconnect] [--lang zh|en]\n"
    "Monitor of an HF RFID reader's measurement reports on a serial port.\n"
    "\n"
    "  --port NAME    adds the serial port NAME to the list and selects it\n"
    "                 (COM3, /dev/ttyUSB0, ...)\n"
    "  --demo         starts a simulated reader on a pseudo-terminal and selects it\n"
    "  --log FILE     records every report to FILE (CSV; an existing file is replaced)\n"
    "  --reconnect    opens the port again when the device has gone during a test\n"
    "  --lang zh|en   the window's language: Chinese as designed (the default) or English\n"
    "  -h, --help     shows this text\n"
    "  -v, --version  shows the version\n"
    "Qt's own options (-platform NAME, -display DISPLAY, -style NAME, ...) are\n"
    "passed to Qt.\n";

// Qt's own options (QApplication, QGuiApplication, the X11 platform): left for QApplication,
// which takes them from the command line when it starts. Qt accepts one dash or two.
struct QtOption {
    const char16_t* name;
    // When true and no value is attached, the parser skips the following argument as the value. A
    // wrong flag here makes it swallow an unrelated argument or refuse a value as unexpected.
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {u"platform", true},
    {u"platformpluginpath", true},
    {u"platformtheme", true},
    {u"plugin", true},
    {u"qwindowgeometry", true},
    {u"qwindowicon", true},
    {u"qwindowtitle", true},
    {u"style", true},
    {u"stylesheet", true},
    {u"session", true},
    {u"display", true},
    {u"geometry", true},
    {u"title", true},
    {u"icon", true},
    {u"name", true},
    {u"visual", true},
    {u"qmljsdebugger", true},
    {u"reverse", false},
    {u"widgetcount", false},
    {u"nograb", false},
    {u"dograb", false},
    {u"sync", false},
    {u"testability", false},
};

// The Qt option that argument names (one dash or two, "=value" allowed), or null; *valueAttached
// tells whether the value came with it.
const QtOption* QtOptionOf(const QString& argument, bool* valueAttached) {
    // For "--display=:1" the dashes go first, then the text from "=" on, leaving "display" with
    // *valueAttached true.
    QString name = argument;
    if (name.startsWith(u"--")) {
        name.remove(0, 2);
    } else if (name.startsWith(u'-')) {
        name.remove(0, 1);
    } else {
        // *valueAttached is not written on this path, so callers initialise it to false.
        return nullptr;
    }
    // Only the first "=" separates name and value, so a value may itself contain one.
    const qsizetype equals = name.indexOf(u'=');
    *valueAttached = equals >= 0;
    if (*valueAttached) name.truncate(equals);
    for (const QtOption& option : kQtOptions) {
        if (name == QStringView(option.name)) return &option;
    }
    return nullptr;
}

}  // namespace

QStringList ArgumentsForQt(const QStringList& arguments) {
    QStringList forQt;
    for (const QString& argument : arguments) {
        bool valueAttached = false;
        const QtOption* qt = QtOptionOf(argument, &valueAttached);
        // Copied unchanged: arguments that are not Qt's, Qt's plain flags, and options whose value
        // follows. Such a value then comes round as an argument of its own and is copied in its
        // turn.
        if (qt == nullptr || !qt->takesValue || !valueAttached) {
            forQt << argument;
            continue;
        }
        // Qt reads "-platform NAME" and "-display D" only as two arguments.
        const qsizetype equals = argument.indexOf(u'=');
        // "--platform=offscreen" becomes "-platform" and "offscreen": the name comes from the
        // table with a single dash, the value is everything after the first "=".
        forQt << u'-' + QStringView(qt->name).toString() << argument.mid(equals + 1);
    }
    return forQt;
}

QString UsageText() {
    return QString::fromUtf8(kUsage);
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine result;
    // Starts again from an empty CommandLine, so a refused line carries none of the options read
    // before the error.
    auto refuse = [&](const QString& why) {
        result = CommandLine{};
        result.action = CommandLine::Action::Error;
        result.message = why + u'\n' + UsageText();
        return result;
    };
    bool portGiven = false;
    // Index 0 is the program. Options with a separate value advance i themselves, so that the
    // value is not read as an option in the next round.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Ends the parsing at once: arguments after it are not checked, while an error before it
        // has already been returned.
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
        if (argument == u"--reconnect") {
            result.options.reconnect = true;
            continue;
        }
        if (argument == u"--log" || argument.startsWith(u"--log=")) {
            QString file;
            if (argument == u"--log") {
                if (i + 1 >= arguments.size()) return refuse(QStringLiteral("--log needs a file."));
                file = arguments[++i];
            } else {
                // Skips the 6 characters of "--log=".
                file = argument.mid(6);
            }
            // An empty file name is refused below and so never stored, which lets a non-empty
            // logFile stand for "already given".
            if (!result.options.logFile.isEmpty())
                return refuse(QStringLiteral("--log given twice."));
            if (file.isEmpty()) return refuse(QStringLiteral("--log needs a file."));
            result.options.logFile = file;
            continue;
        }
        if (argument == u"--lang" || argument.startsWith(u"--lang=")) {
            QString language;
            if (argument == u"--lang") {
                if (i + 1 >= arguments.size())
                    return refuse(QStringLiteral("--lang needs zh or en."));
                language = arguments[++i];
            } else {
                language = argument.mid(7);
            }
            if (language != u"zh" && language != u"en") {
                return refuse(QStringLiteral("--lang needs zh or en, not '%1'.").arg(language));
            }
            // Unlike --log and --port, --lang may be repeated, and the last one wins.
            result.options.english = language == u"en";
            continue;
        }
        bool valueAttached = false;
        // Must come before the test for a leading dash below, which would refuse Qt's options as
        // unknown.
        if (const QtOption* qt = QtOptionOf(argument, &valueAttached)) {
            // A flag or an attached value is complete in this one argument; otherwise the next
            // argument is skipped as the value.
            if (!qt->takesValue || valueAttached) continue;
            if (i + 1 >= arguments.size()) {
                return refuse(QStringLiteral("%1 needs a value.").arg(argument));
            }
            ++i;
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
        // Trimming serves only this test; the name is stored as it was typed.
        if (name.trimmed().isEmpty()) return refuse(QStringLiteral("--port needs a name."));
        portGiven = true;
        result.options.port = name;
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (portGiven && result.options.demo) {
        return refuse(QStringLiteral("--port and --demo exclude each other."));
    }
    return result;
}

}  // namespace talvex::app
