// Subcommands of the monitor and control commands.

#include "Subcommand.h"

namespace talvex::cli {
namespace {

constexpr int32_t kPatternBytes = 6;

const std::vector<Subcommand>& Table() {
    static const std::vector<Subcommand> table = {
        {"run-test",
         {Number("START", ArgKind::I32)},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.RunTest(c.port, c.address, c.I32(0));
         },
         false},
        {"config-system",
         {Number("MODE", ArgKind::I32)},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.ConfigSystem(c.port, c.address, c.I32(0));
         },
         false},
        {"control-rf",
         {Number("ACTION", ArgKind::I32)},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.ControlRf(c.port, c.address, c.I32(0));
         },
         false},
        {"set-alarm",
         {Number("CHANNEL", ArgKind::I32), Number("B20ALARM", ArgKind::I32),
          Number("PAALARM", ArgKind::I32)},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.SetAlarm(c.port, c.address, c.I32(0), c.I32(1), c.I32(2));
         },
         false},
        {"get-alarm",
         {},
         nullptr,
         [](const Invocation& c, Outputs& out) {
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
         false},
        {"set-mod-depth",
         {Number("DEPTH", ArgKind::I32)},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.SetModDepth(c.port, c.address, c.I32(0));
         },
         false},
        {"set-timing",
         {Number("FWT", ArgKind::U8), Number("NRT", ArgKind::I32)},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.SetTiming(c.port, c.address, c.U8(0), c.I32(1));
         },
         false},
        {"control-antenna",
         {Number("MODE", ArgKind::I32), HexBytes("PATTERN", kPatternBytes)},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.ControlAntenna(c.port, c.address, c.I32(0), c.Data(1));
         },
         false},
        {"select-antenna",
         {Number("COUNT", ArgKind::I32), Number("INDEX", ArgKind::I32)},
         nullptr,
         [](const Invocation& c, Outputs&) {
             return c.reader.SelectAntenna(c.port, c.address, c.I32(0), c.I32(1));
         },
         false},
    };
    return table;
}

}  // namespace

std::span<const Subcommand> ControlSubcommands() {
    return Table();
}

}  // namespace talvex::cli
