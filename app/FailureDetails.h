#pragma once
// The "show details" part of the window's failure boxes: what failed, the system's reason and
// what to do about it.

#include <QString>

#include "PortOpenError.h"

namespace talvex::app {

/// The port, its device, the system's reason and the remedy for its cause.
QString OpenFailureDetails(const OpenFailure& failure);

/// What a failed file operation needs: the file, the system's reason and the remedy.
enum class FileFailure { CreateRecording, WriteRecording, SavePicture };
QString FileFailureDetails(FileFailure kind, const QString& path, const QString& reason);

}  // namespace talvex::app
