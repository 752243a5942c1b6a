#pragma once
// The texts of the window and its boxes, each once, in the window's own language (Chinese).
// Each is marked for Qt Linguist (context "TalvexSnr"): lupdate collects them, with the texts
// of the dialog templates and of the graph views, into translations/TalvexSnr_en.ts, and Tr()
// shows a text in the language chosen (Language.h). The texts are UTF-8.

#include <QtGlobal>

namespace talvex::app::texts {

// Main window, at work.
inline constexpr char kOpenError[] = QT_TRANSLATE_NOOP("TalvexSnr", "打开串口错误!");
inline constexpr char kConfigFailed[] = QT_TRANSLATE_NOOP("TalvexSnr", "配置系统失败");
inline constexpr char kRfResetFailed[] = QT_TRANSLATE_NOOP("TalvexSnr", "射频复位失败");
inline constexpr char kStartFailed[] = QT_TRANSLATE_NOOP("TalvexSnr", "开始测试失败");

// Reader settings.
inline constexpr char kDataError[] = QT_TRANSLATE_NOOP("TalvexSnr", "数据错误");
inline constexpr char kAlarmTooLow[] =
    QT_TRANSLATE_NOOP("TalvexSnr", "报警温度太低，没有实际意义，是否需要设置？");
inline constexpr char kAlarmTooHigh[] =
    QT_TRANSLATE_NOOP("TalvexSnr", "报警温度太高，没有实际意义，是否需要设置？");
inline constexpr char kQuestionCaption[] = QT_TRANSLATE_NOOP("TalvexSnr", "提示");
inline constexpr char kSetOk[] = QT_TRANSLATE_NOOP("TalvexSnr", "设置成功");
inline constexpr char kSetFailed[] = QT_TRANSLATE_NOOP("TalvexSnr", "设置失败");
inline constexpr char kGetOk[] = QT_TRANSLATE_NOOP("TalvexSnr", "获取成功");
inline constexpr char kChooseMode[] = QT_TRANSLATE_NOOP("TalvexSnr", "请选择天线工作模式");
inline constexpr char kAntennaOk[] = QT_TRANSLATE_NOOP("TalvexSnr", "控制天线成功");
inline constexpr char kAntennaFailed[] = QT_TRANSLATE_NOOP("TalvexSnr", "控制天线失败");
inline constexpr char kRfOk[] = QT_TRANSLATE_NOOP("TalvexSnr", "控制射频成功");
inline constexpr char kRfFailed[] = QT_TRANSLATE_NOOP("TalvexSnr", "控制射频失败");
inline constexpr char kIndexAboveCount[] =
    QT_TRANSLATE_NOOP("TalvexSnr", "天线索引不允许大于天线数目，请重新选择");
inline constexpr char kSelectOk[] = QT_TRANSLATE_NOOP("TalvexSnr", "选择天线成功");
inline constexpr char kSelectFailed[] = QT_TRANSLATE_NOOP("TalvexSnr", "选择天线失败");

// Field prompts.
inline constexpr char kPromptInteger[] = QT_TRANSLATE_NOOP("TalvexSnr", "请键入一个整数。");
inline constexpr char kPromptPositive[] = QT_TRANSLATE_NOOP("TalvexSnr", "“请填入一个正整数。”");

// The menu of the About entry (string 101) and its additions.
inline constexpr char kAboutMenu[] = QT_TRANSLATE_NOOP("TalvexSnr", "关于 TalvexSnr(&A)...");
inline constexpr char kRecord[] = QT_TRANSLATE_NOOP("TalvexSnr", "记录到文件...");
inline constexpr char kStopRecording[] = QT_TRANSLATE_NOOP("TalvexSnr", "停止记录");
inline constexpr char kSavePictures[] = QT_TRANSLATE_NOOP("TalvexSnr", "保存图像...");
inline constexpr char kReconnect[] = QT_TRANSLATE_NOOP("TalvexSnr", "断线自动重连");
inline constexpr char kEnglish[] = "English";  // the same in either language
inline constexpr char kRecordingSuffix[] = QT_TRANSLATE_NOOP("TalvexSnr", "（记录中）");
inline constexpr char kWaitingSuffix[] = QT_TRANSLATE_NOOP("TalvexSnr", "（等待重连）");

// The additions' messages.
inline constexpr char kCannotRecord[] = QT_TRANSLATE_NOOP("TalvexSnr", "无法创建记录文件：");
inline constexpr char kRecordingFailed[] =
    QT_TRANSLATE_NOOP("TalvexSnr", "写入记录文件失败，记录已停止：");
inline constexpr char kCannotSavePictures[] = QT_TRANSLATE_NOOP("TalvexSnr", "保存图像失败：");
inline constexpr char kPicturesSaved[] = QT_TRANSLATE_NOOP("TalvexSnr", "图像已保存到文件夹：");
inline constexpr char kDemoFailed[] = QT_TRANSLATE_NOOP("TalvexSnr", "模拟读写器启动失败");

// The details of failure boxes (%1... filled in by FailureDetails.cpp).
inline constexpr char kOpenDetails[] =
    QT_TRANSLATE_NOOP("TalvexSnr", "串口：%1\n设备：%2\n原因：%3\n%4");
inline constexpr char kFileDetails[] = QT_TRANSLATE_NOOP("TalvexSnr", "文件：%1\n原因：%2\n%3");
inline constexpr char kPermissionRemedy[] = QT_TRANSLATE_NOOP(
    "TalvexSnr",
    "串口设备通常属于 dialout 组：执行 sudo usermod -aG dialout $USER，然后注销并重新登录。");
inline constexpr char kBusyRemedy[] =
    QT_TRANSLATE_NOOP("TalvexSnr", "另一个程序正在使用该串口：fuser -v %1 列出占用它的进程。");
inline constexpr char kOpenRemedy[] =
    QT_TRANSLATE_NOOP("TalvexSnr", "请检查读写器是否已连接、串口名是否正确。");
inline constexpr char kCreateRecordingRemedy[] =
    QT_TRANSLATE_NOOP("TalvexSnr", "请选择一个存在且可写入的文件夹。");
inline constexpr char kWriteRecordingRemedy[] =
    QT_TRANSLATE_NOOP("TalvexSnr",
                      "磁盘可能已满，或文件已被删除。已写入的记录到最后一次完整的读取为止，可以重新"
                      "记录到另一个文件。");
inline constexpr char kSavePictureRemedy[] =
    QT_TRANSLATE_NOOP("TalvexSnr", "请选择一个可写入的文件夹，并检查磁盘空间。");

}  // namespace talvex::app::texts
