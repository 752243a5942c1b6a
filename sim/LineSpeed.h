#pragma once
// The baud rate a client set on a pty, read from the master side (0 when it cannot be read).
namespace talvex::sim {
int ClientBaud(int masterFd);
}
