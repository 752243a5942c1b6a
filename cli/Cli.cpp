// Command-line parsing and dispatch of talvexctl.

#include "Cli.h"

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "AnswerStatus.h"
#include "ConsoleText.h"
#include "ExitStatus.h"
#include "Monitor.h"
#include "Platform.h"
#include "PortOpenError.h"
#include "Subcommand.h"
#include "TalvexVersion.h"
#include "WriteSignals.h"

namespace talvex::cli {
namespace {

// Turns a command line into one reader operation or a monitor run, and the outcome into an exit
// status. RunCli reads the options before the command word, answers help and version requests,
// then finds the command and converts its arguments by the descriptions in its table row. The port
// is opened only after all of that has succeeded, so a usage error never touches a device. The
// parsing helpers return an error message, empty on success, and pass their results back through
// pointers. Results and requested help go to out, complaints and hints to err.
constexpr const char* kDefaultBaud = "38400";
constexpr uint16_t kDefaultAddress = 1;

// An empty port means that none was given, which RunCli reports only once the command and its
// arguments are in order. The baud rate stays text because OpenPort takes it that way.
struct GlobalOptions {
    std::string port;
    std::string baud = kDefaultBaud;
    uint16_t address = kDefaultAddress;
    bool json = false;
    bool help = false;
    bool version = false;
};

std::string Synopsis(const Subcommand& row) {
    std::string text = row.name;
    for (const ArgSpec& arg : row.args) {
        // Optional arguments are bracketed; a row with only required ones reads like
        // "card-read-value BLOCK CARDID KEYTYPE KEY".
        text += arg.optional ? std::string(" [") + arg.name + "]" : std::string(" ") + arg.name;
    }
    return text;
}

// "0 to 255", "8 bytes as 16 hex digits without separators", ...
std::string AcceptedForm(const ArgSpec& arg) {
    if (arg.kind != ArgKind::Bytes) {
        return std::to_string(arg.range.min) + " to " + std::to_string(arg.range.max);
    }
    // A byteCount of 0 stands for any length, so there is no count to print.
    return arg.byteCount == 0 ? std::string("hex digits") : DescribeBytes(arg.byteCount);
}

// Writes first + text, broken at blanks before kHelpWidth columns; further lines start with
// rest.
void PrintWrapped(std::FILE* stream, const std::string& first, const std::string& text,
                  const std::string& rest) {
    constexpr size_t kHelpWidth = 96;
    std::string line = first;
    bool lineHasWords = false;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find(' ', begin);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(begin, end - begin);
        // The 1 is the blank before the word: a line of 90 characters still takes a word of 5 (90
        // + 1 + 5 = 96), but one of 6 starts a new line. A word is never split, so one that is too
        // long by itself runs past the width.
        if (lineHasWords && line.size() + 1 + word.size() > kHelpWidth) {
            console::Print(stream, "%s\n", line.c_str());
            // The word is added straight after rest, with no blank between, so rest has to bring
            // its whole indent.
            line = rest;
        } else if (lineHasWords) {
            line += ' ';
        }
        line += word;
        lineHasWords = true;
        // Skips the blank; after the last word begin is past the end of text, which stops the
        // loop.
        begin = end + 1;
    }
    console::Print(stream, "%s\n", line.c_str());
}

// The arguments of a row with what their values mean; for the full list only those the reader
// gives a meaning.
void PrintArguments(std::FILE* stream, const Subcommand& row, const std::string& indent, bool all) {
    for (const ArgSpec& arg : row.args) {
        if (!all && arg.meaning == nullptr) continue;
        char name[16];
        // Pads the name to 10 columns plus a blank, which matches the 11 blanks that indent the
        // further lines. A name too long for the buffer is cut, not written past it.
        std::snprintf(name, sizeof name, "%-10s ", arg.name);
        std::string text = AcceptedForm(arg);
        if (arg.meaning != nullptr) text += std::string(": ") + arg.meaning;
        PrintWrapped(stream, indent + name, text, indent + std::string(11, ' '));
    }
    if (row.windowLimits != nullptr) {
        PrintWrapped(stream, indent, std::string("(not enforced here: ") + row.windowLimits + ")",
                     indent + " ");
    }
}

// The numbers are written out here, so this text has to change together with the kExit constants
// and ExitStatusFor.
constexpr const char* kExitStatusText =
    "exit status: 0 the answer was accepted, 1 no accepted answer (monitor: the run failed),\n"
    "  2 usage error, 3 the port cannot be opened, 4 the reader refused (answer status not "
    "0x00)\n";

void PrintUsage(std::FILE* stream) {
    console::Print(stream,
                   "usage: talvexctl --port PORT [--baud RATE] [--address N] [--json] COMMAND "
                   "[ARGS...]\n"
                   "       talvexctl help COMMAND   (or COMMAND --help): one command, with an "
                   "example\n"
                   "       talvexctl --version\n"
                   "  PORT: a device path or COMn; --baud: bits per second, default %s; "
                   "--address: 0 to 65535, default %u\n"
                   "  numbers: decimal or 0x-hex; byte strings: hex digits without separators\n"
                   "%s"
                   "commands:\n",
                   kDefaultBaud, static_cast<unsigned>(kDefaultAddress), kExitStatusText);
    for (const Subcommand* row : AllSubcommands()) {
        console::Print(stream, "  %s\n", Synopsis(*row).c_str());
        PrintArguments(stream, *row, "      ", false);
    }
    console::Print(stream, "  %s\n", kMonitorUsage);
}

// help COMMAND: the synopsis, every argument, and an example call.
int PrintCommandHelp(const std::string& command, std::FILE* out, std::FILE* err) {
    // Tested before the table lookup because monitor is described by its own usage and help texts
    // instead of a row of ArgSpecs.
    if (command == "monitor") {
        console::Print(out, "usage: talvexctl --port PORT [options] %s\n%s", kMonitorUsage,
                       kMonitorHelp);
        return kExitAccepted;
    }
    const Subcommand* row = FindSubcommand(command);
    if (row == nullptr) {
        console::Print(err, "talvexctl: help: unknown command '%s'\n", command.c_str());
        return kExitUsage;
    }
    console::Print(out, "usage: talvexctl --port PORT [options] %s\n", Synopsis(*row).c_str());
    PrintArguments(out, *row, "  ", true);
    console::Print(out, "example: talvexctl --port /dev/ttyUSB0 %s\n", row->example);
    return kExitAccepted;
}

// Reports a usage error and returns its status.
int UsageError(std::FILE* err, const std::string& message, const std::string& synopsis) {
    console::Print(err, "talvexctl: %s\n", message.c_str());
    // Callers pass an empty synopsis when no known command is involved, and the user is then sent
    // to the general help.
    if (synopsis.empty()) {
        console::Print(err, "run 'talvexctl --help' for the commands and their arguments\n");
    } else {
        console::Print(err, "usage: talvexctl --port PORT [options] %s\n", synopsis.c_str());
    }
    return kExitUsage;
}

// Digits only (the port reads the text as a decimal number), at least 1, within 32 bits.
bool IsBaudRate(const std::string& text) {
    // ParseNumber alone would also accept "+9600" and "0x2580", forms that the port does not read
    // as decimal, so anything but digits is refused first.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    return ParseNumber(text, {1, INT32_MAX}).has_value();
}

// Parses the options before COMMAND; *next is the index of COMMAND. "" or an error message.
std::string ParseGlobalOptions(int argc, const char* const* argv, GlobalOptions* options,
                               int* next) {
    int i = 1;
    // Stops at the first argument without a leading dash, which is taken as COMMAND; whatever
    // follows it, even "--json", belongs to that command. An error further along wins over a
    // --help already seen, because the message is returned at once.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string name = argv[i];
        if (name == "--json") {
            options->json = true;
            continue;
        }
        if (name == "--help" || name == "-h") {
            options->help = true;
            continue;
        }
        if (name == "--version") {
            options->version = true;
            continue;
        }
        if (name != "--port" && name != "--baud" && name != "--address") {
            return "unknown option '" + name + "'";
        }
        if (i + 1 == argc) return name + ": missing its value";
        // The next argument is the value even if it starts with a dash, so "--address -1" gets as
        // far as the range check and is refused there. The increment keeps the loop from reading
        // the value as an option.
        const std::string value = argv[++i];
        if (name == "--port") {
            options->port = value;
        } else if (name == "--baud") {
            if (!IsBaudRate(value)) {
                return "--baud: '" + value +
                       "' is not a baud rate (a whole number of bits per second above 0, such "
                       "as 9600, 38400 or 115200)";
            }
            options->baud = value;
        } else {
            const NumberRange range = RangeOf(ArgKind::U16);
            const auto address = ParseNumber(value, range);
            if (!address) return "--address: '" + value + "' is not " + DescribeNumber(range);
            options->address = static_cast<uint16_t>(*address);
        }
    }
    *next = i;
    return {};
}

