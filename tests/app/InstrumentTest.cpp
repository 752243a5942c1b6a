// The window as a test instrument, against the simulated reader: the menu entries below About,
// recording (every report handed to the views in the file once, in order, across Start/Stop;
// --log replaces a file; a full disk, a removed or replaced file ends only the recording, and
// never touches another file; a file emptied from outside; FIFOs), the pictures
// (equal to the views' own grab, and to what talvex-render makes of the recording).

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>

#include "FileDialogs.h"
#include "ReportLog.h"
#include "SimReader.h"
#include "ViewTable.h"
#include "WriteSignals.h"

namespace talvex::app::testing {
namespace {

// Entry finds menu entries by these texts, so they must equal the window's own character for
// character. The first two are the two states of one entry.
const QString kRecord = QString::fromUtf8("记录到文件...");
const QString kStopRecording = QString::fromUtf8("停止记录");
const QString kSavePictures = QString::fromUtf8("保存图像...");
const QString kReconnect = QString::fromUtf8("断线自动重连");
// The start of the message; the path and, on the next line, the reason follow it.
const QString kRecordingFailed = QString::fromUtf8("写入记录文件失败，记录已停止：");

struct Recorded {
    std::vector<std::string> lines;  // as in the file, without the line ends
    std::vector<reportlog::ReportSample> rows;
    // Tells a file that ends with a whole row from one cut off in the middle of a row.
    bool endsWithNewline = false;
};

// Reads a recording back. The first line is taken as the header without a check, so rows[i] comes
// from lines[i + 1]. A row that does not parse fails the test but is still added, which keeps that
// numbering. A file that cannot be opened gives an empty result.
Recorded ReadRecording(const QString& path) {
    Recorded recorded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return recorded;
    const QByteArray all = file.readAll();
    recorded.endsWithNewline = all.endsWith('\n');
    for (const QByteArray& line : all.split('\n')) {
        // The newline at the end leaves an empty last piece: "h\na\n" splits into "h", "a" and "".
        if (line.isEmpty()) continue;
        recorded.lines.push_back(line.toStdString());
    }
    for (size_t i = 1; i < recorded.lines.size(); ++i) {
        reportlog::ReportSample sample;
        const std::string error = reportlog::ParseCsvRow(recorded.lines[i], &sample);
        EXPECT_EQ(error, "") << "line " << i + 1 << ": " << recorded.lines[i];
        recorded.rows.push_back(sample);
    }
    return recorded;
}

// Brings both sides of a comparison to one pixel format, since QImage's equality also depends on
// the format and a loaded file may have another than a grabbed widget.
QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// Answers the file dialog from nextPath, so a menu entry runs through without a person, and keeps
// each request for the test to look at. No window exists after SetUp: a test starts its own,
// mostly with StartWith or StartFast.
class Instrument : public SimReaderTest {
  protected:
    void SetUp() override {
        // The handler holds a pointer to this fixture, so the previous one is kept here and must
        // be put back before the fixture goes.
        m_previousDialogs = SetFileDialogHandler([this](QWidget*, const FileDialogRequest& r) {
            dialogRequests.push_back(r);
            return nextPath;
        });
    }
    void TearDown() override {
        // The base goes first, so the handler stays in place until the base has finished.
        SimReaderTest::TearDown();
        SetFileDialogHandler(std::move(m_previousDialogs));
    }

