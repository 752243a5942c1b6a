#include "PortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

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
    const QDir dir(sysClassTty);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (!QFileInfo::exists(dir.filePath(name) + QStringLiteral("/device"))) continue;
        if (name.startsWith(QStringLiteral("ttyS")) && !HasUartType(sysClassTty, name)) continue;
        paths.push_back(QStringLiteral("/dev/") + name);
    }
    std::sort(paths.begin(), paths.end(), NaturalLess);
    return paths;
}

}  // namespace talvex::app