// Parses one argument by its description; "" or an error message.
std::string ParseArg(const ArgSpec& argSpec, const std::string& text, Arg* arg) {
    // The kind decides which field of Arg is filled; the other keeps its default.
    if (argSpec.kind != ArgKind::Bytes) {
        const NumberRange range = argSpec.range;
        const auto number = ParseNumber(text, range);
        if (!number) {
            return std::string(argSpec.name) + ": '" + text + "' is not " + DescribeNumber(range);
        }
        arg->number = *number;
        return {};
    }
    auto bytes = ParseHex(text);
    // The size is looked at only when the hex parsed. With byteCount 4, "1122" is valid hex but
    // gives 2 bytes and is refused; with 0 any length passes and is left to the row's check.
    const bool fits =
        bytes && (argSpec.byteCount == 0 || bytes->size() == size_t(argSpec.byteCount));
    if (!fits) {
        const std::string form = argSpec.byteCount == 0
                                     ? "hex digits without separators (two per byte)"
                                     : DescribeBytes(argSpec.byteCount);
        return std::string(argSpec.name) + ": '" + text + "' is not " + form;
    }
    arg->bytes = std::move(*bytes);
    return {};
}

// Parses a row's arguments; "" or an error message.
std::string ParseArgs(const Subcommand& row, const std::vector<std::string>& texts,
                      std::vector<Arg>* args) {
    // Surplus arguments are refused first, and the message names the first of them: with 2
    // descriptions and 3 texts, that is texts[2].
    if (texts.size() > row.args.size()) {
        return "unexpected argument '" + texts[row.args.size()] + "'";
    }
    for (size_t i = 0; i < row.args.size(); ++i) {
        const ArgSpec& argSpec = row.args[i];
        Arg arg;
        if (i < texts.size()) {
            const std::string error = ParseArg(argSpec, texts[i], &arg);
            if (!error.empty()) return error;
        } else if (argSpec.optional) {
            // The default goes in without a range check. Storing it keeps one Arg per description,
            // which the fixed indexes in the row's check and run functions depend on.
            arg.number = argSpec.defaultValue;
        } else {
            return std::string("missing argument ") + argSpec.name;
        }
        args->push_back(std::move(arg));
    }
    // Runs last because a check compares arguments with each other and needs all of them parsed.
    return row.check != nullptr ? row.check(*args) : std::string();
}

