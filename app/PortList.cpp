#include "PortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

#include "SerialPort.h"

#ifdef __linux__
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace talvex::app {
namespace {

constexpr int kPortUnknown = 0;  // PORT_UNKNOWN of the serial core

#ifdef __linux__
bool SerialIoctlReportsType(const QString& devicePath) {
    const QByteArray path = QFile::encodeName(devicePath);
    const int fd = open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    serial_struct info{};
    const bool known = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != kPortUnknown;
    close(fd);
    return known;
}
#endif

// Names by their stem, then by the number they end in: ttyS2 before ttyS10.
bool NaturalLess(const QString& a, const QString& b) {
    auto split = [](const QString& name) {
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit()) --digits;
        return std::pair{name.left(digits), name.mid(digits).toULongLong()};
    };
    return split(a) < split(b);
}

// The tty names of the serial devices under sysClassTty, in natural order.
std::vector<QString> SerialDeviceNames(const QString& sysClassTty) {
    std::vector<QString> names;
    const QDir dir(sysClassTty);
    // Names only (no file type asked for, so no stat of each entry): NAME/device exists only
    // where NAME is a directory.
    const QDir::Filters namesOnly =
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden;
    for (const QString& name : dir.entryList(namesOnly)) {
        if (name.startsWith(u'.')) continue;
        if (!QFileInfo::exists(dir.filePath(name) + QStringLiteral("/device"))) continue;
        if (name.startsWith(QStringLiteral("ttyS")) && !HasUartType(sysClassTty, name)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

// Device file name -> its serial/by-id path, for the devices that have one.
std::map<QString, QString> StableNames(const DeviceTree& tree) {
    std::map<QString, QString> byId;
    const QDir dir(tree.dev + QStringLiteral("/serial/by-id"));
    for (const QString& link : dir.entryList(QDir::Files | QDir::System, QDir::Name)) {
        const QString target = QFileInfo(dir.filePath(link)).canonicalFilePath();
        if (!target.isEmpty()) byId.emplace(QFileInfo(target).fileName(), dir.filePath(link));
    }
    return byId;
}

}  // namespace

bool HasUartType(const QString& sysClassTty, const QString& name) {
    QFile type(sysClassTty + u'/' + name + QStringLiteral("/type"));
    if (type.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int value = type.readAll().trimmed().toInt(&ok);
        return ok && value != kPortUnknown;
    }
#ifdef __linux__
    return SerialIoctlReportsType(QStringLiteral("/dev/") + name);
#else
    return false;
#endif
}

std::vector<QString> SerialDevicePaths(const QString& sysClassTty) {
    std::vector<QString> paths;
    for (const QString& name : SerialDeviceNames(sysClassTty)) {
        paths.push_back(QStringLiteral("/dev/") + name);
    }
    return paths;
}

QString DeviceOf(const QString& portName, const DeviceTree& tree) {
    constexpr int32_t kPathCapacity = 64;
    char buffer[kPathCapacity] = {};
    const QByteArray name = portName.toUtf8();
    QString path = QString::fromUtf8(PlatformPortPath(name.constData(), buffer, kPathCapacity));
    // A COM name maps into the machine's /dev; it is looked for in the tree's.
    if (path != portName && path.startsWith(u"/dev/")) path = tree.dev + path.mid(4);
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

std::vector<QString> DeviceEntries(const QStringList& listed, const DeviceTree& tree) {
    const std::map<QString, QString> byId = StableNames(tree);
    QStringList reached;
    for (const QString& name : listed) reached << DeviceOf(name, tree);
    std::vector<QString> entries;
    for (const QString& name : SerialDeviceNames(tree.sysClassTty)) {
        const QString path = tree.dev + u'/' + name;
        if (reached.contains(DeviceOf(path, tree))) continue;
        const auto stable = byId.find(name);
        entries.push_back(stable != byId.end() ? stable->second : path);
    }
    return entries;
}

}  // namespace talvex::app
