// The main window as it opens: controls, defaults, states, radio groups, tab order, geometry.

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "CjkFont.h"
#include "DialogTemplate.h"
#include "GroupFrame.h"
#include "ViewTable.h"
#include "WindowFixture.h"

namespace talvex::app::testing {
namespace {

using MainWindow = WindowTest;

// The order of the rows matters beyond looks, since the Tab order and the radio groups follow it.
// Rows with id -1 share that id and cannot be looked up by it, so for them only the position in
// the list is checked.
TEST_F(MainWindow, HasTheSixtyControlsInTemplateOrder) {
    const auto& controls = dlg->TemplateControls();
    ASSERT_EQ(controls.size(), 60u);
    const auto& rows = MainWindowTemplate().controls;
    const int expectedIds[] = {
        -1,   -1,   1017, 1018, 1019, 1022, 1023, 1020, 1024, 1025, 1021, 1026, 1027, 1003, -1,
        1000, -1,   1001, 1002, 1004, 1005, -1,   1006, -1,   1007, -1,   1008, 1009, 1010, 1011,
        1012, -1,   -1,   -1,   -1,   1013, 1014, -1,   1015, 1016, -1,   1028, 1029, 1030, 1031,
        1032, 1033, 1034, -1,   1035, -1,   -1,   1036, 1037, -1,   1038, -1,   1039, -1,   1040};
    for (size_t row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(rows[row].id, expectedIds[row]) << "row " << row + 1;
        if (rows[row].id != -1) {
            // Looking a control up by its id must give the very widget that was built for that
            // row.
            EXPECT_EQ(Item(rows[row].id), controls[row]);
        }
    }
}

TEST_F(MainWindow, ControlTextsKindsAndItems) {
    struct Text {
        int id;
        const char* text;
    };
    const Text buttons[] = {
        {1002, "Start"},    {1009, "Set"},   {1010, "Get"},      {1011, "Open"},
        {1012, "Clear"},    {1014, "Set"},   {1016, "Set"},      {1017, "互补模式"},
        {1018, "自由模式"}, {1019, "第1组"}, {1020, "第2组"},    {1021, "第3组"},
        {1022, "1P"},       {1023, "1N"},    {1024, "2P"},       {1025, "2N"},
        {1026, "3P"},       {1027, "3N"},    {1028, "1P"},       {1029, "1N"},
        {1030, "2P"},       {1031, "2N"},    {1032, "3P"},       {1033, "3N"},
        {1034, "Set"},      {1037, "Set"},   {1040, "选择天线"},
    };
    for (const Text& b : buttons) {
        ASSERT_NE(Button(b.id), nullptr) << b.id;
        EXPECT_EQ(Button(b.id)->text(), QString::fromUtf8(b.text)) << b.id;
    }
    for (int id = 1017; id <= 1027; ++id) {
        // In this range 1019, 1020 and 1021 are the check boxes and the rest are radios. Each of
        // 1020 and 1021 stands in the template right after a pair of radios, inside their group.
        const bool radio = id == 1017 || id == 1018 || id >= 1022;
        EXPECT_EQ(qobject_cast<QRadioButton*>(Item(id)) != nullptr, radio) << id;
        EXPECT_EQ(qobject_cast<QCheckBox*>(Item(id)) != nullptr, !radio) << id;
    }
    auto items = [&](int id) {
        QStringList list;
        for (int i = 0; i < Combo(id)->count(); ++i) list << Combo(id)->itemText(i);
        return list;
    };
    QStringList ports, counts;
    for (int n = 1; n <= 19; ++n) ports << QStringLiteral("COM%1").arg(n);
    for (int n = 1; n <= 20; ++n) counts << QString::number(n);
    EXPECT_EQ(items(1000), ports);
    EXPECT_EQ(items(1001), QStringList({"9600", "38400", "115200"}));
    EXPECT_EQ(items(1006), QStringList({"自动", "通道1", "通道2"}));
    EXPECT_EQ(items(1013), QStringList({"100%", "10%"}));
    EXPECT_EQ(items(1036), QStringList({"关闭", "打开", "复位"}));
    EXPECT_EQ(items(1038), counts);
    EXPECT_EQ(items(1039), counts);
    QStringList labels;
    // The labels are collected by type and compared by text because the static texts need no id of
    // their own. Only the presence of each text is checked, so labels beyond the list do not fail
    // the test.
    for (QLabel* label : dlg->findChildren<QLabel*>()) labels << label->text();
    for (const char* text :
         {"COM:", "Br:", "CH:", "B20Alarm:", "PaAlarm:", "Fwt:", "Nrt:", "天线数目", "天线索引"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    }
}

// The state before a port is opened: the port handle is invalid, the choices and fields hold their
// defaults, and the members agree with what the edits show.
TEST_F(MainWindow, OpensWithItsDefaults) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Brisca TalvexSnr"));
    EXPECT_EQ(dlg->m_hPort, InvalidPortHandle());
    EXPECT_EQ(Combo(1000)->currentText(), "COM1");
    EXPECT_EQ(Combo(1001)->currentText(), "38400");
    EXPECT_EQ(Combo(1006)->currentText(), QString::fromUtf8("自动"));
    EXPECT_EQ(Combo(1013)->currentText(), "100%");
    EXPECT_EQ(Combo(1036)->currentText(), QString::fromUtf8("关闭"));
    EXPECT_EQ(Combo(1038)->currentText(), "8");
    EXPECT_EQ(Combo(1039)->currentText(), "1");
    EXPECT_EQ(Edit(1007)->text(), "0");
    EXPECT_EQ(Edit(1008)->text(), "100");
    EXPECT_EQ(Edit(1015)->text(), "2");
    EXPECT_EQ(Edit(1035)->text(), "500");
    EXPECT_EQ(dlg->m_nPaAlarm, 100);
    EXPECT_EQ(dlg->m_nFwt, 2u);
    EXPECT_EQ(dlg->m_nNrt, 500);
    EXPECT_EQ(dlg->m_nB20Alarm, 0);
    // -1 means that no radio of the group is checked, which matches the unchecked buttons tested
    // just below.
    for (int32_t member : {dlg->m_nAntennaMode, dlg->m_nGroup1Polarity, dlg->m_nGroup2Polarity,
                           dlg->m_nGroup3Polarity}) {
        EXPECT_EQ(member, -1);
    }
    for (int id = 1017; id <= 1033; ++id) EXPECT_FALSE(Button(id)->isChecked()) << id;

    const int enabled[] = {1000, 1001, 1011, 1012, 1008, 1015, 1035, 1013, 1036, 1038, 1039};
    for (int id : enabled) EXPECT_TRUE(Item(id)->isEnabled()) << id;
    // These wait for a later state of the window. 1006, 1007 and 1010 are also hidden, yet the
    // first two still carry the default values tested above.
    std::vector<int> disabled = {1002, 1009, 1010, 1014, 1016, 1034, 1037, 1040, 1006, 1007};
    for (int id = 1017; id <= 1033; ++id) disabled.push_back(id);
    for (int id : disabled) EXPECT_FALSE(Item(id)->isEnabled()) << id;
    // isHidden() tells whether the control itself was hidden, whatever the state of its parent.
    for (int id : {1006, 1007, 1010}) EXPECT_TRUE(Item(id)->isHidden()) << id;
    for (QLabel* label : dlg->findChildren<QLabel*>()) {
        // The captions of the hidden controls must be hidden with them, or they would stand beside
        // nothing.
        const bool hidden = label->text() == "CH:" || label->text() == "B20Alarm:";
        EXPECT_EQ(label->isHidden(), hidden) << label->text().toStdString();
    }
}

TEST_F(MainWindow, RadioGroupsFollowTheGroupMarks) {
    // Clicking a radio button checks it and unchecks only the radios of its own group.
    for (int id : {1017, 1022, 1024, 1026}) Item(id)->setEnabled(true);
    // The radios open disabled, and a disabled button ignores clicks, so both halves of each pair
    // are enabled before any click.
    for (int id : {1018, 1023, 1025, 1027}) Item(id)->setEnabled(true);
    Click(1022);
    Click(1025);
    Click(1017);
    EXPECT_TRUE(Button(1022)->isChecked());
    EXPECT_TRUE(Button(1025)->isChecked());
    EXPECT_TRUE(Button(1017)->isChecked());
    Click(1023);
    EXPECT_FALSE(Button(1022)->isChecked());
    EXPECT_TRUE(Button(1023)->isChecked());
    EXPECT_TRUE(Button(1025)->isChecked()) << "another group is untouched";
    EXPECT_TRUE(Button(1017)->isChecked());
    Click(1023);
    EXPECT_TRUE(Button(1023)->isChecked()) << "a click on the checked radio keeps it";
    EXPECT_FALSE(Button(1020)->isChecked()) << "the check box inside the group is no radio";

    // Reading gives the positions; writing -1 unchecks a whole group.
    dlg->UpdateData(true);
    // A member holds the position within its group, not an id. 1023 is second after 1022 and gives
    // 1, 1025 is second after 1024 and gives 1, 1017 is first and gives 0, and the third group was
    // never clicked and gives -1.
    EXPECT_EQ(dlg->m_nGroup1Polarity, 1);
    EXPECT_EQ(dlg->m_nGroup2Polarity, 1);
    EXPECT_EQ(dlg->m_nGroup3Polarity, -1);
    EXPECT_EQ(dlg->m_nAntennaMode, 0);
    // The write has to clear 1023, which is checked at this point, and move the mode from 1017 to
    // 1018. A checked radio normally cannot be cleared by clicking it, so writing -1 is the way to
    // empty a group.
    dlg->m_nGroup1Polarity = -1;
    dlg->m_nAntennaMode = 1;
    dlg->UpdateData(false);
    EXPECT_FALSE(Button(1022)->isChecked());
    EXPECT_FALSE(Button(1023)->isChecked());
    EXPECT_FALSE(Button(1017)->isChecked());
    EXPECT_TRUE(Button(1018)->isChecked());
}

// Tab visits the enabled, visible tab stops in template order, starting at the first one.
std::vector<int> TabCycle(QWidget* window) {
    std::vector<int> ids;
    // The limit is above the 60 controls of the window, so a Tab order that never comes back to
    // its start ends the loop instead of hanging the test.
    for (int step = 0; step < 64; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) break;
        const int id = focus->property("controlId").toInt();
        // Stops on return to the first control, before another Tab is sent. The focus is then back
        // where it began, and a second call starts from the same control.
        if (!ids.empty() && id == ids.front()) break;
        ids.push_back(id);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    Q_UNUSED(window);
    return ids;
}

TEST_F(MainWindow, TabOrderIsTemplateOrder) {
    EXPECT_EQ(TabCycle(dlg.get()),
              (std::vector<int>{1000, 1001, 1008, 1011, 1012, 1013, 1015, 1035, 1036, 1038, 1039}));
    // With a port open the buttons join in, still in template order.
    for (int id : {1002, 1009, 1014, 1016, 1034, 1037, 1040, 1019}) Item(id)->setEnabled(true);
    // 1019 stands before 1000 in the template, but the walk starts at 1000, so it comes last,
    // after the wrap from 1040. The radios stay out because they are still disabled.
    EXPECT_EQ(TabCycle(dlg.get()),
              (std::vector<int>{1000, 1001, 1002, 1008, 1009, 1011, 1012, 1013, 1014, 1015, 1016,
                                1034, 1035, 1036, 1037, 1038, 1039, 1040, 1019}));
}

TEST_F(MainWindow, GeometryInDialogUnitsOfTheDialogFont) {
    const DialogUnits& units = dlg->Units();
    // Units measured anew from the 9 point dialog font have to match those of the window. The
    // expected rectangles below are then computed from the window's own units.
    const DialogUnits font = DialogUnits::FromFont(views::SongFont(9));
    EXPECT_DOUBLE_EQ(units.BaseX(), font.BaseX());
    EXPECT_DOUBLE_EQ(units.BaseY(), font.BaseY());
    EXPECT_GT(units.BaseX(), 4.0);
    EXPECT_GT(units.BaseY(), 8.0);
    EXPECT_EQ(dlg->size(), units.MapSize(714, 453));
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize()) << "fixed size";
    EXPECT_EQ(Item(1011)->geometry(), units.Map(151, 14, 38, 14));
    EXPECT_EQ(Item(1040)->geometry(), units.Map(621, 91, 83, 21));
    EXPECT_EQ(Item(1035)->geometry(), units.Map(620, 13, 39, 14));
    EXPECT_EQ(Item(1017)->geometry(), units.Map(13, 49, 48, 10));
    // Only the corner and the width are compared. The 94 units of height in the template cover the
    // opened list, while the closed control is as high as an edit.
    EXPECT_EQ(Combo(1038)->geometry().topLeft(), units.Map(47, 96, 102, 94).topLeft());
    EXPECT_EQ(Combo(1038)->width(), units.X(102));
    // The graphs sit full width, stacked, and hold the whole picture of their views.
    for (int id : {1003, 1004, 1005}) {
        auto* view = dynamic_cast<CGraphView*>(Item(id));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->x(), 0);
        EXPECT_EQ(view->width(), units.X(713));
        // The client area is the control without its frame, and that is the space the picture has
        // to fit into.
        const QSize client = view->contentsRect().size();
        EXPECT_GE(client.width(), 1036) << id;
        EXPECT_GE(client.width(), view->MinimumClientSize().width()) << id;
        EXPECT_GE(client.height(), view->MinimumClientSize().height()) << id;
    }
    // QRect's bottom() is the last row inside the rectangle, so the strict comparison lets the
    // graphs touch but not overlap.
    EXPECT_LT(Item(1003)->geometry().bottom(), Item(1004)->y());
    EXPECT_LT(Item(1004)->geometry().bottom(), Item(1005)->y());
}

