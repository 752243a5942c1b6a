// The main window: creation, bindings, defaults and the message map.

#include "TalvexSnrDlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <stdexcept>
#include <string>

#include "AppIcon.h"
#include "ControlIds.h"
#include "DataExchange.h"
#include "DropDownList.h"
#include "OutsideClose.h"
#include "PortList.h"
#include "WindowMenu.h"

namespace talvex::app {

namespace {

// Keeps the table's order, so a row's number is also the index of its view; RowView, GraphControl
// and ForEachView rely on this.
std::vector<std::unique_ptr<CGraphView>> MakeViews() {
    std::vector<std::unique_ptr<CGraphView>> made;
    for (const views::ViewEntry& row : views::ViewTable()) made.push_back(row.make());
    return made;
}

// The view made by the row for a graph control, as the window names it: the row must make a
// View (the members m_viewSnr... are the rows' views, not views of their own).
template <class View>
View& RowView(const std::vector<std::unique_ptr<CGraphView>>& made, int controlId) {
    const int row = views::ViewRow(controlId);
    // Null covers both a control without a row and a row that makes a view of another class;
    // either way the constructor ends in the exception below.
    View* view = row < 0 ? nullptr : dynamic_cast<View*>(made[static_cast<size_t>(row)].get());
    if (view == nullptr) {
        throw std::logic_error("the view table makes no view of the window's class for control " +
                               std::to_string(controlId));
    }
    return *view;
}

}  // namespace

// The order of declaration in the class matters: m_views comes before the three references, so the
// views exist when RowView binds them. The references stay valid because m_views is const and owns
// the views as long as the window lives.
CTalvexSnrDlg::CTalvexSnrDlg(QWidget* parent)
    : CDialog(MainWindowTemplate(), parent),
      m_views(MakeViews()),
      m_viewChannel(RowView<CStaticChannel>(m_views, IDC_STATIC_CHANNEL)),
      m_viewPa(RowView<CStaticPa>(m_views, IDC_STATIC_PA)),
      m_viewSnr(RowView<CStaticSnr>(m_views, IDC_STATIC_SNR)),
      m_hIcon(AppIcon()) {
    // Own taskbar entry, minimise box, no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The default opener; SetPortOpener replaces it as a whole, and m_reader is then no longer
    // asked to open the port.
    m_portOpener = [this](const char* name, const char* baud) {
        return m_reader.OpenPort(name, baud);
    };
}

CTalvexSnrDlg::~CTalvexSnrDlg() {
    // Called here and not left to the base destructor, because by then this class's members are
    // gone and virtual calls no longer reach its overrides.
    DestroyOnce();
}

QWidget* CTalvexSnrDlg::GraphControl(int id) {
    const int row = views::ViewRow(id);
    if (row >= 0) return m_views[static_cast<size_t>(row)].get();
    return CDialog::GraphControl(id);
}

double CTalvexSnrDlg::LayoutScale(const DialogUnits& units) const {
    // The views' minimum sizes go into the scale together with the dialog units, each paired with
    // its control id, so a new row in the view table is taken into account without a change here.
    std::vector<ViewNeed> needs;
    ForEachView([&](const views::ViewEntry& row, const CGraphView& view) {
        needs.push_back({row.controlId, view.MinimumClientSize()});
    });
    return MainWindowScale(units, needs);
}

void CTalvexSnrDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO_ANTCOUNT, m_comboAntCount);
    DDX_Control(pDX, IDC_COMBO_ANTINDEX, m_comboAntIndex);
    DDX_Control(pDX, IDC_COMBO_RF, m_comboRf);
    DDX_Control(pDX, IDC_CHECK_GROUP3, m_checkGroup3);
    DDX_Control(pDX, IDC_CHECK_GROUP2, m_checkGroup2);
    DDX_Control(pDX, IDC_CHECK_GROUP1, m_checkGroup1);
    DDX_Control(pDX, IDC_CHECK_3P, m_check3P);
    DDX_Control(pDX, IDC_CHECK_3N, m_check3N);
    DDX_Control(pDX, IDC_CHECK_2P, m_check2P);
    DDX_Control(pDX, IDC_CHECK_2N, m_check2N);
    DDX_Control(pDX, IDC_CHECK_1P, m_check1P);
    DDX_Control(pDX, IDC_CHECK_1N, m_check1N);
    DDX_Control(pDX, IDC_COMBO_MODDEPTH, m_comboModDepth);
    DDX_Control(pDX, IDC_COMBO_CHANNEL, m_comboChannel);
    ForEachView([pDX](const views::ViewEntry& row, CGraphView& view) {
        DDX_Control(pDX, row.controlId, view);
    });
    DDX_Control(pDX, IDC_COMBO_BAUD, m_comboBaud);
    DDX_Control(pDX, IDC_COMBO_PORT, m_comboPort);
    DDX_Text(pDX, IDC_EDIT_B20ALARM, m_nB20Alarm);
    DDX_Text(pDX, IDC_EDIT_PAALARM, m_nPaAlarm);
    DDX_Text(pDX, IDC_EDIT_FWT, m_nFwt);
    DDX_Radio(pDX, IDC_RADIO_1P, m_nGroup1Polarity);
    DDX_Radio(pDX, IDC_RADIO_2P, m_nGroup2Polarity);
    DDX_Radio(pDX, IDC_RADIO_3P, m_nGroup3Polarity);
    DDX_Radio(pDX, IDC_RADIO_COMPLEMENTARY, m_nAntennaMode);
    DDX_Text(pDX, IDC_EDIT_NRT, m_nNrt);
}

