// Reading hex report frames, monitor CSV and JSON lines into batches of reports, line by line.

#include "ReportInput.h"

#include <cctype>

#include "FrameChecks.h"
#include "ReplayPort.h"
#include "ReportLayout.h"
#include "ReportLog.h"
#include "TextFields.h"

namespace talvex::render {

namespace {

using text::HexDigit;
using text::Trimmed;

const std::string kUtf8Bom = "\xEF\xBB\xBF";

bool Skipped(const std::string& trimmed) {
    return trimmed.empty() || trimmed[0] == '#';
}

// A character of a bad line as the message shows it: quoted when printable, else its byte.
std::string Shown(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
    return "byte " + text::HexText(byte, 2);
}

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

// The faults ReadReports would find in the line's frame, in its words.
std::string CheckFrame(const std::vector<uint8_t>& bytes) {
    const auto size = static_cast<int32_t>(bytes.size());
    const frame::Fault fault = frame::JudgeWholeFrame(bytes.data(), size, report::kReportFrame);
    return frame::FaultText(fault, bytes.data(), size, report::kReportFrame);
}

struct ReportValues {
    SnrRecord record{};
    int16_t channel = 0;
    int16_t b20Temp = 0;
    int16_t paTemp = 0;
};

std::string LineError(int64_t number, const std::string& reason) {
    return "line " + std::to_string(number) + ": " + reason;
}

// Collects rows into the batches of their polls and hands each on once it is complete.
class BatchBuilder {
  public:
    explicit BatchBuilder(const BatchSink& sink) : m_sink(sink) {}

    void Add(const ReportValues& values, const std::string& timestamp, bool newPoll) {
        if (m_batch.count > 0 && (newPoll || m_batch.count == kBatchSize)) Flush();
        m_batch.timestamp = timestamp;
        const auto i = static_cast<size_t>(m_batch.count++);
        m_batch.records[i] = values.record;
        m_batch.channel[i] = values.channel;
        m_batch.b20Temp[i] = values.b20Temp;
        m_batch.paTemp[i] = values.paTemp;
    }
    void Flush() {
        if (m_batch.count == 0) return;
        m_sink(m_batch);
        m_batch = ReportBatch();
    }

  private:
    const BatchSink& m_sink;
    ReportBatch m_batch;
};

// The lines of the stream, each at most kMaxLineLength characters kept.
class LineSource {
  public:
    explicit LineSource(std::istream& in) : m_buffer(in.rdbuf()) {}

    /// The next line without its '\n'; false at the end. A longer line is cut, the rest
    /// skipped, and *tooLong set.
    bool Next(std::string* line, bool* tooLong) {
        line->clear();
        *tooLong = false;
        if (m_buffer == nullptr) return false;
        bool any = false;
        for (int c = m_buffer->sbumpc(); c != std::char_traits<char>::eof();
             c = m_buffer->sbumpc()) {
            any = true;
            if (c == '\n') break;
            if (line->size() < kMaxLineLength) {
                line->push_back(static_cast<char>(c));
            } else {
                *tooLong = true;
            }
        }
        if (any) ++m_number;
        return any;
    }
    int64_t Number() const { return m_number; }

  private:
    std::streambuf* m_buffer;
    int64_t m_number = 0;
};

class Reader {
  public:
    Reader(std::istream& in, const BatchSink& sink) : m_lines(in), m_sink(sink), m_builder(sink) {}

    ReadOutcome Run() {
        std::string line;
        bool tooLong = false;
        bool first = true;
        while (m_lines.Next(&line, &tooLong)) {
            if (first && line.rfind(kUtf8Bom, 0) == 0) line.erase(0, kUtf8Bom.size());
            first = false;
            if (tooLong) {
                Error(TooLongReason());
                continue;
            }
            const std::string trimmed(Trimmed(line));
            if (Skipped(trimmed)) continue;
            std::string difference;
            const reportlog::HeaderMatch header = reportlog::MatchCsvHeader(trimmed, &difference);
            if (header == reportlog::HeaderMatch::Header) {
                ReadRows(reportlog::ParseCsvRow);
            } else if (header == reportlog::HeaderMatch::NearHeader) {
                // Its rows are not read as hex frames, each a bad line: the header is named.
                Error("not the header of the report log: " + difference + " (the header is " +
                      reportlog::kCsvHeader + ")");
            } else if (trimmed[0] == '{') {
                Row(trimmed, reportlog::ParseJsonRow);
                ReadRows(reportlog::ParseJsonRow);
            } else {
                ReadHex(trimmed);
            }
            break;
        }
        return std::move(m_outcome);
    }

