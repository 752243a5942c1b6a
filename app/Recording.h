#pragma once
// The window's recording of a test: every report handed to the views, one CSV row each (the
// monitor log of talvexctl, ReportLog.h), stamped with the host's UTC time of the poll and
// flushed after every poll, so that the file is complete whenever the process ends between
// polls. One header per file, whatever the Start/Stop cycles.
//
// Choices:
// - Starting replaces an existing file (the window's file dialog asks first). The file is
//   written at its end (a file emptied from outside gets a header again, no hole); a FIFO or a
//   pipe is written only while a program reads it, and never waited for.
// - After a failed write the file is cut back to its last whole poll, through its own
//   descriptor, so that it ends with a whole row; nothing more is written.
// - A file removed or replaced while it is written ends the recording (POSIX would accept the
//   rows into nowhere).

#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "ReportLog.h"

namespace talvex::app {

class CRecording {
  public:
    CRecording() = default;
    ~CRecording() { Stop(); }
    CRecording(const CRecording&) = delete;
    CRecording& operator=(const CRecording&) = delete;

    /// Creates (or replaces) the file and writes the header. "" or the system's reason.
    QString Start(const QString& path);
    /// Writes one poll's reports (count may be 0: nothing written). False once a write has
    /// failed; the recording has then ended (Reason() says why).
    bool WritePoll(const report::ReportBatch& poll);
    /// Closes the file.
    void Stop();

    bool IsOn() const { return m_file != nullptr; }
    const QString& Path() const { return m_path; }
    /// Why the last Start or write failed.
    const QString& Reason() const { return m_reason; }

  private:
    /// Ends the recording for reason, cutting the file back to wholeSize (-1: not at all).
    void Fail(const QString& reason, int64_t wholeSize);

    std::FILE* m_file = nullptr;
    std::unique_ptr<reportlog::ReportLogWriter> m_writer;
    QString m_path;
    QString m_reason;
};

}  // namespace talvex::app