// Every row of the template as built: its rectangle (a drop-down list closed, at the height of
// an edit), its states, whether Tab stops there, and the title of every frame.
TEST_F(MainWindow, EveryControlAsItsTemplateRowSays) {
    const DialogUnits& units = dlg->Units();
    const auto& rows = MainWindowTemplate().controls;
    const auto& controls = dlg->TemplateControls();
    // The loop uses one index for both lists, so it must not start if their lengths differ.
    ASSERT_EQ(controls.size(), rows.size());
    QStringList titles;
    for (size_t row = 0; row < rows.size(); ++row) {
        const ControlTemplate& c = rows[row];
        QWidget* w = controls[row];
        SCOPED_TRACE("row " + std::to_string(row + 1));
        QRect expected = units.Map(c.x, c.y, c.cx, c.cy);
        // The template gives a drop-down list the height of its opened list. The closed control
        // takes 14 units instead, and its position and width stay as mapped.
        if (c.kind == ControlKind::DropDownList) expected.setHeight(units.Y(14));
        EXPECT_EQ(w->geometry(), expected);
        EXPECT_EQ(w->isEnabled(), !c.disabled);
        EXPECT_EQ(w->isHidden(), c.hidden);
        // Qt's focus policies are bit sets, so the Tab bit is tested alone; a control may take the
        // focus by mouse whether or not Tab stops at it.
        EXPECT_EQ(bool(w->focusPolicy() & Qt::TabFocus), c.tabStop);
        if (auto* frame = dynamic_cast<CGroupFrame*>(w)) titles << frame->Title();
    }
    // The titles come in template order. The two empty ones are frames without a caption, and they
    // must stay in the list for the others to line up.
    EXPECT_EQ(titles, QStringList({"", "", "串口", "测试信息", "温度控制(65~180℃)", "调制深度",
                                   "时间规范(0ms<Fwt<255ms   500us<Nrt<7000us)", "天线控制1", "RF",
                                   "天线控制2"}));
}

