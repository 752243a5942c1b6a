#pragma once
// The serial devices present on the machine, for the port list after "COM1".."COM19".
//
// On Linux a tty is a serial device when /sys/class/tty/NAME/device exists (USB and ACM adapters,
// platform UARTs). The 8250 driver registers every legacy ttyS slot whether a UART is fitted or
// not, so a ttyS* counts only when its port type is known: the "type" attribute of the tty in
// sysfs (what TIOCGSERIAL reports, read without opening the port, which would raise its modem
// lines), or TIOCGSERIAL itself where the attribute is missing. Systems without that tree
// (Windows: the COMn names are the ports) list none.

#include <QString>
#include <vector>

namespace talvex::app {

/// Whether the ttyS* with this name has a real UART behind it (sysfs type, else TIOCGSERIAL).
bool HasUartType(const QString& sysClassTty, const QString& name);

/// "/dev/NAME" of every serial device under sysClassTty, sorted by name (numbers by value).
std::vector<QString> SerialDevicePaths(
    const QString& sysClassTty = QStringLiteral("/sys/class/tty"));

}  // namespace talvex::app
