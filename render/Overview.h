#pragma once
// The overview of a whole recording: one picture per graph in which each pixel column of the
// plot shows the lowest and the highest value of its share of the reports, under a time axis,
// with the device's absences (gaps in inventoryCount) shaded.
//
// One pass with bounded memory, for files and standard input alike: the reports go into at most
// kOverviewBuckets buckets of equal row count; when every bucket is full, neighbours merge in
// pairs and each bucket takes twice as many rows. At the end between half and all of the
// buckets are in use (each of bucketRows() reports, the last possibly fewer), and each is drawn
// across an equal share of the plot's columns.

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ReportInput.h"
#include "Selection.h"
#include "ViewTable.h"

namespace talvex::render {

// The columns inside the plot's border (x = 36 to 1034, as in the views), and the most buckets:
// even, for merging in pairs, and no more than the columns, so that each has one of its own.
inline constexpr int kOverviewColumns = 999;
inline constexpr int kOverviewBuckets = 998;

/// A range of values, empty until the first one.
struct Span {
    int low = 0;
    int high = 0;
    void Add(int value, bool first) {
        if (first || value < low) low = value;
        if (first || value > high) high = value;
    }
    void Merge(const Span& other) {
        low = std::min(low, other.low);
        high = std::max(high, other.high);
    }
};

/// One bucket: the spans of the values the views draw, in the views' pixels above the baseline.
struct OverviewBucket {
    int64_t rows = 0;
    int64_t firstRow = 0;   // report number of its first report, 1 for the first of the input
    std::string firstTime;  // timestamp of its first report (empty for hex frames)
    bool absence = false;   // inventoryCount did not follow its predecessor by one in it
    Span noise;             // SNR bar heights: noise, signal
    Span signal;
    Span b20;  // temperature bar heights
    Span pa;
    Span channel;  // channel numbers
};

class OverviewBuilder {
  public:
    explicit OverviewBuilder(int capacity = kOverviewBuckets);

    void Add(const ReportBatch& batch);
    const std::vector<OverviewBucket>& Buckets() const { return m_buckets; }
    int64_t BucketRows() const { return m_bucketRows; }
    int64_t Absences() const { return m_absences; }

  private:
    void AddReport(const ReportBatch& batch, int i);
    void MergePairs();

    size_t m_capacity;
    std::vector<OverviewBucket> m_buckets;
    int64_t m_bucketRows = 1;
    int64_t m_rows = 0;
    int64_t m_absences = 0;
    bool m_haveLast = false;
    int32_t m_lastInventory = 0;
};

/// The overview picture of the view of a row of the view table; summary for its legend.
QImage RenderOverview(const views::ViewEntry& row, const OverviewBuilder& overview,
                      const SelectionSummary& summary);

/// The PNG text chunks of a picture: Source (the input), First and Last (the times, or report
/// numbers without times) and Rows (the reports it was drawn from).
void DescribePicture(QImage* image, const QString& source, const SelectionSummary& summary);

/// Where the overview picture of a row's view goes: its picture file with "-overview" added
/// ("snr.png": "snr-overview.png").
QString OverviewFileName(const views::ViewEntry& row);

}  // namespace talvex::render
