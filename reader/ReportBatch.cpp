// A poll of the report stream into one batch.

#include "ReportBatch.h"

namespace talvex::report {

ReportBatch ReadBatch(const CReader& reader, PortHandle port) {
    ReportBatch batch;
    const int32_t read = reader.ReadReports(port, batch.records.data(), batch.channel.data(),
                                            batch.b20Temp.data(), batch.paTemp.data());
    batch.count = read < 0 || read > kMaxReportsPerPoll ? 0 : read;
    return batch;
}

}  // namespace talvex::report
