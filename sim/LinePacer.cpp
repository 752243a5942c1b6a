// The simulated reader's line: answers after their delay, reports at their rate, every frame
// at the byte time of the baud rate.

#include "LinePacer.h"

#include <algorithm>
#include <cstdio>

#include "ReportLayout.h"

namespace talvex::sim {

namespace {

constexpr int kFallbackBaud = 115200;
constexpr double kBitsPerByte = 10;  // 8N1: start, eight data bits, stop
constexpr uint8_t kNoiseAvoided = 0x7E;

using Ms = std::chrono::milliseconds;

}  // namespace

LinePacer::LinePacer(const Options& options, ReaderModel& model)
    : m_options(options), m_model(model) {}

void LinePacer::Start() {
    m_nextByteAt = Time{0};
    m_nextCmd55At = Ms(m_options.cmd55EveryMs);
    if (m_options.baud > 0) NoticeRateCap(m_options.baud);
}

void LinePacer::Receive(const uint8_t* data, size_t length, Time now) {
    for (Bytes& answer : m_model.Feed(data, length)) {
        ++m_answersSeen;
        if (m_options.dropAnswerEveryN > 0 && m_answersSeen % m_options.dropAnswerEveryN == 0) {
            continue;
        }
        m_scheduled.push_back({now + Ms(m_options.answerDelayMs), std::move(answer)});
    }
}

void LinePacer::Advance(Time now) {
    while (!m_scheduled.empty() && m_scheduled.front().due <= now) {
        Queue(std::move(m_scheduled.front().bytes), false, now);
        m_scheduled.pop_front();
        ++m_answersSent;
    }
    ScheduleReports(now);
}

void LinePacer::Queue(Bytes bytes, bool report, Time now) {
    if (m_line.empty() && m_nextByteAt < now) m_nextByteAt = now;  // an idle line starts now
    if (m_options.noiseBetweenFrames > 0) {
        Bytes noise;
        while (noise.size() < static_cast<size_t>(m_options.noiseBetweenFrames)) {
            m_noiseState ^= m_noiseState << 13;  // xorshift32
            m_noiseState ^= m_noiseState >> 17;
            m_noiseState ^= m_noiseState << 5;
            const auto byte = static_cast<uint8_t>(m_noiseState >> 24);
            if (byte != kNoiseAvoided) noise.push_back(byte);
        }
        m_line.push_back({std::move(noise), false});
    }
    m_line.push_back({std::move(bytes), report});
}

LinePacer::Time LinePacer::LineFreeAt() const {
    Time free = m_nextByteAt;
    for (const Frame& f : m_line) free += FrameTime(f.bytes.size());
    return free;
}

void LinePacer::ScheduleReports(Time now) {
    const bool running = m_model.TestRunning();
    if (running && !m_wasRunning) {
        // The quiet time counts from when the RunTest answer goes out.
        m_nextReportAt = now + Ms(m_options.answerDelayMs + m_options.firstReportDelayMs);
    }
    if (!running && m_wasRunning && m_line.size() > 1) {
        // A stopped test sends no further report; the one on the wire finishes.
        const auto rest = std::remove_if(m_line.begin() + 1, m_line.end(),
                                         [](const Frame& f) { return f.report; });
        m_line.erase(rest, m_line.end());
    }
    m_wasRunning = running;
    if (m_options.cmd55EveryMs > 0 && now >= m_nextCmd55At) {
        Queue(m_model.Cmd55Answer(), false, now);
        m_nextCmd55At = now + Ms(m_options.cmd55EveryMs);
    }
    if (!running || m_options.reportsPerSecond <= 0) return;
    const int group = std::max(1, m_options.burstReports);
    const auto period = std::chrono::duration_cast<Time>(
        std::chrono::duration<double>(group / m_options.reportsPerSecond));
    // A report begins at its due time, or once the line is free when that is later: a rate
    // above what the line carries is capped by it, and a late call delays a report's delivery
    // but not the schedule, so the rate holds however coarse the caller's wake-ups are.
    for (;;) {
        const Time begin = std::max(m_nextReportAt, LineFreeAt());
        if (begin > now) return;
        const double seconds = std::chrono::duration<double>(begin).count();
        for (int i = 0; i < group; ++i) Queue(m_model.NextReport(seconds), true, begin);
        m_nextReportAt = std::max(m_nextReportAt + period, begin);
    }
}

void LinePacer::SetBaud(int baud) {
    if (baud <= 0) baud = kFallbackBaud;
    m_baud = baud;
    NoticeRateCap(baud);
    m_byteTime =
        std::chrono::duration_cast<Time>(std::chrono::duration<double>(kBitsPerByte / baud));
}

std::vector<LinePacer::Frame> LinePacer::TakeSent(Time now) {
    std::vector<Frame> sent;
    while (!m_line.empty()) {
        const Time end = m_nextByteAt + FrameTime(m_line.front().bytes.size());
        if (end > now) break;
        m_nextByteAt = end;
        sent.push_back(std::move(m_line.front()));
        m_line.pop_front();
    }
    return sent;
}

LinePacer::Time LinePacer::NextEvent(Time now, Time latest) const {
    Time next = latest;
    if (!m_line.empty())
        next = std::min(next, m_nextByteAt + FrameTime(m_line.front().bytes.size()));
    if (!m_scheduled.empty()) next = std::min(next, m_scheduled.front().due);
    if (m_model.TestRunning() && m_options.reportsPerSecond > 0) {
        next = std::min(next, std::max(m_nextReportAt, LineFreeAt()));
    }
    if (m_options.cmd55EveryMs > 0) next = std::min(next, m_nextCmd55At);
    return std::max(next, now);
}

void LinePacer::Clear() {
    m_line.clear();
    m_scheduled.clear();
}

double LinePacer::MaxReportRate() const {
    return m_baud / kBitsPerByte / report::kMinReportSize;
}

void LinePacer::NoticeRateCap(int baud) {
    const double maxRate =
        baud / kBitsPerByte / (report::kMinReportSize + std::max(0, m_options.noiseBetweenFrames));
    if (m_options.reportsPerSecond > maxRate && baud != m_noticedBaud) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%g reports/s asked; at %d baud the line carries at most %.1f",
                      m_options.reportsPerSecond, baud, maxRate);
        if (m_options.onNotice) m_options.onNotice(text);
        m_noticedBaud = baud;
    }
}

}  // namespace talvex::sim
