// Closing talvexctl's console (or logging off, or shutting down) ends monitor as Ctrl-C does,
// while the handler holds the process: the stop sequence goes out and the rows and the summary
// are whole before the handler returns, after which Windows ends the process. Wine raises no
// console events, so the handler is called as Windows would, from a thread of its own.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "AnswerFrame.h"
#include "CommandCodes.h"
#include "ConsoleControl.h"
#include "ExampleReport.h"
#include "FakePort.h"
#include "ForwardingPort.h"
#include "FrameLayout.h"
#include "Monitor.h"
#include "Platform.h"
#include "ReportLog.h"

namespace talvex::cli {
namespace {

using talvex::testing::FakePort;

// A reader that answers every request and, while its test runs, has the next report (numbered
// from 1) on the line whenever monitor waits for one.
class StreamingReader final : public ForwardingPort {
  public:
    explicit StreamingReader(FakePort& line) : ForwardingPort(&line), m_line(line) {
        line.OnWrite([this](FakePort& port, const FakePort::Bytes& request) {
            const uint8_t code = request[frame::kCodePos];
            port.ArriveIn(5, talvex::testing::replies::Answer(code));
            if (code == cmd::kRunTest) m_running = request[frame::kParamPos] == 1;
        });
    }
    bool WaitReadable(uint32_t timeoutMs) override {
        if (m_running && m_line.UnreadBytes() == 0) {
            m_line.ArriveIn(10, talvex::testing::NumberedReport(m_sent + 1));
            ++m_sent;
        }
        return m_line.WaitReadable(timeoutMs);
    }
    uint32_t Sent() const { return m_sent; }

  private:
    FakePort& m_line;
    bool m_running = false;
    std::atomic<uint32_t> m_sent{0};
};

std::vector<std::string> Lines(std::FILE* file) {
    std::rewind(file);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line + "<no line end>");
    return lines;
}

// The CSV field at index column of row.
std::string Field(const std::string& row, size_t column) {
    size_t begin = 0;
    for (size_t i = 0; i < column; ++i) begin = row.find(',', begin) + 1;
    return row.substr(begin, row.find(',', begin) - begin);
}

TEST(ConsoleClose, EndsMonitorWithTheStopSequenceAndWholeLogsWhileTheHandlerHolds) {
    ASSERT_FALSE(StopRequested());
    FakePort line;
    StreamingReader reader(line);
    PortHandle port = &reader;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out != nullptr && err != nullptr);

    std::atomic<bool> handlerReturned{false};
    BOOL handled = FALSE;
    std::thread console([&] {
        for (int i = 0; i < 1000 && reader.Sent() < 20; ++i) Sleep(10);  // a few polls in
        handled = OnConsoleControl(CTRL_CLOSE_EVENT);
        handlerReturned = true;
    });
    MonitorOptions options;
    options.durationSeconds = 30;  // ends a run that the handler failed to stop
    const int status = RunMonitor(CReader(), &port, {}, 1, options, out, err);
    const bool endedWhileHeld = !handlerReturned;
    console.join();

    EXPECT_TRUE(endedWhileHeld);
    EXPECT_TRUE(handled);
    EXPECT_EQ(status, 0);
    // The stop sequence, last on the line.
    const auto& writes = line.Writes();
    ASSERT_GE(writes.size(), 6u);
    const std::vector<uint8_t> stopCodes = {cmd::kRunTest, cmd::kConfigSystem, cmd::kControlRf};
    for (size_t i = 0; i < stopCodes.size(); ++i) {
        EXPECT_EQ(writes[writes.size() - 3 + i].bytes[frame::kCodePos], stopCodes[i]) << i;
    }
    EXPECT_EQ(writes[writes.size() - 3].bytes[frame::kParamPos], 0) << "RunTest 0";
    // Every report read is a whole row, numbered on without a gap, and the summary counts them.
    const std::vector<std::string> rows = Lines(out);
    ASSERT_GE(rows.size(), 21u);
    EXPECT_EQ(rows[0], reportlog::kCsvHeader);
    const size_t countColumn = 4;
    ASSERT_EQ(Field(rows[0], countColumn), "inventoryCount");
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(Field(rows[i], countColumn), std::to_string(i)) << rows[i];
    }
    const std::vector<std::string> messages = Lines(err);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(
                  "talvexctl: monitor: " + std::to_string(rows.size() - 1) + " rows written", 0),
              0u)
        << messages[0];
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
}  // namespace talvex::cli
