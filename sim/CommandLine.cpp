// Command-line options of talvex-sim: one table row per option.

#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <limits>

namespace talvex::sim {

namespace {

// Turns the arguments of the simulator into Options by way of a table that also supplies the help
// text. ParseCommandLine splits an argument into name and value, looks the name up in Rows and
// runs that row's apply, which checks the value and stores it. The number helpers write their
// result only after every check has passed, so a refused value leaves the option as it was.
// Parsing ends at the first error, with the options before it already applied. UsageText walks the
// same rows, so a new row reaches both the parser and the help.
bool ToLong(const std::string& text, long minimum, long maximum, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 also reads a leading zero as octal: "010" gives 8, and "08" is refused because the
    // conversion stops at the 8.
    const long value = std::strtol(text.c_str(), &end, 0);  // decimal, or 0x hex
    // An overflow shows only in errno, which strtol never resets, hence the clearing beforehand.
    // The check of *end refuses trailing text such as "20ms" as well as text with no number at
    // all.
    if (errno != 0 || *end != '\0' || value < minimum || value > maximum) return false;
    out = value;
    return true;
}

bool ToDouble(const std::string& text, double minimum, double maximum, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The range test is written as a negation so that "nan", which strtod accepts, is refused:
    // both comparisons are false for it.
    if (errno != 0 || *end != '\0' || !(value >= minimum && value <= maximum)) return false;
    out = value;
    return true;
}

// The name is stored without its dashes; argument and help serve only the usage text. apply
// returns false for a bad value, which the parser turns into its error message.
struct OptionRow {
    const char* name;
    const char* argument;
    const char* help;
    std::function<bool(const std::string&, Options&)> apply;
};

constexpr long kMaxMs = 24L * 3600 * 1000;
constexpr long kMaxCount = 1000000;

// Builds the apply function of a plain int option. The lambda captures by value, as it outlives
// this call. The limits must fit an int for the cast to keep the value; the largest used below is
// 100000000.
std::function<bool(const std::string&, Options&)> IntField(int Options::*field, long minimum,
                                                           long maximum) {
    return [=](const std::string& text, Options& o) {
        long v = 0;
        if (!ToLong(text, minimum, maximum, v)) return false;
        o.*field = static_cast<int>(v);
        return true;
    };
}

// Built on the first call and unchanged afterwards, so the parser may hold a pointer to a row.
// Names must be unique, because the lookup would take the last match.
const std::vector<OptionRow>& Rows() {
    static const std::vector<OptionRow> rows = {
        {"address", "N", "reader address, 1..65535 (default 1)",
         [](const std::string& t, Options& o) {
             long v = 0;
             // The upper limit is the largest uint16_t, so the cast below loses nothing.
             if (!ToLong(t, 1, 0xFFFF, v)) return false;
             o.address = static_cast<uint16_t>(v);
             return true;
         }},
        {"rate", "R", "reports per second while a test runs (default 20)",
         [](const std::string& t, Options& o) {
             return ToDouble(t, 0.01, 10000, o.reportsPerSecond);
         }},
        {"success-rate", "F", "share of inventories that read a UID, 0..1 (default 0.95)",
         [](const std::string& t, Options& o) { return ToDouble(t, 0, 1, o.uidSuccessRate); }},
        {"baud", "N", "pace the output at this baud rate (default: the client's)",
         IntField(&Options::baud, 1, 100000000)},
        {"seed", "N", "seed of the readings' jitter (default 1)",
         [](const std::string& t, Options& o) {
             long v = 0;
             if (!ToLong(t, 0, std::numeric_limits<int32_t>::max(), v)) return false;
             o.seed = static_cast<uint32_t>(v);
             return true;
         }},
        {"first-report-ms", "MS", "quiet time after RunTest(1) before the first report (200)",
         IntField(&Options::firstReportDelayMs, 0, kMaxMs)},
        {"cmd55-every-ms", "MS", "send a command-0x55 answer unasked at this period",
         IntField(&Options::cmd55EveryMs, 1, kMaxMs)},
        {"link", "PATH", "keep a symlink to the device at PATH (removed on exit)",
         [](const std::string& t, Options& o) {
             // An empty path can arrive through "--link=" and is refused.
             if (t.empty()) return false;
             o.linkPath = t;
             return true;
         }},
        {"bad-crc-every", "N", "fault: every Nth report has a wrong CRC",
         IntField(&Options::badCrcEveryN, 1, kMaxCount)},
        {"noise", "N", "fault: N noise bytes before every frame sent",
         IntField(&Options::noiseBetweenFrames, 1, 200)},
        {"answer-delay-ms", "MS", "fault: answers go out MS late",
         IntField(&Options::answerDelayMs, 1, kMaxMs)},
        {"drop-answers", "N", "fault: every Nth answer is not sent (1: none is)",
         IntField(&Options::dropAnswerEveryN, 1, kMaxCount)},
        {"failing-status", "S", "fault: every command is refused with status S (1..255)",
         [](const std::string& t, Options& o) {
             long v = 0;
             if (!ToLong(t, 1, 0xFF, v)) return false;
             o.failingStatus = static_cast<uint8_t>(v);
             return true;
         }},
        {"burst", "N", "fault: reports come N at once, every N report periods",
         IntField(&Options::burstReports, 2, 1000)},
        {"hang-up-after-ms", "MS", "fault: the device vanishes MS after the start",
         IntField(&Options::hangUpAfterMs, 1, kMaxMs)},
        {"come-back-after-ms", "MS", "fault: and comes back (new pty, the link follows) MS later",
         IntField(&Options::comeBackAfterMs, 1, kMaxMs)},
    };
    return rows;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            // Does not end the parsing, so a bad option after --help is still reported in error.
            result.help = true;
            continue;
        }
        if (argument == "--version") {
            result.version = true;
            continue;
        }
        if (argument.rfind("--", 0) != 0) {
            result.error = "unexpected argument: " + argument;
            return result;
        }
        // A bare "--" leaves an empty name, which matches no row and ends as an unknown option. So
        // does "--help=1", since help is not in the table.
        std::string name = argument.substr(2);
        std::string value;
        bool hasValue = false;
        if (const size_t eq = name.find('='); eq != std::string::npos) {
            // Splits at the first '=', so a value may contain more of them: "--link=a=b" gives
            // "a=b". The value is taken before the name is cut, which would drop it.
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = true;
        }
        const OptionRow* row = nullptr;
        for (const OptionRow& r : Rows()) {
            if (name == r.name) row = &r;
        }
        if (row == nullptr) {
            result.error = "unknown option: --" + name;
            return result;
        }
        // Tests the flag rather than an empty value, so "--link=" does not swallow the next
        // argument.
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                result.error = "--" + name + " needs a value";
                return result;
            }
            // The next argument is taken whatever it looks like, even with leading dashes, and the
            // increment keeps the loop from reading it again as an option.
            value = arguments[++i];
        }
        if (!row->apply(value, result.options)) {
            result.error = "bad value for --" + name + ": " + value;
            return result;
        }
    }
    return result;
}

std::string UsageText() {
    std::string text =
        "Usage: talvex-sim [options]\n"
        "A simulated reader on a pseudo-terminal. Prints the device path on the first line,\n"
        "then serves until SIGINT or SIGTERM. Without options: a healthy reader.\n\n";
    for (const OptionRow& r : Rows()) {
        std::string left = std::string("  --") + r.name + " " + r.argument;
        // Pads to column 28, or to one space past a longer left part, so the help never touches
        // the argument. "  --address N" has 13 characters and gets 15 blanks.
        left.resize(std::max<size_t>(left.size() + 1, 28), ' ');
        text += left + r.help + "\n";
    }
    // These two take no value and are handled before the table lookup, so their lines are written
    // by hand, padded to the same column 28.
    text += "  --help                    this text\n";
    text += "  --version                 the program's version\n";
    return text;
}

}  // namespace talvex::sim