    // Searches by the text shown at the moment. The record entry changes its text, so a non-null
    // Entry(kRecord) also says that the menu shows no recording.
    QAction* Entry(const QString& text) const {
        for (QAction* action : dlg->SystemMenu()->actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }
    /// A faster reader on a line that carries it.
    void StartFast(int reportsPerSecond) {
        sim::Options options;
        options.reportsPerSecond = reportsPerSecond;
        StartWith(options);
        // 100 reports of 42 bytes are 4200 bytes a second, or 42000 bits at ten bits a byte: too
        // much for 38400 baud, but well within 115200.
        Combo(IDC_COMBO_BAUD)->setCurrentText(QStringLiteral("115200"));
    }
    /// The views' samples match the rows one to one, in order.
    void ExpectRowsAreTheViewsSamples(const std::vector<reportlog::ReportSample>& rows) {
        // The assertion leaves just this helper, and it keeps the loop below from indexing past
        // the views' samples.
        ASSERT_EQ(static_cast<int>(rows.size()), dlg->m_viewSnr.SampleCount());
        for (size_t i = 0; i < rows.size(); ++i) {
            const int k = static_cast<int>(i);
            // Compared byte by byte, so each value must come back from the CSV text exactly and
            // not merely closely.
            EXPECT_EQ(std::memcmp(&rows[i].record, &dlg->m_viewSnr.Record(k), sizeof(SnrRecord)), 0)
                << "row " << i;
            // Channel and temperatures are not taken from the record but from the other views,
            // which number their samples alike: k means the same report in all of them.
            EXPECT_EQ(rows[i].channel, dlg->m_viewChannel.Channel(k)) << "row " << i;
            EXPECT_EQ(rows[i].b20Temp, dlg->m_viewChannel.B20(k)) << "row " << i;
            EXPECT_EQ(rows[i].paTemp, dlg->m_viewPa.Pa(k)) << "row " << i;
        }
    }

    QTemporaryDir dir;
    // An empty path stands for a cancelled dialog.
    QString nextPath;  // what the file dialog answers
    std::vector<FileDialogRequest> dialogRequests;

  private:
    FileDialogHandler m_previousDialogs;
};

TEST_F(Instrument, TheMenuHoldsTheEntriesBelowAboutAndTheRecordEntryFollowsTheRecording) {
    StartWith();
    const QList<QAction*> actions = dlg->SystemMenu()->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("关于 TalvexSnr(&A)..."));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), kRecord);
    EXPECT_EQ(actions[3]->text(), kSavePictures);
    EXPECT_EQ(actions[4]->text(), kReconnect);
    EXPECT_TRUE(actions[4]->isCheckable());
    EXPECT_FALSE(actions[4]->isChecked()) << "off by default";
    EXPECT_EQ(actions[5]->text(), "English");
    EXPECT_TRUE(actions[5]->isCheckable() && !actions[5]->isChecked());

    nextPath = dir.filePath("menu.csv");
    // The handler answers during trigger(), so nextPath has to be set before it and the recording
    // state can be checked right after it.
    actions[2]->trigger();
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_TRUE(dialogRequests[0].proposedPath.endsWith(".csv"));
    EXPECT_TRUE(dlg->IsRecording());
    EXPECT_EQ(actions[2]->text(), kStopRecording);
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Brisca TalvexSnr（记录中）"));
    // The same action again: while a recording runs, it stops it.
    actions[2]->trigger();
    EXPECT_FALSE(dlg->IsRecording());
    EXPECT_EQ(actions[2]->text(), kRecord);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Brisca TalvexSnr"));
    EXPECT_EQ(dialogRequests.size(), 1u) << "stopping asks nothing";

    nextPath.clear();  // a cancelled dialog records nothing
    actions[2]->trigger();
    EXPECT_FALSE(dlg->IsRecording());

