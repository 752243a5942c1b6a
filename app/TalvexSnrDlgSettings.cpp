// The reader settings of the main window: PA alarm, modulation depth, Fwt and Nrt, the antenna
// pattern of "天线控制1", RF, and the antenna selection of "天线控制2".

#include <QCheckBox>
#include <QComboBox>

#include "ControlIds.h"
#include "TalvexSnrDlg.h"
#include "WindowTexts.h"

namespace talvex::app {
namespace {

using namespace texts;

// These two limits bound what SetAlarm is given, while the narrower pair below only decides when
// the user is asked to confirm.
constexpr int32_t kAlarmByteMin = 0;  // the reader keeps the PA alarm in one unsigned byte
constexpr int32_t kAlarmByteMax = 255;
constexpr int32_t kAlarmUsefulMin = 65;  // "温度控制(65~180℃)"
constexpr int32_t kAlarmUsefulMax = 180;
constexpr uint32_t kFwtMax = 255;
constexpr int32_t kNrtMin = 500;
constexpr int32_t kNrtMax = 7000;

constexpr int32_t kModeComplementary = 0;  // m_nAntennaMode; sent as mode value + 1
constexpr int32_t kModeFree = 1;
constexpr int kPatternSize = 6;

}  // namespace

// One group of complementary mode: its check box, its P and N radios and its polarity member.
struct CTalvexSnrDlg::AntennaGroup {
    // Pointers to members, not to objects, so the one static table serves any window; each is
    // applied with this->*.
    QCheckBox* CTalvexSnrDlg::*check;
    int pRadio;
    int nRadio;
    // -1 while the group is out of use, 0 or above once it is checked.
    int32_t CTalvexSnrDlg::*polarity;
};

// The row order is part of the protocol with OnButtonSetAntenna: row k fills pattern bytes 2k and
// 2k+1, and OnCheckGroup1 to 3 use rows 0 to 2.
const CTalvexSnrDlg::AntennaGroup CTalvexSnrDlg::kAntennaGroups[3] = {
    {&CTalvexSnrDlg::m_checkGroup1, IDC_RADIO_1P, IDC_RADIO_1N, &CTalvexSnrDlg::m_nGroup1Polarity},
    {&CTalvexSnrDlg::m_checkGroup2, IDC_RADIO_2P, IDC_RADIO_2N, &CTalvexSnrDlg::m_nGroup2Polarity},
    {&CTalvexSnrDlg::m_checkGroup3, IDC_RADIO_3P, IDC_RADIO_3N, &CTalvexSnrDlg::m_nGroup3Polarity},
};

void CTalvexSnrDlg::OnButtonSetAlarm() {
    UpdateData(true);
    // Two tiers: a value outside 0 to 255 is refused outright, one that fits but lies outside 65
    // to 180 needs a Yes. So 300 gives the data error, 40 asks first, and 65 or 180 goes straight
    // through.
    if (m_nPaAlarm < kAlarmByteMin || m_nPaAlarm > kAlarmByteMax) {
        MessageBox(kDataError);
        return;
    }
    if (m_nPaAlarm < kAlarmUsefulMin && !AskYesNo(kAlarmTooLow)) {
        return;
    }
    if (m_nPaAlarm > kAlarmUsefulMax && !AskYesNo(kAlarmTooHigh)) {
        return;
    }
    const int32_t result = m_reader.SetAlarm(
        m_hPort, kReaderAddress, m_comboChannel->currentIndex(), m_nB20Alarm, m_nPaAlarm);
    MessageBox(result > 0 ? kSetOk : kSetFailed);
}

void CTalvexSnrDlg::OnButtonGetAlarm() {
    // The answer goes into locals first, so a failed read leaves the members and controls as they
    // were.
    uint8_t channelSelection = 0;
    int32_t b20Alarm = 0;
    int32_t paAlarm = 0;
    if (m_reader.GetAlarm(m_hPort, kReaderAddress, &channelSelection, &b20Alarm, &paAlarm) > 0) {
        m_comboChannel->setCurrentIndex(channelSelection);
        m_nB20Alarm = b20Alarm;
        m_nPaAlarm = paAlarm;
        // Shows the two members in their fields; the channel combo was set directly above.
        UpdateData(false);
        MessageBox(kGetOk);
    } else {
        MessageBox(kSetFailed);
    }
}

void CTalvexSnrDlg::OnButtonSetModDepth() {
    const int32_t result =
        m_reader.SetModDepth(m_hPort, kReaderAddress, m_comboModDepth->currentIndex());
    MessageBox(result > 0 ? kSetOk : kSetFailed);
}

void CTalvexSnrDlg::OnButtonSetTiming() {
    UpdateData(true);
    // Both fields are checked before anything is sent, and the limits themselves are accepted: 1
    // to 255 here, 500 to 7000 below. This also makes the narrowing to uint8_t lossless.
    if (m_nFwt == 0 || m_nFwt > kFwtMax) {
        MessageBox(kDataError);
        return;
    }
    if (m_nNrt < kNrtMin || m_nNrt > kNrtMax) {
        MessageBox(kDataError);
        return;
    }
    const int32_t result =
        m_reader.SetTiming(m_hPort, kReaderAddress, static_cast<uint8_t>(m_nFwt & 0xFF), m_nNrt);
    MessageBox(result > 0 ? kSetOk : kSetFailed);
}

void CTalvexSnrDlg::OnRadioComplementary() {
    OnRadioMode(false);
}

void CTalvexSnrDlg::OnRadioFree() {
    OnRadioMode(true);
}

// Both mode radios: record the mode, then clear the free-mode check boxes and the group check
// boxes, in this order, each enabled only in its own mode.
void CTalvexSnrDlg::OnRadioMode(bool freeMode) {
    // Brings the newly chosen radio into m_nAntennaMode; freeMode itself only decides which check
    // boxes are usable.
    UpdateData(true);
    for (QCheckBox* check : {m_check1P, m_check1N, m_check2P, m_check2N, m_check3P, m_check3N}) {
        check->setChecked(false);
        check->setEnabled(freeMode);
    }
    for (QCheckBox* check : {m_checkGroup1, m_checkGroup2, m_checkGroup3}) {
        check->setChecked(false);
        check->setEnabled(!freeMode);
    }
}

void CTalvexSnrDlg::OnCheckGroup1() {
    OnCheckGroup(kAntennaGroups[0]);
}
void CTalvexSnrDlg::OnCheckGroup2() {
    OnCheckGroup(kAntennaGroups[1]);
}
void CTalvexSnrDlg::OnCheckGroup3() {
    OnCheckGroup(kAntennaGroups[2]);
}

// Also run by ClosePortAndControls after it has unchecked the boxes, which is how the polarity
// radios get disabled on closing.
void CTalvexSnrDlg::OnCheckGroup(const AntennaGroup& group) {
    // Needed before the members are written back below, or edits pending in other fields would be
    // overwritten with old values.
    UpdateData(true);
    const bool inUse = (this->*group.check)->isChecked();
    EnableDlgItem(group.nRadio, inUse);
    EnableDlgItem(group.pRadio, inUse);
    // Checking a group starts it at polarity 0, whatever it had before.
    this->*group.polarity = inUse ? 0 : -1;
    UpdateData(false);
}

void CTalvexSnrDlg::OnButtonSetAntenna() {
    UpdateData(true);
    // ClosePortAndControls sets the mode to -1, so a mode has to be chosen again after each close.
    if (m_nAntennaMode < 0) {
        MessageBox(kChooseMode);
        return;
    }
    // Starts as zeros, so a group left out of complementary mode is sent as 0, 0.
    uint8_t pattern[kPatternSize] = {};
    int32_t result = 0;
    if (m_nAntennaMode == kModeComplementary) {
        for (int k = 0; k < 3; ++k) {
            const AntennaGroup& group = kAntennaGroups[k];
            const int32_t polarity = this->*group.polarity;
            // The polarity test keeps -1 from being masked into 255. With groups 1 and 3 checked
            // at polarities 0 and 1, the pattern becomes 1, 0, 0, 0, 1, 1.
            if ((this->*group.check)->isChecked() && polarity >= 0) {
                pattern[2 * k] = 1;
                pattern[2 * k + 1] = static_cast<uint8_t>(polarity & 0xFF);
            }
        }
        result = m_reader.ControlAntenna(m_hPort, kReaderAddress, kModeComplementary + 1, pattern);
    } else if (m_nAntennaMode == kModeFree) {
        // One byte per box in this order: 1P and 3N alone give 1, 0, 0, 0, 0, 1.
        const QCheckBox* checks[kPatternSize] = {m_check1P, m_check1N, m_check2P,
                                                 m_check2N, m_check3P, m_check3N};
        for (int i = 0; i < kPatternSize; ++i) pattern[i] = checks[i]->isChecked() ? 1 : 0;
        result = m_reader.ControlAntenna(m_hPort, kReaderAddress, kModeFree + 1, pattern);
    } else {
        return;
    }
    MessageBox(result > 0 ? kAntennaOk : kAntennaFailed);
}

void CTalvexSnrDlg::OnButtonSetRf() {
    const int32_t result = m_reader.ControlRf(m_hPort, kReaderAddress, m_comboRf->currentIndex());
    MessageBox(result > 0 ? kRfOk : kRfFailed);
}

void CTalvexSnrDlg::OnButtonSelectAntenna() {
    const int index = m_comboAntIndex->currentIndex();
    const int count = m_comboAntCount->currentIndex();
    // The index counts from 0, but the count row stands for one antenna more than its number. Row
    // 3 is sent as 4 antennas and allows indexes 0 to 3, so equality is valid.
    if (index > count) {
        MessageBox(kIndexAboveCount);
        return;
    }
    const int32_t result = m_reader.SelectAntenna(m_hPort, kReaderAddress, count + 1, index);
    MessageBox(result > 0 ? kSelectOk : kSelectFailed);
}

}  // namespace talvex::app