// Opens the port or reports why not (naming the device path a COMn name maps to).
PortHandle OpenOrReport(const CReader& reader, const GlobalOptions& options, std::FILE* err) {
    const PortHandle port = reader.OpenPort(options.port.c_str(), options.baud.c_str());
    if (port != nullptr) return port;
    const std::string message = DescribeOpenFailure(options.port.c_str(), options.baud.c_str());
    console::Print(err, "talvexctl: %s\n", message.c_str());
    return nullptr;
}

int RunSubcommand(const Subcommand& row, const std::vector<Arg>& args, const GlobalOptions& options,
                  std::FILE* out, std::FILE* err) {
    const CReader reader;
    const PortHandle port = OpenOrReport(reader, options, err);
    if (port == nullptr) return kExitNoPort;
    Outputs outputs;
    // Stands between the operation and the port and keeps the bytes read, from which the status
    // and the hint below are worked out after the port is closed.
    AnswerRecorder recorder(port);
    const int32_t result = row.run({reader, &recorder, options.address, args}, outputs);
    reader.ClosePort(port);
    const std::optional<uint8_t> status = ShownStatus(row, args, recorder, result);
    // After a failure the outputs may be nothing but their initial values, so they are dropped
    // unless the row asks for them.
    const Outputs shown = result > 0 || row.outputsOnFailure ? outputs : Outputs();
    const std::string line = options.json ? FormatJsonLine(row.name, result, shown, status)
                                          : FormatTextLine(row.name, result, shown, status);
    console::Print(out, "%s\n", line.c_str());
    // Pushes the result line out before a hint is written to the other stream.
    std::fflush(out);
    const int exitStatus = ExitStatusFor(result, status);
    // Reached only when the operation failed without a status other than 0x00 to show; a refusal
    // is already explained by its status. The hint depends on how many bytes came back in the last
    // exchange, 0 if no request was written.
    if (exitStatus == kExitRejected) {
        const auto& exchanges = recorder.Exchanges();
        const size_t received = exchanges.empty() ? 0 : exchanges.back().received.size();
        const std::string hint =
            NoAnswerHint(row.name, received, {options.port, options.baud, options.address});
        console::Print(err, "%s\n", hint.c_str());
    }
    return exitStatus;
}