bool CTalvexSnrDlg::OnInitDialog() {
    // Runs before the base call, so it finds the port list by its id; m_comboPort is used only
    // after that call.
    InitPortList();
    CDialog::OnInitDialog();
    CreateWindowMenu();
    setWindowIcon(m_hIcon);
    m_hPort = InvalidPortHandle();
    m_comboBaud->setCurrentIndex(1);
    m_comboPort->setCurrentIndex(0);
    m_comboChannel->setCurrentIndex(0);
    m_nB20Alarm = 0;
    m_nPaAlarm = 100;
    m_nFwt = 2;
    m_nNrt = 500;
    m_comboModDepth->setCurrentIndex(0);
    // -1 stands for no selected button, so neither an antenna mode nor a polarity is preset.
    m_nAntennaMode = -1;
    m_nGroup1Polarity = -1;
    m_nGroup2Polarity = -1;
    m_nGroup3Polarity = -1;
    m_comboAntCount->setCurrentIndex(7);
    m_comboAntIndex->setCurrentIndex(0);
    m_comboRf->setCurrentIndex(0);
    // Carries the values set above from the members to the controls, so it has to follow those
    // assignments.
    UpdateData(false);
    // Comes after the default index 0 was set, otherwise that default would override the requested
    // port.
    SelectRequestedPort();
    m_destroyWatch = std::make_unique<NativeCloseWatch>(this, [this] { CloseFromOutside(); });
    SetExitShutdown(&CTalvexSnrDlg::ShutDownAtExit, this);
    // The result is not used: when the file cannot be created, StartRecording has shown its
    // message and the window opens all the same.
    if (!m_startLogFile.isEmpty()) StartRecording(m_startLogFile);
    return true;
}

void CTalvexSnrDlg::InitPortList() {
    auto* ports = dynamic_cast<CDropDownList*>(GetDlgItem(IDC_COMBO_PORT));
    // Must be read before the first fill, while the list holds the template's entries only. With
    // 19 of them and two devices added the list grows to 21, but the count stays 19 and marks
    // where a refill cuts.
    m_designedPortCount = ports->count();
    FillPortList();
    // Read again whenever the list opens: adapters come and go while the window is open.
    // Device paths are wider than the list: the opened list and a tool tip show them whole (the
    // list's own view is made only then, not for the window's first paint).
    ports->SetBeforeOpen([this, ports] {
        // Refilled first, so that the width below is measured over the entries about to be shown;
        // a widest text of 250 pixels gives a minimum width of 282.
        FillPortList();
        int widest = 0;
        for (int i = 0; i < ports->count(); ++i) {
            widest = std::max(widest, ports->fontMetrics().horizontalAdvance(ports->itemText(i)));
        }
        constexpr int kListMargin = 32;  // item padding and the scroll bar
        ports->view()->setMinimumWidth(widest + kListMargin);
    });
    connect(ports, &QComboBox::currentTextChanged, ports,
            [ports](const QString& text) { ports->setToolTip(text); });
}

