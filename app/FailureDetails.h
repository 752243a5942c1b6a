#pragma once
// The "show details" part of the window's failure boxes: what failed, the system's reason and
// what to do about it.

#include <QString>

#include "PortOpenError.h"
#include "TestSequence.h"

namespace talvex::app {

/// The port, its device, the system's reason and the remedy for its cause.
QString OpenFailureDetails(const OpenFailure& failure);

/// What a failed file operation needs: the file, the system's reason and the remedy.
enum class FileFailure { CreateRecording, WriteRecording, SavePicture };
QString FileFailureDetails(FileFailure kind, const QString& path, const QString& reason);

/// The box's message for the step of the start sequence that failed ("配置系统失败", ...), to be
/// shown through Tr().
const char* StartFailureText(test::StartFailure failure);
/// The step's name for the stderr line ("ConfigSystem 1").
const char* StartStepName(test::StartFailure failure);

}  // namespace talvex::app
