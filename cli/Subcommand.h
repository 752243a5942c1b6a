#pragma once
// One row of talvexctl's command table: a CReader command by its kebab-case name, its
// arguments in the operation's order, and the call that passes them and collects the outputs.
// Rows are grouped by the reader's command families (ControlTable.cpp, TagTable.cpp, ...).
// Each number argument carries the range its request field can hold (a value outside it is a
// usage error, nothing is sent) and, where the reader gives its values a meaning, that meaning
// for the help text.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Arguments.h"
#include "CommandTable.h"
#include "Outputs.h"
#include "Reader.h"

namespace talvex::cli {

/// One argument of a subcommand as the usage text names it.
struct ArgSpec {
    const char* name;  // "FIRST", "UID", ...
    ArgKind kind;
    int32_t byteCount;  // Bytes: the exact length, or 0 when the row's check decides
    bool optional;      // may be left off (only at the end); then it takes defaultValue
    int64_t defaultValue;
    NumberRange range;    // numbers: what the request field carries
    const char* meaning;  // what the values mean, or null
};

/// What a row's call gets: the open port, the reader address and the parsed arguments.
struct Invocation {
    const CReader& reader;
    PortHandle port;
    uint16_t address;
    const std::vector<Arg>& args;

    uint8_t U8(size_t i) const { return static_cast<uint8_t>(args[i].number); }
    int32_t I32(size_t i) const { return static_cast<int32_t>(args[i].number); }
    const uint8_t* Data(size_t i) const { return args[i].bytes.data(); }
};

/// Where the operation looks for the status byte in an answer of total bytes (from the command
/// table), or table::kNoStatus.
using StatusAt = int (*)(const std::vector<Arg>& args, int32_t total);

/// The status position of a command whose table entry alone decides it.
template <const table::CommandEntry& Entry>
int StatusOf(const std::vector<Arg>&, int32_t total) {
    return table::StatusPosition(Entry, total);
}

struct Subcommand {
    const char* name;
    std::vector<ArgSpec> args;
    /// Checks that span arguments (a data length that follows a count); "" when fine.
    std::string (*check)(const std::vector<Arg>& args);
    /// Runs the operation and collects its outputs; they are shown only when the result is
    /// positive, unless outputsOnFailure.
    int32_t (*run)(const Invocation& call, Outputs& outputs);
    /// The outputs are shown also when the operation fails (they then hold its failure value).
    bool outputsOnFailure;
    /// One call as help shows it ("set-alarm 0 45 80").
    const char* example = nullptr;
    /// What the window allows where the tool sends more, or null.
    const char* windowLimits = nullptr;
    /// Where the operation examines the answer's status; null when it examines none (then no
    /// status is shown).
    StatusAt statusAt = nullptr;
};

std::span<const Subcommand> ControlSubcommands();
std::span<const Subcommand> TagSubcommands();
std::span<const Subcommand> DeviceSubcommands();
std::span<const Subcommand> CardSubcommands();

/// Every subcommand, in usage order; nullptr from Find when the name is unknown.
std::vector<const Subcommand*> AllSubcommands();
const Subcommand* FindSubcommand(const std::string& name);

/// Argument helpers for the tables.
inline ArgSpec Number(const char* name, ArgKind kind, const char* meaning = nullptr) {
    return {name, kind, 0, false, 0, RangeOf(kind), meaning};
}
/// A number whose request field holds less than its type: min to max.
inline ArgSpec Ranged(const char* name, int64_t min, int64_t max, const char* meaning = nullptr) {
    return {name, ArgKind::I32, 0, false, 0, {min, max}, meaning};
}
inline ArgSpec OptionalNumber(const char* name, NumberRange range, int64_t defaultValue,
                              const char* meaning = nullptr) {
    return {name, ArgKind::I32, 0, true, defaultValue, range, meaning};
}
inline ArgSpec HexBytes(const char* name, int32_t byteCount, const char* meaning = nullptr) {
    return {name, ArgKind::Bytes, byteCount, false, 0, {0, 0}, meaning};
}

}  // namespace talvex::cli
