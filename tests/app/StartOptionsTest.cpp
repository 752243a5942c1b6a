// The command line, the serial devices of the machine, and the port list the window opens with.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CommandLine.h"
#include "PortList.h"
#include "WindowFixture.h"

namespace talvex::app::testing {
namespace {

TEST(CommandLineOptions, ReadsPortAndDemoLeavesQtItsOwnAndRefusesTheRest) {
    using Action = CommandLine::Action;
    struct Case {
        QStringList arguments;
        Action action;
        QString port;
        bool demo;
        QString log = {};
        bool reconnect = false;
        bool english = false;
    };
    const Case cases[] = {
        {{}, Action::Run, {}, false},
        {{"--port", "/dev/ttyUSB0"}, Action::Run, "/dev/ttyUSB0", false},
        {{"--port=COM3"}, Action::Run, "COM3", false},
        {{"--demo"}, Action::Run, {}, true},
        {{"--help"}, Action::Help, {}, false},
        {{"-v"}, Action::Version, {}, false},
        {{"--port"}, Action::Error, {}, false},
        {{"--port", ""}, Action::Error, {}, false},
        {{"--port", "a", "--port", "b"}, Action::Error, {}, false},
        {{"--port", "a", "--demo"}, Action::Error, {}, false},
        {{"--bogus"}, Action::Error, {}, false},
        {{"COM1"}, Action::Error, {}, false},
        // Qt's own options are left for QApplication, with one dash or two, value or not.
        {{"-platform", "offscreen"}, Action::Run, {}, false},
        {{"-display", ":1", "--port", "COM2", "-style=fusion"}, Action::Run, "COM2", false},
        {{"--style", "fusion", "-reverse", "--demo"}, Action::Run, {}, true},
        {{"-platform"}, Action::Error, {}, false},
        {{"-platformx", "offscreen"}, Action::Error, {}, false},
        // Recording and reconnecting, with either way of choosing the port.
        {{"--log", "a.csv", "--port", "COM2"}, Action::Run, "COM2", false, "a.csv"},
        {{"--demo", "--log=b.csv", "--reconnect"}, Action::Run, {}, true, "b.csv", true},
        {{"--reconnect"}, Action::Run, {}, false, {}, true},
        {{"--log"}, Action::Error, {}, false},
        {{"--log="}, Action::Error, {}, false},
        {{"--log", "a", "--log", "b"}, Action::Error, {}, false},
        // The window's language: Chinese unless English is asked for.
        {{"--lang", "en"}, Action::Run, {}, false, {}, false, true},
        {{"--lang=zh"}, Action::Run, {}, false},
        {{"--lang", "de"}, Action::Error, {}, false},
        {{"--lang"}, Action::Error, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine line = ParseCommandLine(QStringList{"TalvexSnr"} + c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.options.port, c.port);
        EXPECT_EQ(line.options.demo, c.demo);
        EXPECT_EQ(line.options.logFile, c.log);
        EXPECT_EQ(line.options.reconnect, c.reconnect);
        EXPECT_EQ(line.options.english, c.english);
        if (c.action == Action::Error) {
            EXPECT_TRUE(line.message.contains("Usage: TalvexSnr"));
        }
    }
    EXPECT_TRUE(ParseCommandLine({"TalvexSnr", "-v"}).message.contains("1.2.0.0"));
}

// A /sys/class/tty of its own: serial devices have a "device" entry; legacy ttyS slots also a
// "type" (0: no UART fitted).
class SysTree {
  public:
    void Add(const QString& name, bool device, const char* type = nullptr) {
        QDir root(m_dir.path());
        root.mkpath(name + (device ? "/device" : ""));
        if (type != nullptr) {
            QFile file(root.filePath(name + "/type"));
            file.open(QIODevice::WriteOnly);
            file.write(type);
        }
    }
    QString Path() const { return m_dir.path(); }

  private:
    QTemporaryDir m_dir;
};

// Qt reads "-platform" and "-display" only with the value apart: an attached one is split off,
// one dash or two; everything else reaches QApplication as given.
TEST(CommandLineOptions, QtOptionsWithAttachedValuesReachQtInTheFormItReads) {
    const QStringList given{"TalvexSnr",    "-platform=offscreen",
                            "--display=:1", "-style=fusion",
                            "--port=COM2",  "-reverse",
                            "--log",        "a=b.csv"};
    EXPECT_EQ(ArgumentsForQt(given),
              (QStringList{"TalvexSnr", "-platform", "offscreen", "-display", ":1", "-style",
                           "fusion", "--port=COM2", "-reverse", "--log", "a=b.csv"}));
}

TEST(SerialDevices, AdaptersAndRealUartsOnly) {
    SysTree tree;
    tree.Add("ttyUSB0", true);
    tree.Add("ttyACM1", true);
    tree.Add("ttyS0", true, "4\n");
    tree.Add("ttyS10", true, "4\n");
    tree.Add("ttyS2", true, "4\n");
    tree.Add("ttyS1", true, "0\n");  // a slot without a UART
    tree.Add("tty1", false);         // a virtual console
    tree.Add("ptmx", false);
    const std::vector<QString> expected = {"/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyS2",
                                           "/dev/ttyS10", "/dev/ttyUSB0"};
    EXPECT_EQ(SerialDevicePaths(tree.Path()), expected);
    EXPECT_TRUE(SerialDevicePaths(tree.Path() + "/missing").empty());
}

// A machine of its own: /sys/class/tty entries, the device files in dev and the adapters'
// stable names in dev/serial/by-id.
class DeviceMachine {
  public:
    DeviceMachine() { QDir(m_dir.path()).mkpath("dev/serial/by-id"); }
    void Plug(const QString& name, const QString& stableName = {}) {
        QDir root(m_dir.path());
        root.mkpath("sys/" + name + "/device");
        if (name.startsWith("ttyS")) {
            QFile type(root.filePath("sys/" + name + "/type"));
            type.open(QIODevice::WriteOnly);
            type.write("4\n");
        }
        QFile device(root.filePath("dev/" + name));
        device.open(QIODevice::WriteOnly);
        if (!stableName.isEmpty()) {
            QFile::link("../../" + name, root.filePath("dev/serial/by-id/" + stableName));
        }
    }
    void Unplug(const QString& name) {
        QDir root(m_dir.path());
        QDir(root.filePath("sys/" + name)).removeRecursively();
        QFile::remove(root.filePath("dev/" + name));
        for (const QFileInfo& link :
             QDir(root.filePath("dev/serial/by-id")).entryInfoList(QDir::Files | QDir::System)) {
            if (!link.exists()) QFile::remove(link.filePath());  // a dangling link
        }
    }
    DeviceTree Tree() const { return {m_dir.filePath("sys"), Dev()}; }
    QString Dev() const { return m_dir.filePath("dev"); }
    QString ById(const QString& stableName) const { return Dev() + "/serial/by-id/" + stableName; }

  private:
    QTemporaryDir m_dir;
};

QStringList ComNames() {
    QStringList com;
    for (int n = 1; n <= 19; ++n) com << QStringLiteral("COM%1").arg(n);
    return com;
}

TEST(SerialDevices, EachDeviceOnceAdaptersByTheirStableName) {
    DeviceMachine machine;
    machine.Plug("ttyS0");   // COM1
    machine.Plug("ttyS18");  // COM19
    machine.Plug("ttyS19");  // beyond the COM names
    machine.Plug("ttyUSB0", "usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0");
    machine.Plug("ttyUSB1");  // an adapter udev gave no stable name
    machine.Plug("ttyACM0", "usb-Talvex_Reader_0001-if00");
    const std::vector<QString> expected = {
        machine.ById("usb-Talvex_Reader_0001-if00"), machine.Dev() + "/ttyS19",
        machine.ById("usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0"), machine.Dev() + "/ttyUSB1"};
    EXPECT_EQ(DeviceEntries(ComNames(), machine.Tree()), expected);
    // A listed name that reaches a device leaves it out, whichever name it goes by.
    EXPECT_EQ(DeviceEntries({machine.Dev() + "/ttyUSB1", machine.Dev() + "/ttyS19",
                             machine.ById("usb-Talvex_Reader_0001-if00")},
                            machine.Tree()),
              (std::vector<QString>{machine.Dev() + "/ttyS0", machine.Dev() + "/ttyS18",
                                    machine.ById("usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0")}));
}

// The list is read again each time it opens: an adapter plugged in later appears, one pulled
// out goes (unless it is the chosen port), and the choice stays. The requested port is listed
// unless another entry names its device.
TEST(PortListFollowsTheHardware, ReadAgainEachTimeTheListOpens) {
    DeviceMachine machine;
    machine.Plug("ttyS0");
    machine.Plug("ttyUSB0", "usb-A");
    CTalvexSnrDlg dlg;
    dlg.SetDeviceTree(machine.Tree());
    dlg.SetRequestedPort(machine.Dev() + "/ttyUSB0");  // the adapter by its other name
    dlg.Create();
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_COMBO_PORT));
    auto items = [combo] {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    };
    auto open = [combo] {
        combo->showPopup();
        combo->hidePopup();
    };
    EXPECT_EQ(items(), ComNames() + QStringList{machine.ById("usb-A")});
    EXPECT_EQ(combo->currentText(), machine.ById("usb-A"));
    machine.Plug("ttyUSB1", "usb-B");
    open();
    EXPECT_EQ(items(), (ComNames() + QStringList{machine.ById("usb-A"), machine.ById("usb-B")}));
    EXPECT_EQ(combo->currentText(), machine.ById("usb-A"));
    EXPECT_EQ(combo->toolTip(), machine.ById("usb-A"));
    // Gone, the adapter's stable name stays as the choice, and the requested name is listed
    // again as when nothing answers to it.
    machine.Unplug("ttyUSB0");
    open();
    EXPECT_EQ(items(), (ComNames() + QStringList{machine.ById("usb-B"), machine.Dev() + "/ttyUSB0",
                                                 machine.ById("usb-A")}));
    combo->setCurrentText("COM2");
    open();
    EXPECT_EQ(items(),
              (ComNames() + QStringList{machine.ById("usb-B"), machine.Dev() + "/ttyUSB0"}));
    EXPECT_EQ(combo->currentText(), "COM2");
}

class PortList : public ::testing::Test {
  protected:
    QStringList Ports(const std::vector<QString>& devices, const QString& requested,
                      QString* selected) {
        CTalvexSnrDlg dlg;
        dlg.SetPortDevices(devices);
        if (!requested.isEmpty()) dlg.SetRequestedPort(requested);
        dlg.Create();
        auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_COMBO_PORT));
        *selected = combo->currentText();
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
};

