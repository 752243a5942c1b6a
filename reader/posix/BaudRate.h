#pragma once
// Sets the line speed in baud; any rate the driver accepts (termios2 on Linux).
// Refuses 0 and negative rates. Verifies the speed after setting it.
namespace talvex {
bool SetBaudRate(int fd, int baud);
}