void CTalvexSnrDlg::FillPortList() {
    auto* ports = qobject_cast<QComboBox*>(GetDlgItem(IDC_COMBO_PORT));
    // Read before anything is removed, as the chosen entry may be one of those taken out and added
    // again below.
    const QString chosen = ports->currentText();
    QStringList entries;
    for (int i = 0; i < m_designedPortCount; ++i) entries << ports->itemText(i);
    // A list fixed by SetPortDevices wins, even an empty one; otherwise the device tree is read
    // anew on each call.
    const std::vector<QString> devices =
        m_portDevices ? *m_portDevices : DeviceEntries(entries, m_deviceTree);
    for (const QString& device : devices) {
        if (!entries.contains(device)) entries << device;
    }
    // The requested port and the chosen one stay listed, unless an entry reaches their device.
    for (const QString& name : {m_requestedPort, chosen}) {
        // PortIndexOf also compares devices, so a second name for a listed device is not added. A
        // chosen port whose device has gone stays selectable.
        if (!name.isEmpty() && PortIndexOf(entries, name) < 0) entries << name;
    }
    // Removing and adding entries can move the selection for a moment; blocking the signals hides
    // this from listeners. The tool tip's own connection is silenced too, hence the explicit
    // setToolTip at the end.
    const QSignalBlocker quiet(ports);
    while (ports->count() > m_designedPortCount) ports->removeItem(ports->count() - 1);
    for (qsizetype i = m_designedPortCount; i < entries.size(); ++i) ports->addItem(entries[i]);
    // The chosen port may now sit at another index or under another name of its device. An empty
    // choice gives -1, which becomes the first entry.
    ports->setCurrentIndex(std::max(0, PortIndexOf(entries, chosen)));
    ports->setToolTip(ports->currentText());
}

int CTalvexSnrDlg::PortIndexOf(const QStringList& entries, const QString& name) const {
    const qsizetype same = entries.indexOf(name);
    // An exact match wins over an earlier entry for the same device. An empty name returns here,
    // with -1 unless an entry is empty, and is never resolved to a device.
    if (same >= 0 || name.isEmpty()) return static_cast<int>(same);
    const QString device = DeviceOf(name, m_deviceTree);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (DeviceOf(entries[i], m_deviceTree) == device) return static_cast<int>(i);
    }
    return -1;
}

void CTalvexSnrDlg::SelectRequestedPort() {
    if (!m_requestedPort.isEmpty()) {
        QStringList entries;
        for (int i = 0; i < m_comboPort->count(); ++i) entries << m_comboPort->itemText(i);
        // The first fill has already listed a name set before the window opened, or found an entry
        // for its device, so an index is found here.
        m_comboPort->setCurrentIndex(PortIndexOf(entries, m_requestedPort));
    }
    // Set directly because currentTextChanged is not emitted when the selection stays as it was.
    m_comboPort->setToolTip(m_comboPort->currentText());
}

// These captions switch between Start and Stop, and Open and Close, with the window's state, so
// they are kept apart from texts that follow the language.
bool CTalvexSnrDlg::CaptionShowsState(int id) const {
    return id == IDC_BUTTON_START || id == IDC_BUTTON_OPEN;
}

// Message map: a click (BN_CLICKED) of the control with this id.
void CTalvexSnrDlg::OnClicked(int id) {
    switch (id) {
        case IDC_BUTTON_START:
            return OnButtonStart();
        case IDC_BUTTON_SETALARM:
            return OnButtonSetAlarm();
        case IDC_BUTTON_GETALARM:
            return OnButtonGetAlarm();
        case IDC_BUTTON_OPEN:
            return OnButtonOpen();
        case IDC_BUTTON_CLEAR:
            return OnButtonClear();
        case IDC_BUTTON_SETMODDEPTH:
            return OnButtonSetModDepth();
        case IDC_BUTTON_SETTIMING:
            return OnButtonSetTiming();
        case IDC_RADIO_COMPLEMENTARY:
            return OnRadioComplementary();
        case IDC_RADIO_FREE:
            return OnRadioFree();
        case IDC_CHECK_GROUP1:
            return OnCheckGroup1();
        case IDC_CHECK_GROUP2:
            return OnCheckGroup2();
        case IDC_CHECK_GROUP3:
            return OnCheckGroup3();
        case IDC_BUTTON_SETANTENNA:
            return OnButtonSetAntenna();
        case IDC_BUTTON_SETRF:
            return OnButtonSetRf();
        case IDC_BUTTON_SELECTANTENNA:
            return OnButtonSelectAntenna();
        default:
            // Controls without a case of their own, such as the polarity radio buttons, are left
            // to the base class.
            return CDialog::OnClicked(id);
    }
}

void CTalvexSnrDlg::EnableDlgItem(int id, bool enable) {
    // An id without a control is ignored.
    if (QWidget* control = GetDlgItem(id)) control->setEnabled(enable);
}

}  // namespace talvex::app
