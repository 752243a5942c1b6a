// Subcommands of the monitor and control commands.

#include "Subcommand.h"

namespace talvex::cli {
namespace {

// ControlAntenna is given no length beside the pattern, so PATTERN's size rests on this constant.
// In hex without separators, six bytes are twelve digits.
constexpr int32_t kPatternBytes = table::kAntennaPatternSize;
// Upper bound of COUNT in select-antenna, which is wider than the 1 to 20 the window offers.
constexpr int64_t kMaxAntennaCount = table::kMaxAntennaCount;

const std::vector<Subcommand>& Table() {
    // Built on the first call and kept until the program ends, so the span from ControlSubcommands
    // stays valid. In each entry the numbers given to I32, U8 and Data are positions in that
    // entry's argument list; reordering the arguments means renumbering them in the lambda.
    static const std::vector<Subcommand> table = {
        {"run-test",
         {Ranged("START", 0, 1, "1 starts a test, 0 stops it")},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.RunTest(c.port, c.address, c.I32(0));
         },
         false,
         "run-test 1"},
        {"config-system",
         {Ranged("MODE", 0, 15, "1 before a test starts, 0 after it ends")},
         nullptr,
         [](const Invocation& c, Outputs&) {
             // Makes this one call only. A script that wants the monitor's start sequence has to
             // run config-system 1, control-rf 2 and run-test 1 itself, in that order.
             return c.reader.ConfigSystem(c.port, c.address, c.I32(0));
         },
         false,
         "config-system 1"},
        {"control-rf",
         {Ranged("ACTION", 0, 255, "0 off, 1 on, 2 reset")},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.ControlRf(c.port, c.address, c.I32(0));
         },
         false,
         "control-rf 2"},
        {"set-alarm",
         {Ranged("CHANNEL", 0, 255, "0 automatic, 1 channel 1, 2 channel 2"),
          Ranged("B20ALARM", 0, 255, "B20 alarm temperature in degrees"),
          Ranged("PAALARM", 0, 255, "PA alarm temperature in degrees")},
         nullptr,
         [](const Invocation& c, Outputs&) {
             // The window's PAALARM limits are only a note here: 50 lies within 0 to 255 and is
             // passed on without a question.
             return c.reader.SetAlarm(c.port, c.address, c.I32(0), c.I32(1), c.I32(2));
         },
         false,
         "set-alarm 0 45 80",
         "the window asks before it sends a PAALARM below 65 or above 180"},
        {"get-alarm",
         {},
         nullptr,
         [](const Invocation& c, Outputs& out) {
             // Zeroed so that the values reported below are defined even if the call fails before
             // filling them.
             uint8_t channelSelection = 0;
             int32_t b20Alarm = 0;
             int32_t paAlarm = 0;
             const int32_t result =
                 c.reader.GetAlarm(c.port, c.address, &channelSelection, &b20Alarm, &paAlarm);
             out.Number("channelSelection", channelSelection);
             out.Number("b20Alarm", b20Alarm);
             out.Number("paAlarm", paAlarm);
             return result;
         },
         false,
         "get-alarm"},
        {"set-mod-depth",
         {Ranged("DEPTH", 0, 255, "0 is 100 %, 1 is 10 %")},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.SetModDepth(c.port, c.address, c.I32(0));
         },
         false,
         "set-mod-depth 1"},
        {"set-timing",
         {Number("FWT", ArgKind::U8, "frame waiting time in milliseconds"),
          Ranged("NRT", 0, 65535, "in microseconds")},
         nullptr,
         [](const Invocation& c, Outputs&) {
             // NRT goes up to 65535 and so is read as I32, while FWT fits U8. The example gives 2
             // milliseconds and 500 microseconds.
             return c.reader.SetTiming(c.port, c.address, c.U8(0), c.I32(1));
         },
         false,
         "set-timing 2 500",
         "the window allows FWT 1 to 255 and NRT 500 to 7000"},
        {"control-antenna",
         {Ranged("MODE", 0, 255, "1 complementary, 2 free"),
          HexBytes("PATTERN", kPatternBytes,
                   "six bytes from byte 0; complementary: for group k (1 to 3) byte 2k-2 is "
                   "01 when the group is in use, byte 2k-1 its polarity (00 P, 01 N); free: "
                   "the states (00 or 01) of 1P, 1N, 2P, 2N, 3P and 3N")},
         nullptr,
         [](const Invocation& c, Outputs&) {
             // With MODE 1, 010001010000 uses group 1 as P and group 2 as N and leaves group 3
             // out; with MODE 2 the same bytes set 1P, 2P and 2N to 01.
             return c.reader.ControlAntenna(c.port, c.address, c.I32(0), c.Data(1));
         },
         false,
         "control-antenna 1 000110000000"},
        {"select-antenna",
         {Ranged("COUNT", 0, kMaxAntennaCount, "number of antennas"),
          Ranged("INDEX", 0, 255, "the antenna switched on, from 0; none when not below COUNT")},
         nullptr,
         [](const Invocation& c, Outputs&) {
             // INDEX is not compared with COUNT, since a value at or above it is a valid request:
             // 8 0 switches on the first of eight antennas, 8 8 none.
             return c.reader.SelectAntenna(c.port, c.address, c.I32(0), c.I32(1));
         },
         false,
         "select-antenna 8 0",
         "the window offers COUNT 1 to 20 and INDEX 0 to 19, INDEX below COUNT",
         StatusOf<table::kSelectAntenna>},
    };
    return table;
}

}  // namespace

std::span<const Subcommand> ControlSubcommands() {
    return Table();
}

}  // namespace talvex::cli
