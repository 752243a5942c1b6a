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
    : options_(options), model_(model) {}

void LinePacer::Start() {
    nextByteAt_ = Time{0};
    nextCmd55At_ = Ms(options_.cmd55EveryMs);
    if (options_.baud > 0) NoticeRateCap(options_.baud);
}

void LinePacer::Receive(const uint8_t* data, size_t length, Time now) {
    for (Bytes& answer : model_.Feed(data, length)) {
        ++answersSeen_;
        if (options_.dropAnswerEveryN > 0 && answersSeen_ % options_.dropAnswerEveryN == 0) {
            continue;
        }
        scheduled_.push_back({now + Ms(options_.answerDelayMs), std::move(answer)});
    }
}

void LinePacer::Advance(Time now) {
    while (!scheduled_.empty() && scheduled_.front().due <= now) {
        Queue(std::move(scheduled_.front().bytes), false, now);
        scheduled_.pop_front();
        ++answersSent_;
    }
    ScheduleReports(now);
}

void LinePacer::Queue(Bytes bytes, bool report, Time now) {
    if (line_.empty() && nextByteAt_ < now) nextByteAt_ = now;  // an idle line starts now
    if (options_.noiseBetweenFrames > 0) {
        Bytes noise;
        while (noise.size() < static_cast<size_t>(options_.noiseBetweenFrames)) {
            noiseState_ ^= noiseState_ << 13;  // xorshift32
            noiseState_ ^= noiseState_ >> 17;
            noiseState_ ^= noiseState_ << 5;
            const auto byte = static_cast<uint8_t>(noiseState_ >> 24);
            if (byte != kNoiseAvoided) noise.push_back(byte);
        }
        line_.push_back({std::move(noise), false});
    }
    line_.push_back({std::move(bytes), report});
}

LinePacer::Time LinePacer::LineFreeAt() const {
    Time free = nextByteAt_;
    for (const Frame& f : line_) free += FrameTime(f.bytes.size());
    return free;
}

void LinePacer::ScheduleReports(Time now) {
    const bool running = model_.TestRunning();
    if (running && !wasRunning_) {
        // The quiet time counts from when the RunTest answer goes out.
        nextReportAt_ = now + Ms(options_.answerDelayMs + options_.firstReportDelayMs);
    }
    if (!running && wasRunning_ && line_.size() > 1) {
        // A stopped test sends no further report; the one on the wire finishes.
        const auto rest =
            std::remove_if(line_.begin() + 1, line_.end(), [](const Frame& f) { return f.report; });
        line_.erase(rest, line_.end());
    }
    wasRunning_ = running;
    if (options_.cmd55EveryMs > 0 && now >= nextCmd55At_) {
        Queue(model_.Cmd55Answer(), false, now);
        nextCmd55At_ = now + Ms(options_.cmd55EveryMs);
    }
    if (!running || options_.reportsPerSecond <= 0) return;
    const int group = std::max(1, options_.burstReports);
    const auto period = std::chrono::duration_cast<Time>(
        std::chrono::duration<double>(group / options_.reportsPerSecond));
    // A report begins at its due time, or once the line is free when that is later: a rate
    // above what the line carries is capped by it, and a late call delays a report's delivery
    // but not the schedule, so the rate holds however coarse the caller's wake-ups are.
    for (;;) {
        const Time begin = std::max(nextReportAt_, LineFreeAt());
        if (begin > now) return;
        const double seconds = std::chrono::duration<double>(begin).count();
        for (int i = 0; i < group; ++i) Queue(model_.NextReport(seconds), true, begin);
        nextReportAt_ = std::max(nextReportAt_ + period, begin);
    }
}

void LinePacer::SetBaud(int baud) {
    if (baud <= 0) baud = kFallbackBaud;
    baud_ = baud;
    NoticeRateCap(baud);
    byteTime_ =
        std::chrono::duration_cast<Time>(std::chrono::duration<double>(kBitsPerByte / baud));
}

std::vector<LinePacer::Frame> LinePacer::TakeSent(Time now) {
    std::vector<Frame> sent;
    while (!line_.empty()) {
        const Time end = nextByteAt_ + FrameTime(line_.front().bytes.size());
        if (end > now) break;
        nextByteAt_ = end;
        sent.push_back(std::move(line_.front()));
        line_.pop_front();
    }
    return sent;
}

LinePacer::Time LinePacer::NextEvent(Time now, Time latest) const {
    Time next = latest;
    if (!line_.empty()) next = std::min(next, nextByteAt_ + FrameTime(line_.front().bytes.size()));
    if (!scheduled_.empty()) next = std::min(next, scheduled_.front().due);
    if (model_.TestRunning() && options_.reportsPerSecond > 0) {
        next = std::min(next, std::max(nextReportAt_, LineFreeAt()));
    }
    if (options_.cmd55EveryMs > 0) next = std::min(next, nextCmd55At_);
    return std::max(next, now);
}

void LinePacer::Clear() {
    line_.clear();
    scheduled_.clear();
}

double LinePacer::MaxReportRate() const {
    return baud_ / kBitsPerByte / report::kMinReportSize;
}

void LinePacer::NoticeRateCap(int baud) {
    const double maxRate =
        baud / kBitsPerByte / (report::kMinReportSize + std::max(0, options_.noiseBetweenFrames));
    if (options_.reportsPerSecond > maxRate && baud != noticedBaud_) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%g reports/s asked; at %d baud the line carries at most %.1f",
                      options_.reportsPerSecond, baud, maxRate);
        if (options_.onNotice) options_.onNotice(text);
        noticedBaud_ = baud;
    }
}

}  // namespace talvex::sim
