#pragma once
// The signals that a failed write raises on POSIX (SIGPIPE for a pipe whose reader has gone,
// SIGXFSZ past the file size limit) end a process by default, before it can shut anything
// down. Each program turns them off at start, so that the write fails with EPIPE or EFBIG and
// its own failed-write handling runs. And SIGHUP ignored at start (nohup, trap '' HUP) stays
// ignored. Nothing of this exists on Windows.

namespace talvex::process {

/// Ignores SIGPIPE and SIGXFSZ.
void LetWritesFail();

/// True when SIGHUP is ignored now (as nohup leaves it): a program then installs no handler.
bool HangUpIgnored();

}  // namespace talvex::process
