// The window's recording: the log file, its writer, and a failure that keeps the last whole poll.

#include "Recording.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "NativePath.h"

namespace talvex::app {

QString CRecording::Start(const QString& path) {
    Stop();
    m_reason.clear();
    m_wholeSize = 0;  // nothing whole of this file yet: not the last file's size
    m_file = views::OpenFile(path, "wb");
    if (m_file == nullptr) {
        m_reason = QString::fromLocal8Bit(std::strerror(errno));
        return m_reason;
    }
    m_path = path;
    m_writer = std::make_unique<reportlog::ReportLogWriter>(m_file, reportlog::RowFormat::Csv);
    if (!m_writer->WriteHeader()) {
        Fail(m_writer->ErrorNumber());
        return m_reason;
    }
    m_wholeSize = std::ftell(m_file);
    return {};
}

bool CRecording::WritePoll(int count, const SnrRecord* records, const int16_t* channel,
                           const int16_t* b20Temp, const int16_t* paTemp) {
    if (!IsOn()) return false;
    if (count <= 0) return true;
    const std::string stamp = reportlog::FormatTimestamp(std::chrono::system_clock::now());
    if (!m_writer->WritePoll(stamp, count, records, channel, b20Temp, paTemp)) {
        Fail(m_writer->ErrorNumber());
        return false;
    }
    // Writes to a file that was removed succeed on POSIX, into nowhere: count it as failed.
    if (views::IsRemoved(m_file)) {
        Fail(ENOENT);
        return false;
    }
    m_wholeSize = std::ftell(m_file);
    return true;
}

void CRecording::Stop() {
    if (m_file == nullptr) return;
    std::fclose(m_file);
    m_file = nullptr;
    m_writer.reset();
}

void CRecording::Fail(int errorNumber) {
    m_reason = QString::fromLocal8Bit(std::strerror(errorNumber != 0 ? errorNumber : EIO));
    Stop();
    // A row cut off by the failure goes; what was whole stays.
    std::error_code ignored;
    const std::filesystem::path file = views::NativePath(m_path);
    if (m_wholeSize > 0 && std::filesystem::file_size(file, ignored) > uintmax_t(m_wholeSize)) {
        std::filesystem::resize_file(file, uintmax_t(m_wholeSize), ignored);
    }
}

}  // namespace talvex::app
