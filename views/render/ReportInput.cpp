// Parsing hex report frames and monitor CSV into batches of reports.

#include "ReportInput.h"

#include <cctype>
#include <cstdio>

#include "CommandCodes.h"
#include "FrameChecks.h"
#include "FrameLayout.h"
#include "ReplayPort.h"
#include "ReportLayout.h"
#include "ReportLog.h"

namespace talvex::render {

namespace {

// ReadReportInput keeps all lines in memory and lets the first non-blank one choose the path: the
// CSV header sends the rows after it to ReadCsv, anything else sends all lines to ReadHex. Hex
// lines that pass CheckReportLine are joined into one stream, which CReader reads back through a
// ReplayPort batch by batch; CSV rows are grouped by timestamp instead. The checks return their
// reason as text, empty meaning good. A bad line adds an error and reading goes on, so one run
// lists them all.
std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Used for hex lines only; in CSV a line starting with '#' is parsed as a row.
bool Skipped(const std::string& trimmed) {
    return trimmed.empty() || trimmed[0] == '#';
}

std::string Hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

std::string Hex4(unsigned value) {
    char text[8];
    // The mask keeps the text at six characters and its terminator, which fits the eight bytes.
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A character of a bad line as the message shows it: quoted when printable, else its byte.
std::string Shown(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
    return "byte " + Hex2(byte);
}

// Blanks are dropped before the digits are paired, so "7 E55" gives the bytes 7E 55. On an error
// bytes keeps what it held before the call.
std::string ParseHexBytes(const std::string& line, std::vector<uint8_t>* bytes) {
    std::string digits;
    for (const char c : line) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (HexDigit(c) < 0) return "not a hex digit: " + Shown(c);
        digits += c;
    }
    if (digits.size() % 2 != 0) return "odd number of hex digits";
    bytes->clear();
    for (size_t i = 0; i < digits.size(); i += 2) {
        bytes->push_back(static_cast<uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])));
    }
    return {};
}

// The checks of the receive state machine and ReceiveFrame, each with its own reason.
std::string CheckFrame(const std::vector<uint8_t>& bytes) {
    using namespace talvex::frame;
    const int size = static_cast<int>(bytes.size());
    // Comes first because the checks below read the start bytes and the length byte by position.
    if (size < kLengthPos + 1) return "too short for a frame (" + std::to_string(size) + " bytes)";
    if (bytes[kStart0Pos] != kStart0 || bytes[kStart1Pos] != kStart1) {
        return "does not start with 7E 55";
    }
    const int lengthByte = bytes[kLengthPos];
    if (lengthByte < kMinLengthByte || lengthByte > kMaxLengthByte) {
        return "length byte " + Hex2(static_cast<unsigned>(lengthByte)) + " out of range";
    }
    // The length byte does not count the whole frame; the overhead makes up the difference. The
    // line must hold exactly one frame, so both missing and trailing bytes are refused here.
    const int total = lengthByte + kLengthOverhead;
    if (total != size) {
        return "length byte gives " + std::to_string(total) + " bytes, the line holds " +
               std::to_string(size);
    }
    // A fresh state for each line, so nothing of an earlier frame carries over. The fields below
    // are read from rx.frame only once the state machine has reported a complete frame.
    ReceiveState rx{};
    for (const uint8_t byte : bytes) CReader::FeedByte(&rx, byte);
    if (rx.state != RX_DONE) return "not a complete frame";
    const uint8_t code = rx.frame[kCodePos];
    const uint8_t option = rx.frame[kOptionPos];
    if (!CarriesCode(rx.frame, cmd::kReport)) {
        return "not a report (code " + Hex2(code) + ", option " + Hex2(option) + ")";
    }
    const uint16_t carried = CReader::GetFrameCrc(rx.frame, rx.total);
    const uint16_t computed = ComputedCrc(rx.frame, rx.total);
    if (carried != computed) {
        return "CRC mismatch (frame carries " + Hex4(carried) + ", computed " + Hex4(computed) +
               ")";
    }
    if (rx.total < report::kMinReportSize) {  // the reader passes such a report over
        return "report of " + std::to_string(rx.total) + " bytes, shorter than the " +
               std::to_string(report::kMinReportSize) + " that carry its fields";
    }
    return {};
}