int RunMonitorCommand(const MonitorOptions& monitorOptions, const GlobalOptions& options,
                      std::FILE* out, std::FILE* err) {
    const CReader reader;
    // Not const: RunMonitor gets its address and can put another handle there, so the handle
    // closed at the end need not be the one opened here.
    PortHandle current = reader.OpenPort(options.port.c_str(), options.baud.c_str());
    if (current == nullptr) {
        // With --reconnect a port that is not there yet is waited for, as one that went.
        const bool absent = OpenFailedForAbsentPort();
        const std::string message = DescribeOpenFailure(options.port.c_str(), options.baud.c_str());
        // Only an absent port is worth waiting for. Any other failure ends the run even with
        // --reconnect. When waiting, RunMonitor starts with a null handle.
        if (!monitorOptions.reconnect || !absent) {
            console::Print(err, "talvexctl: %s\n", message.c_str());
            return kExitNoPort;
        }
        MonitorEvent(err, message + "; waiting for it to appear");
    }
    // Captures by reference, which holds because reader and options outlive the RunMonitor call
    // that uses it.
    const PortReopener reopen = [&reader, &options] {
        return reader.OpenPort(options.port.c_str(), options.baud.c_str());
    };
    const int status =
        RunMonitor(reader, &current, reopen, options.address, monitorOptions, out, err);
    reader.ClosePort(current);
    return status;
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    // Comes before the first output, so that it covers usage and error texts as well.
    process::LetWritesFail();
    GlobalOptions options;
    int next = argc;
    const std::string optionError = ParseGlobalOptions(argc, argv, &options, &next);
    if (!optionError.empty()) return UsageError(err, optionError, {});
    // Tested before the version, so help wins when both are given, and neither needs a command or
    // a port.
    if (options.help) {
        PrintUsage(out);
        return kExitAccepted;
    }
    if (options.version) {
        console::Print(out, "talvexctl %s\n", TALVEX_VERSION_TEXT);
        return kExitAccepted;
    }
    // The index equals argc when the options used up the whole command line.
    if (next == argc) return UsageError(err, "missing COMMAND", {});
    const std::string command = argv[next];
    const std::vector<std::string> texts(argv + next + 1, argv + argc);
    if (command == "help") {
        if (texts.empty()) {
            PrintUsage(out);
            return kExitAccepted;
        }
        if (texts.size() > 1) return UsageError(err, "help: one COMMAND at most", {});
        return PrintCommandHelp(texts[0], out, err);
    }
    // Has to come before the arguments are parsed, or "--help" would be taken for the first of
    // them. It counts only as the sole argument, and it serves monitor too, as that is handled
    // further down.
    if (texts.size() == 1 && (texts[0] == "--help" || texts[0] == "-h")) {
        return PrintCommandHelp(command, out, err);
    }

    if (command == "monitor") {
        std::string error;
        const auto monitorOptions = ParseMonitorOptions(texts, &error);
        if (!monitorOptions) return UsageError(err, "monitor: " + error, kMonitorUsage);
        // Asked for only after monitor's own options have parsed, so a mistake in those is
        // reported first.
        if (options.port.empty()) return UsageError(err, "missing --port PORT", kMonitorUsage);
        return RunMonitorCommand(*monitorOptions, options, out, err);
    }
    const Subcommand* row = FindSubcommand(command);
    if (row == nullptr) return UsageError(err, "unknown command '" + command + "'", {});
    std::vector<Arg> args;
    const std::string argError = ParseArgs(*row, texts, &args);
    if (!argError.empty()) return UsageError(err, command + ": " + argError, Synopsis(*row));
    // The last test before the device is used: with both a bad argument and no port, the user
    // hears about the argument.
    if (options.port.empty()) return UsageError(err, "missing --port PORT", Synopsis(*row));
    return RunSubcommand(*row, args, options, out, err);
}

}  // namespace talvex::cli
