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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine line = ParseCommandLine(QStringList{"TalvexSnr"} + c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.options.port, c.port);
        EXPECT_EQ(line.options.demo, c.demo);
        EXPECT_EQ(line.options.logFile, c.log);
        EXPECT_EQ(line.options.reconnect, c.reconnect);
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
