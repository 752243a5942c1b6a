#pragma once
// talvexctl's exit statuses.

namespace talvex::cli {

inline constexpr int kExitAccepted = 0;  // the operation returned a positive value
inline constexpr int kExitRejected = 1;  // it returned 0; for monitor also a failed run
inline constexpr int kExitUsage = 2;     // unknown command, missing or malformed argument
inline constexpr int kExitNoPort = 3;    // the port could not be opened
inline constexpr int kExitRefused = 4;   // the answer's status byte was not 0x00

}  // namespace talvex::cli