    actions[4]->trigger();
    EXPECT_TRUE(dlg->Reconnect());
    EXPECT_TRUE(actions[4]->isChecked());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Brisca TalvexSnr")) << "the title as designed";
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(Instrument, RecordingHoldsEveryReportHandedToTheViewsOnceInOrderAcrossStartStop) {
    StartFast(100);
    const QString path = dir.filePath("test.csv");
    nextPath = path;
    Entry(kRecord)->trigger();
    ASSERT_TRUE(dlg->IsRecording());
    Click(IDC_BUTTON_OPEN);
    // The baseline is taken before the first Start, so the difference at the end covers both runs.
    const uint32_t sentBefore = server->ReportsSent();
    std::vector<size_t> runStarts;
    for (int run = 0; run < 2; ++run) {
        // The number of samples so far is the index of the run's first row; runStarts[1] marks the
        // seam between the runs.
        runStarts.push_back(static_cast<size_t>(dlg->m_viewSnr.SampleCount()));
        Click(IDC_BUTTON_START);
        // Samples add up across the runs, so the first waits for 40 in all and the second for 80.
        ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 40 * (run + 1); }));
        // Flushed after every poll: between polls the file holds what the views hold.
        EXPECT_EQ(ReadRecording(path).rows.size(),
                  static_cast<size_t>(dlg->m_viewSnr.SampleCount()));
        Click(IDC_BUTTON_START);  // Stop
    }
    Entry(kStopRecording)->trigger();
    const Recorded recorded = ReadRecording(path);
    ASSERT_FALSE(recorded.lines.empty());
    EXPECT_EQ(recorded.lines[0], reportlog::kCsvHeader);
    // A second Start must go on in the same file without writing the header again.
    for (size_t i = 1; i < recorded.lines.size(); ++i) {
        EXPECT_NE(recorded.lines[i], reportlog::kCsvHeader) << "one header, line " << i + 1;
    }
    ExpectRowsAreTheViewsSamples(recorded.rows);
    // Within a run no report is missing: inventoryCount climbs by one; stamps run forward, UTC.
    for (size_t i = 1; i < recorded.rows.size(); ++i) {
        // Reports may be lost between Stop and the next Start, so the count need not continue at
        // the seam.
        const bool runStart = i == runStarts[1];
        if (!runStart) {
            EXPECT_EQ(recorded.rows[i].record.inventoryCount,
                      recorded.rows[i - 1].record.inventoryCount + 1)
                << "row " << i;
        }
        // The stamps are in one fixed form, so their order as text is their order in time. Equal
        // stamps are allowed.
        EXPECT_GE(recorded.rows[i].timestamp, recorded.rows[i - 1].timestamp);
        EXPECT_EQ(recorded.rows[i].timestamp.back(), 'Z');
    }
    // What the reader sent and nobody polled: at most what was on its way at each Stop.
    const uint32_t sent = server->ReportsSent() - sentBefore;
    EXPECT_LE(recorded.rows.size(), sent);
    // Allows ten unpolled reports for each of the two Stops, a tenth of a second each at this
    // rate: with 100 sent, 80 rows still pass and 79 do not.
    EXPECT_GE(recorded.rows.size() + 2 * 10, sent) << "sent " << sent;
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(Instrument, LogOptionReplacesAnExistingFileAndRecordsFromTheStart) {
    const QString path = dir.filePath("old.csv");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("left over from before\n1,2,3\n");
    }
    // The window is put together by hand here because the log file and the reconnect setting have
    // to be given before show(); the recording is expected to run right after it.
    server = std::make_unique<sim::PtyServer>(sim::Options{});
    ASSERT_TRUE(server->Start());
    dlg = std::make_unique<CTalvexSnrDlg>();
    dlg->SetPortDevices({});
    dlg->SetRequestedPort(QString::fromStdString(server->DevicePath()));
    dlg->SetStartLogFile(path);
    dlg->SetReconnect(true);
    dlg->show();
    EXPECT_TRUE(dlg->IsRecording());
    EXPECT_NE(Entry(kStopRecording), nullptr);
    EXPECT_TRUE(Entry(kReconnect)->isChecked());
    const Recorded fresh = ReadRecording(path);
    // Equality with the header alone shows two things: the old lines are gone, and the header
    // reaches the file before any report does.
    EXPECT_EQ(fresh.lines, std::vector<std::string>{reportlog::kCsvHeader});
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 5; }));
    // Closing leaves the dialog object alive, so its views can still be compared with the file.
    dlg->close();  // the close box: the file is complete without a Stop
    ExpectRowsAreTheViewsSamples(ReadRecording(path).rows);
}

TEST_F(Instrument, AFileThatCannotBeCreatedIsSaidAndNothingRecords) {
    StartWith();
    // The folder does not exist and must not be made on the way, so creating the file fails with
    // "No such file or directory".
    nextPath = dir.filePath("missing-folder/test.csv");
    ::testing::internal::CaptureStderr();
    Entry(kRecord)->trigger();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dlg->IsRecording());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0],
              QString::fromUtf8("无法创建记录文件：") + nextPath + "\nNo such file or directory");
    EXPECT_EQ(messages.Requests()[0].details,
              QString::fromUtf8("文件：") + nextPath +
                  QString::fromUtf8(
                      "\n原因：No such file or directory\n请选择一个存在且可写入的文件夹。"));
    EXPECT_NE(err.find("TalvexSnr: cannot record to"), std::string::npos) << err;
    // The entry still offers to record, so another path can be tried.
    EXPECT_NE(Entry(kRecord), nullptr);
}