TEST_F(PortList, ComPortsThenDevicesThenTheRequestedPort) {
    QStringList com;
    for (int n = 1; n <= 19; ++n) com << QStringLiteral("COM%1").arg(n);
    QString selected;
    EXPECT_EQ(Ports({}, {}, &selected), com);
    EXPECT_EQ(selected, "COM1");
    EXPECT_EQ(Ports({"/dev/ttyUSB0", "/dev/ttyS0"}, {}, &selected),
              (com + QStringList{"/dev/ttyUSB0", "/dev/ttyS0"}));
    EXPECT_EQ(selected, "COM1");
    EXPECT_EQ(Ports({"/dev/ttyUSB0"}, "/dev/ttyUSB0", &selected),
              com + QStringList{"/dev/ttyUSB0"});
    EXPECT_EQ(selected, "/dev/ttyUSB0");
    EXPECT_EQ(Ports({"/dev/ttyUSB0"}, "/dev/pts/7", &selected),
              (com + QStringList{"/dev/ttyUSB0", "/dev/pts/7"}));
    EXPECT_EQ(selected, "/dev/pts/7");
    EXPECT_EQ(Ports({}, "COM3", &selected), com);
    EXPECT_EQ(selected, "COM3");
}

}  // namespace
}  // namespace talvex::app::testing
