// Command-line parsing and dispatch of talvexctl.

#include "Cli.h"

#include <optional>
#include <string>
#include <vector>

#include "ExitStatus.h"
#include "Monitor.h"
#include "Platform.h"
#include "PortOpenError.h"
#include "Subcommand.h"
#include "WatchedPort.h"

namespace talvex::cli {
namespace {

constexpr const char* kDefaultBaud = "38400";
constexpr uint16_t kDefaultAddress = 1;

struct GlobalOptions {
    std::string port;
    std::string baud = kDefaultBaud;
    uint16_t address = kDefaultAddress;
    bool json = false;
    bool help = false;
};

std::string Synopsis(const Subcommand& row) {
    std::string text = row.name;
    for (const ArgSpec& arg : row.args) {
        text += arg.optional ? std::string(" [") + arg.name + "]" : std::string(" ") + arg.name;
    }
    return text;
}

void PrintUsage(std::FILE* stream) {
    std::fprintf(stream,
                 "usage: talvexctl --port PORT [--baud TEXT] [--address N] [--json] COMMAND "
                 "[ARGS...]\n"
                 "  PORT: a device path or COMn; --baud: default %s; --address: 0 to 65535, "
                 "default %u\n"
                 "  numbers: decimal or 0x-hex; byte strings: hex digits without separators\n"
                 "commands:\n",
                 kDefaultBaud, static_cast<unsigned>(kDefaultAddress));
    for (const Subcommand* row : AllSubcommands()) {
        std::fprintf(stream, "  %s\n", Synopsis(*row).c_str());
    }
    std::fprintf(stream, "  %s\n", kMonitorUsage);
}

// Reports a usage error and returns its status.
int UsageError(std::FILE* err, const std::string& message, const std::string& synopsis) {
    std::fprintf(err, "talvexctl: %s\n", message.c_str());
    if (synopsis.empty()) {
        std::fprintf(err, "run 'talvexctl --help' for the commands and their arguments\n");
    } else {
        std::fprintf(err, "usage: talvexctl --port PORT [options] %s\n", synopsis.c_str());
    }
    return kExitUsage;
}

// Parses the options before COMMAND; *next is the index of COMMAND. "" or an error message.
std::string ParseGlobalOptions(int argc, const char* const* argv, GlobalOptions* options,
                               int* next) {
    int i = 1;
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
        if (name != "--port" && name != "--baud" && name != "--address") {
            return "unknown option '" + name + "'";
        }
        if (i + 1 == argc) return name + ": missing its value";
        const std::string value = argv[++i];
        if (name == "--port") {
            options->port = value;
        } else if (name == "--baud") {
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
    if (argSpec.kind != ArgKind::Bytes) {
        const NumberRange range = RangeOf(argSpec.kind);
        const auto number = ParseNumber(text, range);
        if (!number) {
            return std::string(argSpec.name) + ": '" + text + "' is not " + DescribeNumber(range);
        }
        arg->number = *number;
        return {};
    }
    auto bytes = ParseHex(text);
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
            arg.number = argSpec.defaultValue;
        } else {
            return std::string("missing argument ") + argSpec.name;
        }
        args->push_back(std::move(arg));
    }
    return row.check != nullptr ? row.check(*args) : std::string();
}

// Opens the port or reports why not (naming the device path a COMn name maps to).
PortHandle OpenOrReport(const CReader& reader, const GlobalOptions& options, std::FILE* err) {
    const PortHandle port = reader.OpenPort(options.port.c_str(), options.baud.c_str());
    if (port != nullptr) return port;
    const std::string message = DescribeOpenFailure(options.port.c_str(), options.baud.c_str());
    std::fprintf(err, "talvexctl: %s\n", message.c_str());
    return nullptr;
}

int RunSubcommand(const Subcommand& row, const std::vector<Arg>& args, const GlobalOptions& options,
                  std::FILE* out, std::FILE* err) {
    const CReader reader;
    const PortHandle port = OpenOrReport(reader, options, err);
    if (port == nullptr) return kExitNoPort;
    Outputs outputs;
    const int32_t result = row.run({reader, port, options.address, args}, outputs);
    reader.ClosePort(port);
    const Outputs shown = result > 0 || row.outputsOnFailure ? outputs : Outputs();
    const std::string line = options.json ? FormatJsonLine(row.name, result, shown)
                                          : FormatTextLine(row.name, result, shown);
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
    return result > 0 ? kExitAccepted : kExitRejected;
}

int RunMonitorCommand(const MonitorOptions& monitorOptions, const GlobalOptions& options,
                      std::FILE* out, std::FILE* err) {
    const CReader reader;
    const PortHandle port = OpenOrReport(reader, options, err);
    if (port == nullptr) return kExitNoPort;
    WatchedPort watched(port);
    const int status = RunMonitor(reader, watched, options.address, monitorOptions, out, err);
    reader.ClosePort(port);
    return status;
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    IgnoreBrokenPipe();
    GlobalOptions options;
    int next = argc;
    const std::string optionError = ParseGlobalOptions(argc, argv, &options, &next);
    if (!optionError.empty()) return UsageError(err, optionError, {});
    if (options.help) {
        PrintUsage(out);
        return kExitAccepted;
    }
    if (next == argc) return UsageError(err, "missing COMMAND", {});
    const std::string command = argv[next];
    const std::vector<std::string> texts(argv + next + 1, argv + argc);

    if (command == "monitor") {
        std::string error;
        const auto monitorOptions = ParseMonitorOptions(texts, &error);
        if (!monitorOptions) return UsageError(err, "monitor: " + error, kMonitorUsage);
        if (options.port.empty()) return UsageError(err, "missing --port PORT", kMonitorUsage);
        return RunMonitorCommand(*monitorOptions, options, out, err);
    }
    const Subcommand* row = FindSubcommand(command);
    if (row == nullptr) return UsageError(err, "unknown command '" + command + "'", {});
    std::vector<Arg> args;
    const std::string argError = ParseArgs(*row, texts, &args);
    if (!argError.empty()) return UsageError(err, command + ": " + argError, Synopsis(*row));
    if (options.port.empty()) return UsageError(err, "missing --port PORT", Synopsis(*row));
    return RunSubcommand(*row, args, options, out, err);
}

}  // namespace talvex::cli
