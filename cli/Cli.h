#pragma once
// talvexctl: one CReader command per subcommand, or monitor.
//
//   talvexctl --port PORT [--baud TEXT] [--address N] [--json] COMMAND [ARGS...]
//
// Arguments follow the operation's order; numbers are decimal or 0x-hex within their type's
// range, byte strings hex without separators. The result is one line of text, or with --json
// one JSON object. Every usage error is found before the port is opened. Exit status: see
// ExitStatus.h.

#include <cstdio>

namespace talvex::cli {

int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace talvex::cli