// A disk that fills up: a small tmpfs where this test may mount one, else a file size limit.
class SmallDisk {
  public:
    // Tries the mount first, which needs privileges. Where it is refused, the size limit gives the
    // same 8 KiB. Ok() is false if neither worked, and a test must check it before relying on a
    // failing write.
    explicit SmallDisk(const QString& folder) : m_folder(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        m_mounted = mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=8k") == 0;
        if (m_mounted) return;
        process::LetWritesFail();  // as the program does: a write past the limit fails (EFBIG)
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        // Just the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        limit.rlim_cur = 8 * 1024;
        m_limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
        if (m_mounted) umount2(m_folder.constData(), MNT_DETACH);
        // The limit holds for the whole process, not just for this folder, so left in place it
        // would make later tests' writes fail.
        if (m_limited) setrlimit(RLIMIT_FSIZE, &m_previous);
    }
    bool Ok() const { return m_mounted || m_limited; }
    const char* Kind() const { return m_mounted ? "tmpfs of 8 KiB" : "RLIMIT_FSIZE of 8 KiB"; }

  private:
    QByteArray m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_previous{};
};

TEST_F(Instrument, AWriteErrorEndsOnlyTheRecordingWithOneMessage) {
    enum class Fault { FullDisk, Removed, ReplacedByRename };
    struct Case {
        const char* name;
        Fault fault;
        const char* reason;  // the message's last line ("": the system's, not checked)
    };
    // Another program's file renamed onto the recording, as an editor's atomic save does.
    const QByteArray otherFile(660000, 'x');
    // Each case builds its own window and reader, breaks the recording in one way, and then checks
    // that the test run, the graphs and the menu carry on.
    for (const Case c : {Case{"full disk", Fault::FullDisk, ""},
                         Case{"file removed", Fault::Removed, "the file was removed"},
                         Case{"replaced by another file", Fault::ReplacedByRename,
                              "another file has taken its name (the recording's own file was "
                              "replaced)"}}) {
        SCOPED_TRACE(c.name);
        StartFast(100);
        const bool fullDisk = c.fault == Fault::FullDisk;
        const QString folder = dir.filePath(fullDisk ? "small" : "plain");
        std::unique_ptr<SmallDisk> disk;
        if (fullDisk) {
            // Must exist before StartRecording, so that the file is created on the small disk or
            // under the limit.
            disk = std::make_unique<SmallDisk>(folder);
            ASSERT_TRUE(disk->Ok());
            std::printf("[figures] full disk simulated with a %s\n", disk->Kind());
        } else {
            QDir().mkpath(folder);
        }
        const QString path = QDir(folder).filePath("test.csv");
        ASSERT_TRUE(dlg->StartRecording(path));
        Click(IDC_BUTTON_OPEN);
        Click(IDC_BUTTON_START);
        // The two file faults need a recording in progress, hence the five samples first. The full
        // disk needs no help: the rows fill it by themselves.
        if (!fullDisk) {
            ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 5; }));
            if (c.fault == Fault::Removed) {
                // An open file stays writable after its name is removed, so no write fails here.
                // The recording has to notice the missing name itself.
                ASSERT_TRUE(QFile::remove(path));
            } else {
                const QString other = QDir(folder).filePath("other.tmp");
                QFile file(other);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_EQ(file.write(otherFile), otherFile.size());
                file.close();
                // The other file lies in the same folder because rename() does not work across
                // file systems. As with a removal, the recording's open file still takes writes.
                ASSERT_EQ(std::rename(QFile::encodeName(other), QFile::encodeName(path)), 0);
            }
        }
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(RunUntil([&] { return !dlg->IsRecording(); }, 20000));
        // Waited for separately, since the message may come later than the end of the recording.
        ASSERT_TRUE(RunUntil([&] { return !messages.Requests().empty(); }));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("TalvexSnr: recording to"), std::string::npos) << err;
        EXPECT_NE(Entry(kRecord), nullptr);
        // The test and the graphs go on; no second message.
        const int samples = dlg->m_viewSnr.SampleCount();
        ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= samples + 20; }));
        EXPECT_EQ(Button(IDC_BUTTON_START)->text(), "Stop");
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_TRUE(messages.Texts()[0].startsWith(kRecordingFailed + path + "\n"))
            << messages.Texts()[0].toStdString();
        EXPECT_TRUE(messages.Requests()[0].details.startsWith(QString::fromUtf8("文件：") + path +
                                                              QString::fromUtf8("\n原因：")))
            << messages.Requests()[0].details.toStdString();
        if (*c.reason != '\0') {
            EXPECT_TRUE(messages.Texts()[0].endsWith(QString::fromUtf8(c.reason)))
                << messages.Texts()[0].toStdString();
        }
        if (fullDisk) {
            // What was written ends with a whole row: every line is a row or the header.
            const Recorded recorded = ReadRecording(path);
            // The row that no longer fitted must not stay behind as a fragment.
            EXPECT_TRUE(recorded.endsWithNewline);
            EXPECT_GT(recorded.rows.size(), 10u);
            // The views went on taking reports that the file could not hold, so it must have fewer
            // rows than they have samples.
            EXPECT_LT(static_cast<int>(recorded.rows.size()), samples);
        }
        if (c.fault == Fault::ReplacedByRename) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Compared inside EXPECT_TRUE, so a failure does not print both contents.
            EXPECT_TRUE(file.readAll() == otherFile) << "the other program's file is untouched";
        }
        // Ends this case's window before the disk goes and the next case starts. The fixture calls
        // the same function again after the last case, so it must bear a second call.
        SimReaderTest::TearDown();
        // Without this the next case would find this case's message and its check for exactly one
        // would fail.
        messages.Clear();
        disk.reset();
    }
}

