// The order in which Open, Start, Stop, Close and the mode handlers enable, disable and uncheck
// controls and send their requests, as one log per step.

#include <QAbstractButton>
#include <QEvent>

#include "FakeReader.h"
#include "SequenceFrames.h"

namespace talvex::app::testing {
namespace {

using Log = std::vector<std::string>;

// Records enabling changes and check changes of the window's controls, and the requests and the
// closing of the port, in the order they happen.
class OrderLog : public QObject {
  public:
    OrderLog(CTalvexSnrDlg& dlg, ObservedPort& port) {
        for (QWidget* control : dlg.TemplateControls()) {
            const int id = control->property("controlId").toInt();
            if (id < 0) continue;
            control->installEventFilter(this);
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                connect(button, &QAbstractButton::toggled, this, [this, id](bool checked) {
                    m_log.push_back(std::to_string(id) + (checked ? " checked" : " unchecked"));
                });
            }
        }
        port.onWrite = [this](const Bytes& frame) {
            m_log.push_back("send " + talvex::testing::HexOf({Decode(frame).code}));
        };
        port.onClose = [this] { m_log.push_back("close"); };
    }

    /// The entries since the last call.
    Log Take() { return std::exchange(m_log, {}); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            auto* control = static_cast<QWidget*>(watched);
            const int id = control->property("controlId").toInt();
            m_log.push_back(std::to_string(id) + (control->isEnabled() ? " on" : " off"));
        }
        return false;
    }

  private:
    Log m_log;
};

// Each id with the same suffix, in the order given.
Log Each(std::initializer_list<int> ids, const char* suffix) {
    Log log;
    for (int id : ids) log.push_back(std::to_string(id) + suffix);
    return log;
}

Log Concat(std::initializer_list<Log> parts) {
    Log log;
    for (const Log& part : parts) log.insert(log.end(), part.begin(), part.end());
    return log;
}

using ControlOrder = FakeReaderTest;

TEST_F(ControlOrder, OpenStartStopClose) {
    OrderLog log(*dlg, observed);
    Click(IDC_BUTTON_OPEN);
    EXPECT_EQ(log.Take(),
              Concat({Each({1000, 1001}, " off"),
                      Each({1002, 1009, 1010, 1014, 1016, 1017, 1018, 1034, 1037, 1040}, " on")}));
    Click(IDC_BUTTON_START);
    EXPECT_EQ(log.Take(), Concat({{"send F4", "send F0", "send 05"},
                                  Each({1009, 1010, 1016, 1034, 1014, 1037, 1040}, " off")}));
    Click(IDC_BUTTON_START);  // "Stop"
    EXPECT_EQ(log.Take(), Concat({{"send 05"},
                                  Each({1009, 1010, 1016, 1034, 1014, 1037, 1040}, " on"),
                                  {"send F4", "send F0"}}));

    // Close during a test, with every group in use on P and (beyond what the window itself
    // allows) the free-mode check boxes enabled and checked too.
    Click(IDC_RADIO_COMPLEMENTARY);
    for (int id : {1019, 1020, 1021}) Click(id);
    Click(IDC_BUTTON_START);
    for (int id = 1028; id <= 1033; ++id) {
        Item(id)->setEnabled(true);
        Button(id)->setChecked(true);
    }
    log.Take();
    Click(IDC_BUTTON_OPEN);
    const Log stop = Concat({{"send 05"},
                             Each({1009, 1010, 1016, 1034, 1014, 1037, 1040}, " on"),
                             {"send F4", "send F0"}});
    Log checks;
    for (int id : {1028, 1029, 1030, 1031, 1032, 1033, 1019, 1020, 1021}) {
        checks.push_back(std::to_string(id) + " unchecked");
        checks.push_back(std::to_string(id) + " off");
    }
    EXPECT_EQ(log.Take(),
              Concat({stop,
                      {"close"},
                      Each({1000, 1001}, " on"),
                      Each({1002, 1009, 1010, 1014, 1016, 1017, 1018, 1034, 1037, 1040}, " off"),
                      checks,
                      // Each group reset disables N, then P, and writes the fields back.
                      {"1023 off", "1022 off", "1022 unchecked"},
                      {"1025 off", "1024 off", "1024 unchecked"},
                      {"1027 off", "1026 off", "1026 unchecked"},
                      // All radio groups to -1: the mode radio goes last.
                      {"1017 unchecked"}}));
}

TEST_F(ControlOrder, ModeHandlersUncheckThenEnableOrDisable) {
    Click(IDC_BUTTON_OPEN);
    Click(IDC_RADIO_FREE);
    Click(1028);
    Click(1033);
    OrderLog log(*dlg, observed);
    Click(IDC_RADIO_COMPLEMENTARY);
    EXPECT_EQ(log.Take(),
              (Log{"1018 unchecked", "1017 checked",  // the click itself
                   "1028 unchecked", "1028 off", "1029 off", "1030 off", "1031 off", "1032 off",
                   "1033 unchecked", "1033 off", "1019 on", "1020 on", "1021 on"}));
    Click(1019);
    Click(1021);
    log.Take();
    Click(IDC_RADIO_FREE);
    EXPECT_EQ(log.Take(), (Log{"1017 unchecked", "1018 checked", "1028 on", "1029 on", "1030 on",
                               "1031 on", "1032 on", "1033 on", "1019 unchecked", "1019 off",
                               "1020 off", "1021 unchecked", "1021 off"}));
    // The P/N radios of groups 1 and 3 stay as they were.
    EXPECT_TRUE(Item(1022)->isEnabled());
    EXPECT_TRUE(Button(1022)->isChecked());
    // A group check: UpdateData(TRUE), N then P, the member, UpdateData(FALSE) checks P.
    Click(IDC_RADIO_COMPLEMENTARY);
    log.Take();
    Click(1020);
    EXPECT_EQ(log.Take(), (Log{"1020 checked", "1025 on", "1024 on", "1024 checked"}));
    Click(1020);
    EXPECT_EQ(log.Take(), (Log{"1020 unchecked", "1025 off", "1024 off", "1024 unchecked"}));
}

}  // namespace
}  // namespace talvex::app::testing