// The view table and the template name the same graph controls, and the window shows each row's
// view, of the row's class, there (a graph control without a row would get no view).
TEST_F(MainWindow, GraphControlsAreTheViewTablesRows) {
    std::vector<int> graphs;
    for (const ControlTemplate& c : MainWindowTemplate().controls) {
        if (c.kind == ControlKind::Graph) graphs.push_back(c.id);
    }
    std::vector<int> rows;
    const auto table = views::ViewTable();
    // The views are held in the order of the table's rows, so the index of a row also finds its
    // view. The sizes must agree before that index is used.
    ASSERT_EQ(dlg->m_views.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        rows.push_back(table[i].controlId);
        EXPECT_EQ(Item(table[i].controlId), dlg->m_views[i].get()) << table[i].controlId;
        // A fresh view from the row's factory is made only to learn its class. typeid on the
        // object behind the pointer gives the actual derived class, not CGraphView.
        const std::unique_ptr<CGraphView> made = table[i].make();
        EXPECT_EQ(typeid(*dlg->m_views[i]), typeid(*made)) << table[i].controlId;
    }
    // Table and template may list the graphs in different orders. Sorting compares just the ids,
    // and an id that occurs twice on one side still shows as a difference.
    std::sort(graphs.begin(), graphs.end());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, graphs);
    // ViewRow gives the index of a row in the table, or -1 for a control that is no graph.
    EXPECT_EQ(views::ViewRow(IDC_STATIC_PA), 2);
    EXPECT_EQ(views::ViewRow(IDC_BUTTON_START), -1);
}

