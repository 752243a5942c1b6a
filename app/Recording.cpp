// The window's recording: the log file, its writer, and a failure that keeps the last whole poll.

#include "Recording.h"

#include <chrono>

#include "RecordingFile.h"

namespace talvex::app {

namespace file = recordingfile;

QString CRecording::Start(const QString& path) {
    Stop();
    m_reason.clear();
    m_file = file::Open(path, &m_reason);
    if (m_file == nullptr) return m_reason;
    m_path = path;
    m_writer = std::make_unique<reportlog::ReportLogWriter>(m_file, reportlog::RowFormat::Csv);
    if (!m_writer->WriteHeader()) {
        Fail(file::ErrorText(m_writer->ErrorNumber()), 0);
        return m_reason;
    }
    return {};
}

bool CRecording::WritePoll(const report::ReportBatch& poll) {
    if (!IsOn()) return false;
    const QString lost = file::LostReason(m_file, m_path);
    if (!lost.isEmpty()) {
        Fail(lost, -1);
        return false;
    }
    if (poll.count <= 0) return true;
    const int64_t whole = file::Size(m_file);
    // Emptied from outside: the rows that follow get a header again.
    if (whole == 0 && !m_writer->WriteHeader()) {
        Fail(file::ErrorText(m_writer->ErrorNumber()), whole);
        return false;
    }
    report::ReportBatch stamped = poll;
    stamped.timestamp = reportlog::FormatTimestamp(std::chrono::system_clock::now());
    if (!m_writer->WritePoll(stamped, stamped.count)) {
        Fail(file::ErrorText(m_writer->ErrorNumber()), whole);
        return false;
    }
    return true;
}

void CRecording::Stop() {
    if (m_file == nullptr) return;
    std::fclose(m_file);
    m_file = nullptr;
    m_writer.reset();
}

void CRecording::Fail(const QString& reason, int64_t wholeSize) {
    m_reason = reason;
    // A row cut off by the failure goes; what was whole stays. Only this file, by its
    // descriptor: the name may belong to another file by now.
    if (wholeSize >= 0 && file::Size(m_file) > wholeSize) file::CutTo(m_file, wholeSize);
    Stop();
}

}  // namespace talvex::app
