#pragma once
// The file a recording writes, by the platform's own calls: opened for appending and never
// waited for, shortened only through the descriptor that the recording holds (whatever now
// bears its name is never touched), and checked for having been removed or replaced.

#include <QString>
#include <cstdint>
#include <cstdio>

namespace talvex::app::recordingfile {

/// Opens path for appending after emptying it; a regular file, a FIFO or pipe that a program
/// reads already, or a character device. Null with *reason set otherwise.
std::FILE* Open(const QString& path, QString* reason);

/// The size of an open regular file; -1 for a stream (a pipe, a device) or on failure.
int64_t Size(std::FILE* file);

/// Shortens the open regular file to size; nothing for a stream.
void CutTo(std::FILE* file, int64_t size);

/// "" while the open file still has its name; else why it has not (removed, or replaced by
/// another file under that name).
QString LostReason(std::FILE* file, const QString& path);

/// The system's text for errorNumber (EIO for 0).
QString ErrorText(int errorNumber);

}  // namespace talvex::app::recordingfile