  private:
    using RowParser = std::string (*)(std::string_view, reportlog::ReportSample*);

    static std::string TooLongReason() {
        return "longer than " + std::to_string(kMaxLineLength) + " characters";
    }

    void Error(const std::string& reason) {
        if (m_outcome.errors.size() < kMaxErrorsKept) {
            m_outcome.errors.push_back(LineError(m_lines.Number(), reason));
        }
        ++m_outcome.errorCount;
    }

    void Row(const std::string& trimmed, RowParser parse) {
        reportlog::ReportSample sample;
        const std::string reason = parse(trimmed, &sample);
        if (!reason.empty()) {
            Error(reason);
            return;
        }
        const ReportValues values{sample.record, sample.channel, sample.b20Temp, sample.paTemp};
        m_builder.Add(values, sample.timestamp, sample.timestamp != m_lastTimestamp);
        m_lastTimestamp = sample.timestamp;
        ++m_outcome.reports;
    }

    // Rows of one poll share their timestamp: a new timestamp starts a new batch.
    void ReadRows(RowParser parse) {
        std::string line;
        bool tooLong = false;
        while (m_lines.Next(&line, &tooLong)) {
            if (tooLong) {
                Error(TooLongReason());
                continue;
            }
            const std::string trimmed(Trimmed(line));
            if (!trimmed.empty()) Row(trimmed, parse);
        }
        m_builder.Flush();
    }

    // The frames are replayed through ReadReports, so batches and decoding are the window's. A
    // poll is replayed once ten frames wait (or at the end), so each takes what it would take
    // from the whole stream.
    void ReadHex(const std::string& firstLine) {
        std::vector<uint8_t> frame;
        std::string line = firstLine;
        bool tooLong = false;
        do {
            if (tooLong) {
                Error(TooLongReason());
                continue;
            }
            const std::string trimmed(Trimmed(line));
            if (Skipped(trimmed)) continue;
            const std::string reason = CheckReportLine(trimmed, &frame);
            if (!reason.empty()) {
                Error(reason);
                continue;
            }
            m_port.Append(frame);
            if (++m_framesQueued >= kBatchSize) Replay(false);
        } while (m_lines.Next(&line, &tooLong));
        Replay(true);
    }

    void Replay(bool toTheEnd) {
        const CReader reader;
        while (m_framesQueued > 0 && (toTheEnd || m_framesQueued >= kBatchSize)) {
            const ReportBatch batch = report::ReadBatch(reader, &m_port);
            if (batch.count == 0) break;
            m_framesQueued -= batch.count;
            m_outcome.reports += batch.count;
            m_sink(batch);
        }
    }

    LineSource m_lines;
    const BatchSink& m_sink;
    BatchBuilder m_builder;
    ReplayPort m_port;
    int m_framesQueued = 0;
    std::string m_lastTimestamp;
    ReadOutcome m_outcome;
};

}  // namespace

std::string CheckReportLine(const std::string& line, std::vector<uint8_t>* frame) {
    const std::string reason = ParseHexBytes(line, frame);
    return reason.empty() ? CheckFrame(*frame) : reason;
}

ReadOutcome ReadReportStream(std::istream& in, const BatchSink& sink) {
    return Reader(in, sink).Run();
}

ReportInput ReadReportInput(std::istream& in) {
    ReportInput input;
    const BatchSink collect = [&input](const ReportBatch& batch) {
        input.batches.push_back(batch);
    };
    input.errors = ReadReportStream(in, collect).errors;
    return input;
}

}  // namespace talvex::render
