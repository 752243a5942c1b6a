/*
 * Turns failure causes into the texts of the failure boxes and the names of start steps. The two
 * Details functions fill a translated pattern with the facts of the failure and a remedy picked by
 * a switch on its cause. The start functions return plain string constants, so the caller does not
 * own them.
 */
#include "FailureDetails.h"

#include "Language.h"
#include "WindowTexts.h"

namespace talvex::app {
namespace {

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

QString OpenRemedy(const OpenFailure& failure) {
    switch (failure.cause) {
        case OpenFailureCause::Permission:
            return Tr(texts::kPermissionRemedy);
        case OpenFailureCause::Busy:
            return Tr(texts::kBusyRemedy).arg(Utf8(failure.device));
        case OpenFailureCause::Other:
            // Shares the general remedy below, as would a value outside the enumeration.
            break;
    }
    return Tr(texts::kOpenRemedy);
}

QString FileRemedy(FileFailure kind) {
    switch (kind) {
        case FileFailure::CreateRecording:
            return Tr(texts::kCreateRecordingRemedy);
        case FileFailure::WriteRecording:
            return Tr(texts::kWriteRecordingRemedy);
        case FileFailure::SavePicture:
            return Tr(texts::kSavePictureRemedy);
    }
    return {};
}

}  // namespace

QString OpenFailureDetails(const OpenFailure& failure) {
    // The four values go in with a single arg() call, so a percent sign followed by a digit inside
    // a reason or device name is not taken for a placeholder. The reason is decoded with the
    // system's 8-bit encoding, the names as UTF-8.
    return Tr(texts::kOpenDetails)
        .arg(Utf8(failure.port), Utf8(failure.device),
             QString::fromLocal8Bit(failure.reason.c_str()), OpenRemedy(failure));
}

QString FileFailureDetails(FileFailure kind, const QString& path, const QString& reason) {
    return Tr(texts::kFileDetails).arg(path, reason, FileRemedy(kind));
}

const char* StartFailureText(test::StartFailure failure) {
    switch (failure) {
        case test::StartFailure::ConfigSystem:
            return texts::kConfigFailed;
        case test::StartFailure::ControlRf:
            return texts::kRfResetFailed;
        // A failed RunTest has no message of its own and gets the general start text, as does
        // None.
        case test::StartFailure::RunTest:
        case test::StartFailure::None:
            break;
    }
    return texts::kStartFailed;
}

const char* StartStepName(test::StartFailure failure) {
    switch (failure) {
        case test::StartFailure::ConfigSystem:
            return "ConfigSystem 1";
        case test::StartFailure::ControlRf:
            return "ControlRf reset";
        case test::StartFailure::RunTest:
            return "RunTest 1";
        // No step failed, so the name is empty, not null.
        case test::StartFailure::None:
            break;
    }
    return "";
}

}  // namespace talvex::app
