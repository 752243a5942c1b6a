// talvex-render's overview and stretch: buckets that merge as they fill keep every report's
// lowest and highest values and its gaps; the picture shades a gap's column; --from/--to pass
// exactly the reports between their bounds.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "Colours.h"
#include "FrameGeometry.h"
#include "Overview.h"
#include "PictureFiles.h"
#include "Selection.h"
#include "SnrMath.h"
#include "ViewTable.h"
#include "ViewTestSupport.h"

using namespace talvex::render;

namespace {

// The row of the view table whose picture goes to file.
const talvex::views::ViewEntry& Row(const char* file) {
    // The row is looked up by its picture file rather than by a fixed index, so these tests keep
    // working if the view table is reordered.
    return talvex::views::ViewTable()[talvex::views::testing::RowOf(file)];
}

// Report n (1-based) of a made-up recording: noise and signal readings that wander, inventory
// counting one per report except across `gapBefore`.
ReportBatch Batch(int firstReport, int count, int gapBefore = 0) {
    // The readings depend on the report number alone, so Batch(n, 1) rebuilds report n exactly as
    // it came in a larger batch; the bucket and picture tests rely on that to work out what they
    // expect.
    ReportBatch batch;
    batch.count = count;
    for (int i = 0; i < count; ++i) {
        const int n = firstReport + i;
        SnrRecord& record = batch.records[static_cast<size_t>(i)];
        record.noise = static_cast<uint16_t>(200 + (n * 37) % 300);
        record.signal = static_cast<uint16_t>(1000 + (n * 53) % 700);
        // From gapBefore on, the counter runs 100 ahead: with gapBefore 61, report 60 counts 60
        // and report 61 counts 161. Zero means no gap.
        record.inventoryCount = n + (gapBefore > 0 && n >= gapBefore ? 100 : 0);
        batch.paTemp[static_cast<size_t>(i)] = static_cast<int16_t>(30 + n % 7);
    }
    return batch;
}

// Reports arrive in tens with the remainder last, so 17 reports come as batches of 10 and 7, and
// buckets have to fill and merge across batch borders.
void Feed(OverviewBuilder& overview, int reports, int gapBefore = 0) {
    for (int first = 1; first <= reports; first += 10) {
        overview.Add(Batch(first, std::min(10, reports - first + 1), gapBefore));
    }
}

TEST(OverviewBuckets, EqualSharesThatKeepEveryReportsLowestAndHighest) {
    constexpr int kCapacity = 8;
    // The counts lie around the capacity of 8 and its double: 8 still fits one report to a bucket,
    // 9 forces the first merge, and 1000 needs several.
    for (const int reports : {1, 7, 8, 9, 16, 17, 40, 1000}) {
        SCOPED_TRACE(reports);
        OverviewBuilder overview(kCapacity);
        Feed(overview, reports);
        const std::vector<OverviewBucket>& buckets = overview.Buckets();
        ASSERT_LE(buckets.size(), size_t{kCapacity});
        if (reports > kCapacity) {
            // Together with the upper limit this pins the bucket width. Nine reports must then sit
            // in buckets of two rows, which makes five; wider buckets would leave four or fewer
            // and waste resolution.
            EXPECT_GT(buckets.size(), size_t{kCapacity / 2});
        }
        // The row expected to open the next bucket. Carrying it from bucket to bucket proves that
        // no report is skipped or counted twice.
        int64_t next = 1;
        for (const OverviewBucket& bucket : buckets) {
            EXPECT_EQ(bucket.firstRow, next);
            // The last bucket may still be filling, so it is left out of the equal-width check.
            // Comparing addresses works because the loop variable refers to the element itself,
            // not to a copy.
            if (&bucket != &buckets.back()) {
                EXPECT_EQ(bucket.rows, overview.BucketRows());
            }
            // The spans are those of the reports the bucket holds.
            int noiseLow = 1000, noiseHigh = -1000;
            for (int64_t n = next; n < next + bucket.rows; ++n) {
                const ReportBatch one = Batch(static_cast<int>(n), 1);
                // The spans are kept in bar pixels, not raw readings, so the expected values go
                // through the same column calculation. The starting values of 1000 and -1000 lie
                // outside what a bar can reach.
                const int noise = talvex::views::ComputeSnrColumn(one.records[0]).noise;
                noiseLow = std::min(noiseLow, noise);
                noiseHigh = std::max(noiseHigh, noise);
            }
            EXPECT_EQ(bucket.noise.low, noiseLow);
            EXPECT_EQ(bucket.noise.high, noiseHigh);
            EXPECT_FALSE(bucket.absence);
            next += bucket.rows;
        }
        // After the last bucket next is one past the final report, so this catches reports missing
        // at the end, which the per-bucket checks can't see.
        EXPECT_EQ(next - 1, reports);
    }
}

TEST(OverviewBuckets, AGapMarksTheBucketItFallsInThroughEveryMerge) {
    OverviewBuilder overview(8);
    // A hundred reports in at most eight buckets need at least 13 rows in the widest, so the mark
    // made at report 61 has to survive merges.
    Feed(overview, 100, 61);
    // The jump counts as one absence, however many inventories it spans.
    EXPECT_EQ(overview.Absences(), 1);
    for (const OverviewBucket& bucket : overview.Buckets()) {
        const bool holds61 = bucket.firstRow <= 61 && 61 < bucket.firstRow + bucket.rows;
        // Checked both ways: the bucket with report 61 must carry the mark, and merging must not
        // spread it to a neighbour.
        EXPECT_EQ(bucket.absence, holds61) << "bucket from " << bucket.firstRow;
    }
}

TEST(OverviewPicture, SpansOnTheViewsScaleAndTheGapShaded) {
    OverviewBuilder overview;
    Feed(overview, 998, 500);  // one report per bucket, each over one column
    SelectionSummary summary;
    // No Selection runs here, so the row count is set by hand to match the reports fed.
    summary.rows = 998;
    const QImage pa = RenderOverview(Row(talvex::views::kPaPictureFile), overview, summary);
    const int baseline = talvex::views::kTemperatureGeometry.baselineY;
    // 998 buckets over 999 columns: the first takes two, report n the column 36 + n.
    auto column = [](int report) { return talvex::views::kPlotLeft + 1 + report; };
    // Report 10: PA 33 is a 16-px bar; drawn as the point of a span of one value.
    EXPECT_EQ(pa.pixel(column(10), baseline - 16), talvex::views::kOrange);
    // Four rows above the point the background must still be black: a span of one value is drawn
    // as a point, and no shade belongs in a column without a gap.
    EXPECT_EQ(pa.pixel(column(10), baseline - 20), talvex::views::kBlack);
    // Report 500 has PA 33, again 16 pixels, so a row 40 above the baseline is clear of its span
    // and shows the shade alone. The column before it must stay black, which pins the shade to the
    // first report after the gap.
    EXPECT_EQ(pa.pixel(column(500), baseline - 40), qRgb(72, 72, 72));
    EXPECT_EQ(pa.pixel(column(499), baseline - 40), talvex::views::kBlack);

    const QImage snr = RenderOverview(Row(talvex::views::kSnrPictureFile), overview, summary);
    const ReportBatch report = Batch(10, 1);
    // Report 10 has noise 270 and signal 1530. Its bar heights come from the shared column
    // calculation, so the overview is held to the same scale as the live view.
    const talvex::views::SnrColumn bars = talvex::views::ComputeSnrColumn(report.records[0]);
    const int snrBaseline = talvex::views::kSnrGeometry.baselineY;
    EXPECT_EQ(snr.pixel(column(10), snrBaseline - bars.noise), talvex::views::kYellow);
    EXPECT_EQ(snr.pixel(column(10), snrBaseline - bars.signal), talvex::views::kCyan);
}

TEST(OverviewPicture, TextChunksNameTheSourceTheSpanAndTheRows) {
    QImage image(4, 4, QImage::Format_RGB32);
    // In order: rows, first row, last row, first time, last time.
    SelectionSummary summary{3, 5, 7, "2026-12-22T10:00:00.000Z", "2026-12-22T10:00:00.100Z"};
    DescribePicture(&image, QStringLiteral("soak.csv"), summary);
    EXPECT_EQ(image.text(QStringLiteral("Source")), QStringLiteral("soak.csv"));
    EXPECT_EQ(image.text(QStringLiteral("First")), QStringLiteral("2026-12-22T10:00:00.000Z"));
    EXPECT_EQ(image.text(QStringLiteral("Last")), QStringLiteral("2026-12-22T10:00:00.100Z"));
    EXPECT_EQ(image.text(QStringLiteral("Rows")), QStringLiteral("3"));
    // Only the first time is cleared, yet both ends are then expected as report numbers: an empty
    // first time decides for the pair. Describing the same image again must also replace the
    // earlier texts.
    summary.firstTime.clear();  // hex frames: report numbers
    DescribePicture(&image, QStringLiteral("-"), summary);
    EXPECT_EQ(image.text(QStringLiteral("First")), QStringLiteral("report 5"));
    EXPECT_EQ(image.text(QStringLiteral("Last")), QStringLiteral("report 7"));
}

TEST(StretchBounds, NumbersAndTimesAreTakenOtherTextsNamed) {
    struct Case {
        const char* text;
        bool good;
        int64_t row;
        const char* time;
    };
    // Row numbers start at 1, so 0 and -3 are refused, as is a number too large for 64 bits. A
    // time may stop at the day, minute or second but not inside a field, and a trailing Z is
    // dropped.
    const Case cases[] = {
        {"1", true, 1, ""},
        {"720000", true, 720000, ""},
        {"0", false, 0, ""},
        {"-3", false, 0, ""},
        {"99999999999999999999", false, 0, ""},
        {"10:30", true, 0, "10:30"},
        {"10:30:04.5", true, 0, "10:30:04.5"},
        {"2026-12-22T10:30:00.000Z", true, 0, "2026-12-22T10:30:00.000"},
        {"2026-12-22", true, 0, "2026-12-22"},
        {"10:3", false, 0, ""},
        {"10h30", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto bound = ParseBound(c.text, &error);
        ASSERT_EQ(bound.has_value(), c.good) << error;
        if (!bound) {
            // The message must quote the text as given; for an empty text that means a bare pair
            // of quotes.
            EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
            continue;
        }
        // A bound is either a row or a time: the table expects row 0 beside a time and an empty
        // time beside a row.
        EXPECT_EQ(bound->row, c.row);
        EXPECT_EQ(bound->time, c.time);
    }
}

// Ten polls of ten reports, one poll a second from 10:00:00.
std::vector<ReportBatch> TimedRecording() {
    std::vector<ReportBatch> polls;
    for (int poll = 0; poll < 10; ++poll) {
        ReportBatch batch = Batch(poll * 10 + 1, 10);
        // The poll number is the last digit of the seconds, so this works for at most ten polls.
        // Poll 3 holds reports 31 to 40 at 10:00:03.
        batch.timestamp = "2026-12-22T10:00:0" + std::to_string(poll) + ".000Z";
        polls.push_back(batch);
    }
    return polls;
}

TEST(Stretch, PassesExactlyTheReportsBetweenItsBoundsInTheirPolls) {
    struct Case {
        const char* from;
        const char* to;
        int64_t firstRow, lastRow;
        int batches;
    };
    // A time bound covers the whole unit it names, at both ends: up to 10:00:04 includes the poll
    // of that second, which gives reports 31 to 50.
    const Case cases[] = {
        {"", "", 1, 100, 10},
        {"5", "14", 5, 14, 2},  // split where the bounds cross polls
        {"95", "", 95, 100, 1},
        {"10:00:03", "10:00:04", 31, 50, 2},
        {"2026-12-22T10:00:08", "", 81, 100, 2},
        {"", "10:00", 1, 100, 10},  // a minute: every report of it
        {"101", "", 0, 0, 0},
        {"10:01", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        std::string error;
        auto bound = [&error](const char* text) {
            // An empty text means no bound on that side; it must not reach ParseBound, which
            // refuses it.
            return *text ? ParseBound(text, &error) : std::optional<Bound>();
        };
        std::vector<ReportBatch> passed;
        Selection selection(bound(c.from), bound(c.to),
                            [&passed](const ReportBatch& batch) { passed.push_back(batch); });
        for (const ReportBatch& poll : TimedRecording()) selection.Add(poll);
        const SelectionSummary& summary = selection.Summary();
        // Both ends count, so 5 to 14 is ten rows. An empty stretch has 0 for both ends and must
        // not get the extra one.
        EXPECT_EQ(summary.rows, c.lastRow - c.firstRow + (c.batches > 0 ? 1 : 0));
        EXPECT_EQ(static_cast<int>(passed.size()), c.batches);
        if (passed.empty()) continue;
        EXPECT_EQ(summary.firstRow, c.firstRow);
        EXPECT_EQ(summary.lastRow, c.lastRow);
        // The recording has no gap, so the inventory count equals the report number and tells
        // which report really came through, also after a poll has been split.
        EXPECT_EQ(passed.front().records[0].inventoryCount, c.firstRow);
        const ReportBatch& last = passed.back();
        EXPECT_EQ(last.records[static_cast<size_t>(last.count - 1)].inventoryCount, c.lastRow);
        EXPECT_FALSE(selection.TimeWithoutTimestamps());
    }
}

TEST(Stretch, ATimeOnFramesWithoutTimesIsNamed) {
    std::string error;
    Selection selection(ParseBound("10:00", &error), std::nullopt, [](const ReportBatch&) {});
    // Batch sets no timestamp, so a time bound has nothing to compare with. The selection must
    // pass no rows and report the reason, so that this differs from a stretch that is merely
    // empty.
    selection.Add(Batch(1, 10));
    EXPECT_TRUE(selection.TimeWithoutTimestamps());
    EXPECT_EQ(selection.Summary().rows, 0);
}

}  // namespace
