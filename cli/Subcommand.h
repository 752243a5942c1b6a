#pragma once
// One row of talvexctl's command table: a CReader command by its kebab-case name, its
// arguments in the operation's order, and the call that passes them and collects the outputs.
// Rows are grouped by the reader's command families (ControlTable.cpp, TagTable.cpp, ...).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Arguments.h"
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
};

std::span<const Subcommand> ControlSubcommands();
std::span<const Subcommand> TagSubcommands();
std::span<const Subcommand> DeviceSubcommands();
std::span<const Subcommand> CardSubcommands();

/// Every subcommand, in usage order; nullptr from Find when the name is unknown.
std::vector<const Subcommand*> AllSubcommands();
const Subcommand* FindSubcommand(const std::string& name);

/// Argument helpers for the tables.
inline ArgSpec Number(const char* name, ArgKind kind) {
    return {name, kind, 0, false, 0};
}
inline ArgSpec OptionalNumber(const char* name, ArgKind kind, int64_t defaultValue) {
    return {name, kind, 0, true, defaultValue};
}
inline ArgSpec HexBytes(const char* name, int32_t byteCount) {
    return {name, ArgKind::Bytes, byteCount, false, 0};
}

}  // namespace talvex::cli