// Emptied from outside while recorded (": > file"): the rows go on at the start of the file
// under a header again, with no hole of NUL bytes before them.
TEST_F(Instrument, AFileEmptiedFromOutsideGoesOnWithAHeaderAndNoHole) {
    StartFast(100);
    const QString path = dir.filePath("test.csv");
    ASSERT_TRUE(dlg->StartRecording(path));
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 20; }));
    // Cuts the file by its name while the recording keeps its own open handle. A writer that went
    // on at its old offset, say 5000, would leave 5000 NUL bytes before the next row.
    ASSERT_TRUE(QFile::resize(path, 0));
    const int emptiedAt = dlg->m_viewSnr.SampleCount();
    ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= emptiedAt + 20; }));
    // Ends the recording before the file is read, so that it no longer changes.
    dlg->StopRecording();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    // Checked on the raw bytes, since a hole would otherwise show up just as a strange first line.
    EXPECT_FALSE(all.contains('\0'));
    const Recorded recorded = ReadRecording(path);
    ASSERT_FALSE(recorded.lines.empty());
    EXPECT_EQ(recorded.lines[0], reportlog::kCsvHeader);
    EXPECT_GE(recorded.rows.size(), 15u);
    EXPECT_TRUE(messages.Requests().empty()) << "nothing failed";
}

