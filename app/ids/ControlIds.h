#pragma once
// Resource identifiers of the application: dialog templates, strings, icon, control ids and the
// system-menu command. Handlers and tests address the window's controls by these numbers.

namespace talvex::app {

enum ResourceId : int {
    IDD_ABOUTBOX = 100,
    IDS_ABOUTBOX = 101,
    IDD_TALVEXSNR_DIALOG = 102,
    IDR_MAINFRAME = 128,
};

/// System-menu command of the About entry.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
/// System-menu commands of the entries below it: recording, pictures, reconnecting.
inline constexpr unsigned IDM_RECORD = 0x0020;
inline constexpr unsigned IDM_SAVEPICTURES = 0x0030;
inline constexpr unsigned IDM_RECONNECT = 0x0040;
/// System-menu command of "English": the window's texts in English, or back in Chinese.
inline constexpr unsigned IDM_ENGLISH = 0x0050;

/// Standard command ids of a dialog.
enum CommandId : int {
    IDOK = 1,
    IDCANCEL = 2,
};

/// Controls of the main window (template 102). Controls without an id use IDC_STATIC.
enum ControlId : int {
    IDC_STATIC = -1,
    IDC_COMBO_PORT = 1000,
    IDC_COMBO_BAUD = 1001,
    IDC_BUTTON_START = 1002,
    IDC_STATIC_SNR = 1003,
    IDC_STATIC_CHANNEL = 1004,
    IDC_STATIC_PA = 1005,
    IDC_COMBO_CHANNEL = 1006,
    IDC_EDIT_B20ALARM = 1007,
    IDC_EDIT_PAALARM = 1008,
    IDC_BUTTON_SETALARM = 1009,
    IDC_BUTTON_GETALARM = 1010,
    IDC_BUTTON_OPEN = 1011,
    IDC_BUTTON_CLEAR = 1012,
    IDC_COMBO_MODDEPTH = 1013,
    IDC_BUTTON_SETMODDEPTH = 1014,
    IDC_EDIT_FWT = 1015,
    IDC_BUTTON_SETTIMING = 1016,
    IDC_RADIO_COMPLEMENTARY = 1017,
    IDC_RADIO_FREE = 1018,
    IDC_CHECK_GROUP1 = 1019,
    IDC_CHECK_GROUP2 = 1020,
    IDC_CHECK_GROUP3 = 1021,
    IDC_RADIO_1P = 1022,
    IDC_RADIO_1N = 1023,
    IDC_RADIO_2P = 1024,
    IDC_RADIO_2N = 1025,
    IDC_RADIO_3P = 1026,
    IDC_RADIO_3N = 1027,
    IDC_CHECK_1P = 1028,
    IDC_CHECK_1N = 1029,
    IDC_CHECK_2P = 1030,
    IDC_CHECK_2N = 1031,
    IDC_CHECK_3P = 1032,
    IDC_CHECK_3N = 1033,
    IDC_BUTTON_SETANTENNA = 1034,
    IDC_EDIT_NRT = 1035,
    IDC_COMBO_RF = 1036,
    IDC_BUTTON_SETRF = 1037,
    IDC_COMBO_ANTCOUNT = 1038,
    IDC_COMBO_ANTINDEX = 1039,
    IDC_BUTTON_SELECTANTENNA = 1040,
};

}  // namespace talvex::app
