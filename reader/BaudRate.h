#pragma once
// The line speed in baud of a POSIX terminal (a serial port, either end of a pseudo-terminal):
// set to any rate the driver accepts, and read back (termios2 on Linux, so that rates without a
// B-constant show as their number). Built on POSIX systems only.
namespace talvex {
/// Refuses 0 and negative rates. Verifies the speed after setting it.
bool SetBaudRate(int fd, int baud);
/// The output speed the kernel holds for the terminal, -1 when it cannot be read.
int GetBaudRate(int fd);
}  // namespace talvex
