// The window's recording: the log file, its writer, and a failure that keeps the last whole poll.

#include "Recording.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace talvex::app {
namespace {

std::FILE* OpenForWriting(const QString& path) {
#ifdef _WIN32
    return _wfopen(path.toStdWString().c_str(), L"wb");
#else
    return std::fopen(QFile::encodeName(path).constData(), "wb");
#endif
}

std::filesystem::path FileSystemPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).constData());
#endif
}

}  // namespace

QString CRecording::Start(const QString& path) {
    Stop();
    m_reason.clear();
    m_wholeSize = 0;  // nothing whole of this file yet: not the last file's size
    m_file = OpenForWriting(path);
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
#ifndef _WIN32
    // Writes to a file that was removed succeed on POSIX, into nowhere: count it as failed.
    struct stat status {};
    if (fstat(fileno(m_file), &status) == 0 && status.st_nlink == 0) {
        Fail(ENOENT);
        return false;
    }
#endif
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
    const std::filesystem::path file = FileSystemPath(m_path);
    if (m_wholeSize > 0 && std::filesystem::file_size(file, ignored) > uintmax_t(m_wholeSize)) {
        std::filesystem::resize_file(file, uintmax_t(m_wholeSize), ignored);
    }
}

}  // namespace talvex::app