TEST(DialogUnitsScale, GrowsTheLayoutUntilTheGraphsFit) {
    // Each need pairs the size of a control in dialog units with the client size in pixels that
    // its view requires. With base units 6.5 by 12 the width is 713 * 6.5 / 4, about 1158 px, and
    // the heights are 225 and 126 px, so the scale stays at 1.
    const GraphNeed needs[] = {{713, 150, 1036, 221}, {713, 84, 1036, 121}};
    EXPECT_DOUBLE_EQ(ScaleForGraphs(DialogUnits(6.5, 12), needs, 2), 1.0);
    // A narrow font: 713 units of 4 px / 4 are 713 px, far too narrow.
    const DialogUnits narrow(4, 12);
    // The heights already fit at 12, so the width decides: 713 px must grow to at least 1036,
    // which takes a factor above 1.45. The frame on both sides comes on top of that.
    const double scale = ScaleForGraphs(narrow, needs, 2);
    EXPECT_GT(scale, 1.0);
    const QSize wide = narrow.Scaled(scale).MapSize(713, 150);
    EXPECT_GE(wide.width() - 2 * kClientEdge, 1036);
    // One step of 1/64 less must already be too narrow. This fails if the search overshoots and
    // makes the window larger than needed.
    EXPECT_LT(narrow.Scaled(scale - 1.0 / 64).MapSize(713, 150).width() - 2 * kClientEdge, 1036)
        << "the smallest such scale";
    // A short font: the height decides.
    const double tall = ScaleForGraphs(DialogUnits(6.5, 8), needs, 2);
    // At scale 1 a base height of 8 makes 84 units just 84 px, short of the 121 needed, while the
    // width is ample.
    EXPECT_GE(DialogUnits(6.5, 8, tall).Y(84) - 2 * kClientEdge, 121);
}

