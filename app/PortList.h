#pragma once
// The serial devices present on the machine, for the port list after "COM1".."COM19".
//
// On Linux a tty is a serial device when /sys/class/tty/NAME/device exists (USB and ACM adapters,
// platform UARTs). The 8250 driver registers every legacy ttyS slot whether a UART is fitted or
// not, so a ttyS* counts only when its port type is known: the "type" attribute of the tty in
// sysfs (what TIOCGSERIAL reports, read without opening the port, which would raise its modem
// lines), or TIOCGSERIAL itself where the attribute is missing. Systems without that tree
// (Windows: the COMn names are the ports) list none.
//
// A device with a name in /dev/serial/by-id (USB adapters: maker, product and serial number)
// is listed by that name, which stays the same whichever order adapters are plugged in.

#include <QString>
#include <QStringList>
#include <vector>

namespace talvex::app {

/// Where the devices are looked for; tests hand in a tree of their own.
struct DeviceTree {
    QString sysClassTty = QStringLiteral("/sys/class/tty");
    QString dev = QStringLiteral("/dev");
};

/// Whether the ttyS* with this name has a real UART behind it (sysfs type, else TIOCGSERIAL).
bool HasUartType(const QString& sysClassTty, const QString& name);

/// "/dev/NAME" of every serial device under sysClassTty, sorted by name (numbers by value).
std::vector<QString> SerialDevicePaths(
    const QString& sysClassTty = QStringLiteral("/sys/class/tty"));

/// The device a port name reaches in tree ("COM1" is DEV/ttyS0; links are followed), to tell
/// two names of one device apart from two devices.
QString DeviceOf(const QString& portName, const DeviceTree& tree = {});

/// The entries of the port list after listed (the "COMn" names): every serial device present
/// once, by its serial/by-id name where it has one, else as DEV/NAME, in the order of
/// SerialDevicePaths; a device that a listed name already reaches is left out.
std::vector<QString> DeviceEntries(const QStringList& listed, const DeviceTree& tree = {});

}  // namespace talvex::app
