#pragma once
// The options of the talvex-sim program.

#include <string>
#include <vector>

#include "Options.h"

namespace talvex::sim {

struct CommandLine {
    Options options;
    bool help = false;
    bool version = false;
    std::string error;  // non-empty: the arguments were refused, and why
};

/// Parses the arguments after the program name; "--name value" and "--name=value" both work.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

/// The --help text.
std::string UsageText();

}  // namespace talvex::sim