struct ReportValues {
    SnrRecord record{};
    int16_t channel = 0;
    int16_t b20Temp = 0;
    int16_t paTemp = 0;
};

void AppendToBatches(const ReportValues& values, bool newPoll, std::vector<ReportBatch>* batches) {
    // A full batch is split even within one poll: with a batch size of ten, 25 rows of one
    // timestamp give batches of 10, 10 and 5. This also keeps the index below inside the arrays.
    if (batches->empty() || newPoll || batches->back().count == kBatchSize) {
        batches->emplace_back();
    }
    ReportBatch& batch = batches->back();
    const auto i = static_cast<size_t>(batch.count++);
    batch.records[i] = values.record;
    batch.channel[i] = values.channel;
    batch.b20Temp[i] = values.b20Temp;
    batch.paTemp[i] = values.paTemp;
}

std::string LineError(int number, const std::string& reason) {
    return "line " + std::to_string(number) + ": " + reason;
}

// Rows of one poll share their timestamp: a new timestamp starts a new batch.
void ReadCsv(const std::vector<std::string>& lines, size_t headerIndex, ReportInput* input) {
    std::string lastTimestamp;
    for (size_t i = headerIndex + 1; i < lines.size(); ++i) {
        const std::string trimmed = Trimmed(lines[i]);
        if (trimmed.empty()) continue;
        reportlog::ReportSample sample;
        const std::string reason = reportlog::ParseCsvRow(trimmed, &sample);
        if (reason.empty()) {
            const ReportValues values{sample.record, sample.channel, sample.b20Temp, sample.paTemp};
            AppendToBatches(values, sample.timestamp != lastTimestamp, &input->batches);
            // A bad row leaves the timestamp alone, so good rows of the same poll on either side
            // of it still share a batch.
            lastTimestamp = sample.timestamp;
        } else {
            // Lines are counted from 1 over the whole input, with the header and blank lines
            // included.
            input->errors.push_back(LineError(static_cast<int>(i + 1), reason));
        }
    }
}

// The frames are replayed through ReadReports, so batches and decoding are the window's.
void ReadHex(const std::vector<std::string>& lines, ReportInput* input) {
    std::vector<uint8_t> stream;
    std::vector<uint8_t> frame;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string trimmed = Trimmed(lines[i]);
        if (Skipped(trimmed)) continue;
        const std::string reason = CheckReportLine(trimmed, &frame);
        if (reason.empty()) {
            // Only frames that passed the checks enter the stream, so a bad line cannot upset the
            // decoding of its neighbours.
            stream.insert(stream.end(), frame.begin(), frame.end());
        } else {
            input->errors.push_back(LineError(static_cast<int>(i + 1), reason));
        }
    }
    ReplayPort port(stream);
    const CReader reader;
    for (;;) {
        // Made anew for each poll, so the slots past count are zero and hold nothing from the
        // batch before.
        ReportBatch batch;
        batch.count = reader.ReadReports(&port, batch.records.data(), batch.channel.data(),
                                         batch.b20Temp.data(), batch.paTemp.data());
        // A poll that returns no reports is taken as the end of the stream.
        if (batch.count == 0) break;
        input->batches.push_back(batch);
    }
}

}  // namespace

// Use frame only when the result is empty: after a hex error it still holds the earlier bytes, and
// after a failed frame check it holds the refused ones.
std::string CheckReportLine(const std::string& line, std::vector<uint8_t>* frame) {
    const std::string reason = ParseHexBytes(line, frame);
    return reason.empty() ? CheckFrame(*frame) : reason;
}

ReportInput ReadReportInput(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ReportInput input;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string trimmed = Trimmed(lines[i]);
        if (trimmed.empty()) continue;
        // Only the first non-blank line is compared, so a '#' line above the header makes the
        // input hex.
        if (trimmed == reportlog::kCsvHeader) {
            ReadCsv(lines, i, &input);
        } else {
            ReadHex(lines, &input);
        }
        // One line settles the form for the whole input. If all lines are blank the loop runs out,
        // and the result has neither batches nor errors.
        break;
    }
    return input;
}

}  // namespace talvex::render
