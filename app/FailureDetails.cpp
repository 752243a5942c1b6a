#include "FailureDetails.h"

namespace talvex::app {
namespace {

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

QString OpenRemedy(const OpenFailure& failure) {
    switch (failure.cause) {
        case OpenFailureCause::Permission:
            return QString::fromUtf8(
                "串口设备通常属于 dialout 组：执行 sudo usermod -aG dialout $USER，"
                "然后注销并重新登录。");
        case OpenFailureCause::Busy:
            return QString::fromUtf8("另一个程序正在使用该串口：fuser -v %1 列出占用它的进程。")
                .arg(Utf8(failure.device));
        case OpenFailureCause::Other:
            break;
    }
    return QString::fromUtf8("请检查读写器是否已连接、串口名是否正确。");
}

QString FileRemedy(FileFailure kind) {
    switch (kind) {
        case FileFailure::CreateRecording:
            return QString::fromUtf8("请选择一个存在且可写入的文件夹。");
        case FileFailure::WriteRecording:
            return QString::fromUtf8(
                "磁盘可能已满，或文件已被删除。已写入的记录到最后一次完整的读取为止，"
                "可以重新记录到另一个文件。");
        case FileFailure::SavePicture:
            return QString::fromUtf8("请选择一个可写入的文件夹，并检查磁盘空间。");
    }
    return {};
}

}  // namespace

QString OpenFailureDetails(const OpenFailure& failure) {
    return QString::fromUtf8("串口：%1\n设备：%2\n原因：%3\n%4")
        .arg(Utf8(failure.port), Utf8(failure.device),
             QString::fromLocal8Bit(failure.reason.c_str()), OpenRemedy(failure));
}

QString FileFailureDetails(FileFailure kind, const QString& path, const QString& reason) {
    return QString::fromUtf8("文件：%1\n原因：%2\n%3").arg(path, reason, FileRemedy(kind));
}

}  // namespace talvex::app