// Each graph control of a template is sized by the need of its own view: a fourth graph with a
// small view of its own decides the scale by that view, not by another's. A template and views
// that do not match are refused, naming the control.
TEST(DialogUnitsScale, EachGraphControlTakesItsOwnViewsNeed) {
    // The graphs differ only in id and width, so those alone can account for differences in scale.
    const auto graph = [](int id, int cx) {
        return ControlTemplate{id, ControlKind::Graph, "", 0, 0, cx, 84};
    };
    const DialogTemplate dialog{900,
                                "",
                                800,
                                400,
                                {graph(1, 713),
                                 graph(2, 713),
                                 graph(3, 713),
                                 graph(4, 100),
                                 {5, ControlKind::PushButton, "", 0, 0, 50, 14}}};
    // At scale 1 the fourth graph is 100 * 6.5 / 4 = 162.5 px wide, while its view needs 300. The
    // scale must therefore pass 1.84, though the other three graphs would fit at 1.
    const DialogUnits units(6.5, 12);
    const ViewNeed needs[] = {{1, {1036, 121}}, {2, {1036, 121}}, {3, {1036, 121}}, {4, {300, 60}}};
    // The pairing that TemplateScale has to find by control id, written out by hand so that its
    // result can be compared with ScaleForGraphs.
    const GraphNeed own[] = {
        {713, 84, 1036, 121}, {713, 84, 1036, 121}, {713, 84, 1036, 121}, {100, 84, 300, 60}};
    const double scale = TemplateScale(units, dialog, needs);
    EXPECT_DOUBLE_EQ(scale, ScaleForGraphs(units, own, 4));
    EXPECT_GT(scale, 1.0) << "the fourth graph's own view is too wide for it at 1";
    // Giving the fourth graph the need of the others would ask for 1036 px from 162.5, a scale
    // above 6. The strict comparison below catches a lookup that takes the wrong view.
    GraphNeed othersSize[4] = {own[0], own[1], own[2], {100, 84, 1036, 121}};
    EXPECT_LT(scale, ScaleForGraphs(units, othersSize, 4));

    // Three ways in which ids and views can disagree: a graph with no view, a view for the push
    // button 5, and two views for graph 2.
    const struct {
        std::vector<ViewNeed> views;
        const char* refusal;
    } mismatches[] = {
        {{needs[0], needs[1], needs[2]}, "control 4 is a graph without a view"},
        {{needs[0], needs[1], needs[2], needs[3], {5, {10, 10}}},
         "control 5 has a view but is no graph control"},
        {{needs[0], needs[1], needs[1], needs[2], needs[3]}, "control 2 is a graph with two views"},
    };
    for (const auto& mismatch : mismatches) {
        try {
            TemplateScale(units, dialog, mismatch.views);
            // Reached only when the call returns normally. An exception of another type is not
            // caught here, and GoogleTest reports it as a failure.
            ADD_FAILURE() << "not refused: " << mismatch.refusal;
        } catch (const std::logic_error& refused) {
            // The message starts with the id of the template, 900, so a refusal names both the
            // dialog and the control at fault.
            EXPECT_EQ(refused.what(), "dialog template 900: " + std::string(mismatch.refusal));
        }
    }
}

TEST_F(MainWindow, FixedCentredWindowWithIconAndMinimiseBox) {
    const Qt::WindowFlags flags = dlg->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Qt::Dialog contains the bit of Qt::Window, so testing that bit alone would pass for a dialog
    // as well. Masking out the type and comparing it whole tells the two apart.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window) << "a top-level window of its own";
    EXPECT_FALSE(dlg->windowIcon().isNull());
    // An icon can be non-null and still yield no picture, so one is also rendered at 32 by 32.
    EXPECT_FALSE(dlg->windowIcon().pixmap(32, 32).isNull());
    const QRect screen = dlg->screen()->availableGeometry();
    // The available area leaves out space the desktop reserves, such as a taskbar. Two pixels of
    // tolerance absorb the rounding of halved odd sizes.
    EXPECT_LE(std::abs(dlg->geometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(dlg->geometry().center().y() - screen.center().y()), 2);
}

}  // namespace
}  // namespace talvex::app::testing
