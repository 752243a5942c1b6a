/*
 * Holds the layout of the main window and the About box as fixed tables and hands each out by
 * const reference. The two builders list one row per control; each row goes through Control(),
 * which spreads a Style preset over the flags of a ControlTemplate. The public functions at the
 * end keep each finished table in a static, so a builder runs once, on the first request, and
 * later callers share the same object. Nothing here creates widgets: the rows carry only the
 * initial state.
 */
#include "DialogTemplate.h"

#include <QtGlobal>

#include "ControlIds.h"

namespace talvex::app {
namespace {

using K = ControlKind;

// The window's texts are marked with QT_TRANSLATE_NOOP for the translation catalogue
// (Language.h); the dialog shows them through Tr().

std::vector<std::string> Numbered(const std::string& prefix, int first, int last) {
    // Both ends are included: Numbered("COM", 1, 19) gives the 19 items COM1 to COM19. A last
    // below first gives an empty list.
    std::vector<std::string> items;
    for (int n = first; n <= last; ++n) items.push_back(prefix + std::to_string(n));
    return items;
}

// The four marks of a row, all off by default. The presets below use designated initializers,
// which C++ accepts only in declaration order, so reordering these fields breaks their
// compilation.
struct Style {
    bool group = false;
    bool tab = false;
    bool disabled = false;
    bool hidden = false;
};
// For group frames and the About box's icon and texts, which neither start a group nor take a tab
// stop.
constexpr Style kNone{};
// For the visible labels and the graphs of the main window: each starts a new group but is no tab
// stop.
constexpr Style kGroup{.group = true};
// For the controls that can be used from the start, such as the port list, Open and Clear.
constexpr Style kTab{.tab = true};
// For the first radio button of each pair. The group mark separates the pair from the rows before
// it, so 1P carries it and 1N does not.
constexpr Style kGroupDisabled{.group = true, .disabled = true};
// For the second radio button of a pair, which must stay without the group mark to belong with the
// first.
constexpr Style kDisabled{.disabled = true};
// For the check boxes, Start and the Set buttons, which begin greyed out and need enabling before
// use.
constexpr Style kTabDisabled{.tab = true, .disabled = true};
constexpr Style kGroupHidden{.group = true, .hidden = true};
// These rows carry two marks against use, so clearing hidden alone still leaves the control marked
// disabled.
constexpr Style kTabHiddenDisabled{.tab = true, .disabled = true, .hidden = true};

// Makes one row from positional values in the order id, kind, text, place, size, style. Items
// matter only for drop-down lists and default to none.
ControlTemplate Control(int id, K kind, std::string text, int x, int y, int cx, int cy, Style s,
                        std::vector<std::string> items = {}) {
    // The values are matched to the members of ControlTemplate by position. The four flags are
    // neighbouring bools, so a swap here or in the struct would compile without an error and mix
    // up the marks.
    return ControlTemplate{id, kind,    std::move(text), x,          y,        cx,
                           cy, s.group, s.tab,           s.disabled, s.hidden, std::move(items)};
}

// Row order carries meaning, so a new control belongs next to the ones it works with: a radio pair
// must stay together, its group-marked button first. Labels and frames share IDC_STATIC, so that
// id cannot pick out a single control. The five hidden rows lie over the place of the visible
// PaAlarm label and field; showing one without hiding those makes them overlap.
DialogTemplate BuildMainWindow() {
    // One list, 1 to 20, serves both the antenna count and the antenna index. It is const, so each
    // of the two rows gets its own copy.
    const auto counts = Numbered("", 1, 20);
    // The graphs are stacked with gaps of 4 units: the first ends at 122 + 150 = 272 and the next
    // starts at 276, ends at 360, and the last runs from 364 to 448, inside the height of 453.
    // Changing one graph's height means moving those below it.
    return DialogTemplate{
        IDD_TALVEXSNR_DIALOG,
        "Brisca TalvexSnr",
        714,
        453,
        {
            Control(IDC_STATIC, K::GroupBox, "", 9, 49, 278, 27, kNone),
            Control(IDC_STATIC, K::GroupBox, "", 291, 49, 278, 27, kNone),
            Control(IDC_RADIO_COMPLEMENTARY, K::RadioButton,
                    QT_TRANSLATE_NOOP("TalvexSnr", "互补模式"), 13, 49, 48, 10, kGroupDisabled),
            Control(IDC_RADIO_FREE, K::RadioButton, QT_TRANSLATE_NOOP("TalvexSnr", "自由模式"), 296,
                    49, 48, 10, kDisabled),
            Control(IDC_CHECK_GROUP1, K::CheckBox, QT_TRANSLATE_NOOP("TalvexSnr", "第1组"), 17, 61,
                    36, 10, kTabDisabled),
            Control(IDC_RADIO_1P, K::RadioButton, "1P", 53, 61, 24, 10, kGroupDisabled),
            Control(IDC_RADIO_1N, K::RadioButton, "1N", 78, 61, 24, 10, kDisabled),
            Control(IDC_CHECK_GROUP2, K::CheckBox, QT_TRANSLATE_NOOP("TalvexSnr", "第2组"), 111, 61,
                    36, 10, kTabDisabled),
            Control(IDC_RADIO_2P, K::RadioButton, "2P", 147, 61, 24, 10, kGroupDisabled),
            Control(IDC_RADIO_2N, K::RadioButton, "2N", 172, 61, 24, 10, kDisabled),
            Control(IDC_CHECK_GROUP3, K::CheckBox, QT_TRANSLATE_NOOP("TalvexSnr", "第3组"), 203, 61,
                    36, 10, kTabDisabled),
            Control(IDC_RADIO_3P, K::RadioButton, "3P", 239, 61, 24, 10, kGroupDisabled),
            Control(IDC_RADIO_3N, K::RadioButton, "3N", 263, 61, 24, 10, kDisabled),
            Control(IDC_STATIC_SNR, K::Graph, "SNR", 0, 122, 713, 150, kGroup),
            Control(IDC_STATIC, K::StaticText, "COM:", 12, 18, 17, 8, kGroup),
            Control(IDC_COMBO_PORT, K::DropDownList, "", 34, 14, 39, 94, kTab,
                    Numbered("COM", 1, 19)),
            Control(IDC_STATIC, K::StaticText, "Br:", 87, 18, 13, 8, kGroup),
            Control(IDC_COMBO_BAUD, K::DropDownList, "", 105, 14, 39, 94, kTab,
                    {"9600", "38400", "115200"}),
            Control(IDC_BUTTON_START, K::PushButton, "Start", 210, 14, 38, 14, kTabDisabled),
            Control(IDC_STATIC_CHANNEL, K::Graph, "CH", 0, 276, 713, 84, kGroup),
            Control(IDC_STATIC_PA, K::Graph, "PA", 0, 364, 713, 84, kGroup),
            Control(IDC_STATIC, K::StaticText, "CH:", 321, 17, 13, 8, kGroupHidden),
            Control(
                IDC_COMBO_CHANNEL, K::DropDownList, "", 336, 14, 35, 94, kTabHiddenDisabled,
                {QT_TRANSLATE_NOOP("TalvexSnr", "自动"), QT_TRANSLATE_NOOP("TalvexSnr", "通道1"),
                 QT_TRANSLATE_NOOP("TalvexSnr", "通道2")}),
            Control(IDC_STATIC, K::StaticText, "B20Alarm:", 317, 18, 37, 8, kGroupHidden),
            Control(IDC_EDIT_B20ALARM, K::Edit, "", 329, 13, 40, 14, kTabHiddenDisabled),
            Control(IDC_STATIC, K::StaticText, "PaAlarm:", 319, 17, 33, 8, kGroup),
            Control(IDC_EDIT_PAALARM, K::Edit, "", 353, 14, 40, 14, kTab),
            Control(IDC_BUTTON_SETALARM, K::PushButton, "Set", 397, 14, 29, 14, kTabDisabled),
            Control(IDC_BUTTON_GETALARM, K::PushButton, "Get", 320, 15, 38, 14, kTabHiddenDisabled),
            Control(IDC_BUTTON_OPEN, K::PushButton, "Open", 151, 14, 38, 14, kTab),
            Control(IDC_BUTTON_CLEAR, K::PushButton, "Clear", 259, 14, 38, 14, kTab),
            Control(IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("TalvexSnr", "串口"), 3, 3, 193, 30,
                    kNone),
            Control(IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("TalvexSnr", "测试信息"), 204, 3,
                    102, 30, kNone),
            Control(IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("TalvexSnr", "温度控制(65~180℃)"),
                    314, 3, 117, 30, kNone),
            Control(IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("TalvexSnr", "调制深度"), 438, 3, 87,
                    30, kNone),
            Control(IDC_COMBO_MODDEPTH, K::DropDownList, "", 445, 14, 39, 94, kTab,
                    {"100%", "10%"}),
            Control(IDC_BUTTON_SETMODDEPTH, K::PushButton, "Set", 490, 14, 29, 14, kTabDisabled),
            Control(IDC_STATIC, K::GroupBox,
                    QT_TRANSLATE_NOOP("TalvexSnr", "时间规范(0ms<Fwt<255ms   500us<Nrt<7000us)"),
                    535, 3, 173, 30, kNone),
            Control(IDC_EDIT_FWT, K::Edit, "", 560, 13, 26, 14, kTab),
            Control(IDC_BUTTON_SETTIMING, K::PushButton, "Set", 674, 14, 29, 14, kTabDisabled),
            Control(IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("TalvexSnr", "天线控制1"), 4, 37,
                    611, 44, kNone),
            Control(IDC_CHECK_1P, K::CheckBox, "1P", 299, 61, 24, 10, kTabDisabled),
            Control(IDC_CHECK_1N, K::CheckBox, "1N", 347, 61, 24, 10, kTabDisabled),
            Control(IDC_CHECK_2P, K::CheckBox, "2P", 395, 61, 24, 10, kTabDisabled),
            Control(IDC_CHECK_2N, K::CheckBox, "2N", 443, 61, 24, 10, kTabDisabled),
            Control(IDC_CHECK_3P, K::CheckBox, "3P", 491, 61, 24, 10, kTabDisabled),
            Control(IDC_CHECK_3N, K::CheckBox, "3N", 539, 61, 24, 10, kTabDisabled),
            Control(IDC_BUTTON_SETANTENNA, K::PushButton, "Set", 574, 54, 38, 21, kTabDisabled),
            Control(IDC_STATIC, K::StaticText, "Fwt:", 541, 17, 17, 8, kGroup),
            Control(IDC_EDIT_NRT, K::Edit, "", 620, 13, 39, 14, kTab),
            Control(IDC_STATIC, K::StaticText, "Nrt:", 600, 17, 17, 8, kGroup),
            Control(IDC_STATIC, K::GroupBox, "RF", 621, 37, 87, 44, kNone),
            Control(IDC_COMBO_RF, K::DropDownList, "", 629, 57, 39, 94, kTab,
                    {QT_TRANSLATE_NOOP("TalvexSnr", "关闭"), QT_TRANSLATE_NOOP("TalvexSnr", "打开"),
                     QT_TRANSLATE_NOOP("TalvexSnr", "复位")}),
            Control(IDC_BUTTON_SETRF, K::PushButton, "Set", 674, 57, 29, 14, kTabDisabled),
            Control(IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("TalvexSnr", "天线控制2"), 3, 83,
                    705, 33, kNone),
            Control(IDC_COMBO_ANTCOUNT, K::DropDownList, "", 47, 96, 102, 94, kTab, counts),
            Control(IDC_STATIC, K::StaticText, QT_TRANSLATE_NOOP("TalvexSnr", "天线数目"), 12, 99,
                    33, 8, kGroup),
            Control(IDC_COMBO_ANTINDEX, K::DropDownList, "", 327, 96, 102, 94, kTab, counts),
            Control(IDC_STATIC, K::StaticText, QT_TRANSLATE_NOOP("TalvexSnr", "天线索引"), 291, 99,
                    33, 8, kGroup),
            Control(IDC_BUTTON_SELECTANTENNA, K::PushButton,
                    QT_TRANSLATE_NOOP("TalvexSnr", "选择天线"), 621, 91, 83, 21, kTabDisabled),
        },
    };
}

// The OK button is the one row that sets both group and tab, so it spells out its Style instead of
// using a preset. It is also the only tab stop here.
DialogTemplate BuildAboutBox() {
    // The button ends at 178 + 50 = 228, which leaves 7 units to the right edge, the same as above
    // it. The three text lines start 16 units apart, at 10, 26 and 42.
    return DialogTemplate{
        IDD_ABOUTBOX,
        QT_TRANSLATE_NOOP("TalvexSnr", "关于 TalvexSnr"),
        235,
        67,
        {
            Control(IDC_STATIC, K::Icon, "", 11, 17, 21, 21, kNone),
            Control(IDC_STATIC, K::StaticText, QT_TRANSLATE_NOOP("TalvexSnr", "TalvexSnr 1.0 版"),
                    40, 10, 119, 8, kNone),
            Control(IDC_STATIC, K::StaticText, QT_TRANSLATE_NOOP("TalvexSnr", "版权所有 (C) 2026"),
                    40, 26, 119, 8, kNone),
            Control(IDOK, K::DefPushButton, QT_TRANSLATE_NOOP("TalvexSnr", "确定"), 178, 7, 50, 14,
                    Style{.group = true, .tab = true}),
            Control(IDC_STATIC, K::StaticText, QT_TRANSLATE_NOOP("TalvexSnr", "侦听Talvex的信噪比"),
                    40, 42, 119, 8, kNone),
        },
    };
}

}  // namespace

const DialogTemplate& MainWindowTemplate() {
    // A local static is initialized once, even when threads race for the first call. The reference
    // stays valid until the statics are destroyed at exit, so callers need no copy.
    static const DialogTemplate table = BuildMainWindow();
    return table;
}

const DialogTemplate& AboutBoxTemplate() {
    // Built on first use like the main table, and independent of it: asking for one does not build
    // the other.
    static const DialogTemplate table = BuildAboutBox();
    return table;
}

}  // namespace talvex::app