// A FIFO is written only while a program reads it: without a reader it is refused at once
// (the GUI thread never waits in open()); a reader that goes ends the recording (EPIPE).
TEST_F(Instrument, AFifoIsRecordedOnlyWhileItHasAReader) {
    // By default a write to a FIFO that has lost its reader raises SIGPIPE, which ends the
    // process. The test needs the write to fail with EPIPE instead.
    process::LetWritesFail();
    StartFast(100);
    const QString path = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    ::testing::internal::CaptureStderr();
    // Nobody has the FIFO open yet. A plain open for writing would wait here for a reader and stop
    // the event loop with it.
    EXPECT_FALSE(dlg->StartRecording(path));
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], QString::fromUtf8("无法创建记录文件：") + path +
                                       "\nno program reads this FIFO (start its reader first)");
    // Cleared so that the first message found below is the one about the lost reader.
    messages.Clear();

    // O_NONBLOCK does two jobs: the open returns although nobody writes yet, and read() returns
    // instead of waiting when the FIFO is empty.
    const int reader = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(dlg->StartRecording(path));
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    QByteArray received;
    ASSERT_TRUE(RunUntil([&] {
        char bytes[4096];
        // Takes what is there and stops at 0 or -1. Waiting here would block the thread that has
        // to write the next rows.
        for (ssize_t n; (n = read(reader, bytes, sizeof bytes)) > 0;) received.append(bytes, n);
        // Ten line ends are the header and nine rows.
        return received.count('\n') >= 10;
    }));
    EXPECT_TRUE(received.startsWith(QByteArray(reportlog::kCsvHeader) + '\n'));
    // This was the one reader, so the next write to the FIFO fails and must end the recording.
    close(reader);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(RunUntil([&] { return !dlg->IsRecording(); }));
    ASSERT_TRUE(RunUntil([&] { return !messages.Requests().empty(); }));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.Texts()[0],
              kRecordingFailed + path + '\n' + QString::fromLocal8Bit(std::strerror(EPIPE)));
    // Losing the FIFO must not disturb the test run: the graphs have to keep growing.
    const int samples = dlg->m_viewSnr.SampleCount();
    ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= samples + 10; }));
}

TEST_F(Instrument, SavedPicturesAreWhatTheViewsShowAndWhatTalvexRenderMakesOfTheRecording) {
    StartFast(100);
    const QString csv = dir.filePath("pictures.csv");
    ASSERT_TRUE(dlg->StartRecording(csv));
    Click(IDC_BUTTON_OPEN);
    Click(IDC_BUTTON_START);
    ASSERT_TRUE(RunUntil([&] { return dlg->m_viewSnr.SampleCount() >= 60; }));
    // The views must stand still from here on. A report arriving between saving, grabbing and
    // rendering would make the pictures differ.
    Click(IDC_BUTTON_START);  // Stop
    const QPoint cursor(500, 60);
    // The same position goes to talvex-render as "500,60" below; with another one its pictures
    // would differ in the cursor.
    for (const auto& view : dlg->m_views) view->SetCursor(true, cursor);
    // Lets the event loop run, so that pending repaints are done before the pictures are taken.
    QTest::qWait(50);
    nextPath = dir.filePath("pictures");
    Entry(kSavePictures)->trigger();
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_TRUE(dialogRequests[0].proposedPath.contains("TalvexSnr-"));
    EXPECT_EQ(messages.Texts(),
              std::vector<QString>{QString::fromUtf8("图像已保存到文件夹：") + nextPath});
    // The recording has to be finished before the other program reads it.
    dlg->StopRecording();

    QTemporaryDir rendered;
    QProcess render;
    render.start(QStringLiteral(TALVEX_RENDER_PATH),
                 {"--out", rendered.path(), "--cursor", "500,60", csv});
    // Also false if the program could not be started, so a missing program fails here and not at
    // the picture comparison.
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();

    const auto rows = views::ViewTable();
    // Table and window are matched by index alone: m_views[i] must be the view whose picture is
    // named in rows[i].
    for (size_t i = 0; i < rows.size(); ++i) {
        const char* name = rows[i].pictureFile;
        CGraphView* view = dlg->m_views[i].get();
        SCOPED_TRACE(name);
        const QImage saved(QDir(nextPath).filePath(name));
        // A null image means that the file is missing or cannot be decoded.
        ASSERT_FALSE(saved.isNull());
        // The contents rectangle leaves out the widget's frame, which the saved picture does not
        // have either.
        const QImage shown = view->grab(view->contentsRect()).toImage();
        EXPECT_EQ(saved.size(), view->contentsRect().size());
        EXPECT_TRUE(Rgb(saved) == Rgb(shown)) << "the saved picture is not what the view shows";
        const QImage again(QDir(rendered.path()).filePath(name));
        EXPECT_EQ(again.size(), saved.size());
        EXPECT_TRUE(Rgb(again) == Rgb(saved)) << "talvex-render drew another picture";
    }
}

// The folder that cannot be made is said with the system's reason: a file in its place, a
// parent on a read-only file system (where this test may mount one; else a folder without
// write permission, when not root).
TEST_F(Instrument, PicturesThatCannotBeSavedAreSaidWithTheSystemsReason) {
    StartWith();
    QFile blocker(dir.filePath("a-file"));
    // Opening for writing is enough to create the empty file that stands where the folder should
    // go.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray readOnly = QFile::encodeName(dir.filePath("read-only"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("read-only")));
    // Mounting needs privileges. Without them the folder just loses its write permission, and the
    // error expected in the table below changes from EROFS to EACCES with it.
    const bool mounted = mount("tmpfs", readOnly.constData(), "tmpfs", MS_RDONLY, "size=4k") == 0;
    if (!mounted) chmod(readOnly.constData(), 0555);
    struct Case {
        const char* name;
        QString folder;
        int error;
    };
    const Case cases[] = {
        {"a file in its place", dir.filePath("a-file"), ENOTDIR},
        {"read-only parent", dir.filePath("read-only/pictures"), mounted ? EROFS : EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!mounted && c.error == EACCES && geteuid() == 0) continue;  // root writes anyway
        // Each case expects exactly one message, so the one from the case before has to go.
        messages.Clear();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(dlg->SavePictures(c.folder));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("TalvexSnr: cannot save "), std::string::npos) << err;
        ASSERT_EQ(messages.Texts().size(), 1u);
        // The expected reason is built with strerror from the case's error number, so it follows
        // the system's own wording.
        EXPECT_EQ(messages.Texts()[0], QString::fromUtf8("保存图像失败：") + c.folder + u'\n' +
                                           QString::fromLocal8Bit(std::strerror(c.error)));
        EXPECT_TRUE(messages.Requests()[0].details.startsWith(QString::fromUtf8("文件：")))
            << messages.Requests()[0].details.toStdString();
    }
    // The mount lies inside the temporary folder, which cannot be removed completely while it is
    // in place.
    if (mounted) umount2(readOnly.constData(), MNT_DETACH);
}

// Qt's own dialog asks before an existing file is replaced; No keeps it open, Yes chooses it.
TEST(RecordDialog, AnExistingFileIsAskedAboutByTheDialogItself) {
    // Uses no Instrument fixture, so its file dialog handler is not installed and the real dialog
    // opens.
    QTemporaryDir dir;
    const QString path = dir.filePath("existing.csv");
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QStringList questions;
    int accepts = 0;
    QObject timers;  // the driving timers end with the test
    // Runs inside the dialog's loop and, for the question, inside the question's loop.
    std::function<void()> drive = [&] {
        // Gives the innermost modal window: the question while it is open over the file dialog,
        // else the dialog itself.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            questions << question->text();
            // The question was added to the list just before, so the size is 1 for the first,
            // answered No, and 2 for the second, answered Yes.
            question->button(questions.size() == 1 ? QMessageBox::No : QMessageBox::Yes)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // The count is compared before it grows, so two accepts go through and a third attempt
            // rejects the dialog.
            if (accepts++ == 2) return dialog->reject();  // a safety net: never hangs
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            dialog->selectFile(path);
            // Has to be set before accept(), which does not return until the question is answered.
            // The timer fires inside the question's own loop, and that run of drive clicks the
            // button.
            QTimer::singleShot(50, &timers, drive);
            static_cast<QDialog*>(dialog)->accept();  // public as a QDialog
            return;
        }
        // Reached after a question was answered or when no known window is up yet. After No, this
        // timer brings drive back to the file dialog for the second accept.
        QTimer::singleShot(50, &timers, drive);
    };
    QTimer::singleShot(100, &timers, drive);
    // Blocks until the dialog closes, so the first timer must already be set by then.
    const QString chosen = AskSavePath(nullptr, {"记录到文件", path, "CSV (*.csv)"});
    EXPECT_EQ(chosen, path);
    // Two questions show that No led back to the open dialog; had it closed the dialog, there
    // would be just one.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].contains("existing.csv")) << questions[0].toStdString();
}

}  // namespace
}  // namespace talvex::app::testing
