// talvex-render: turns a logged test (report frames as hex, monitor CSV or JSON lines) into the
// pictures of the three graph views: snr.png, channel.png and pa.png.
//
// Exit status: 0 pictures written, 1 the input could not be read, held a bad line or no report,
// or a picture could not be written (the file and the system's reason are named, nothing partial
// is left), 2 usage error.

#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "ConsoleText.h"
#include "NativePath.h"
#include "Overview.h"
#include "PictureFiles.h"
#include "QtPlatform.h"
#include "RenderPictures.h"
#include "ReportInput.h"
#include "Selection.h"
#include "TalvexVersion.h"
#include "ViewTable.h"
#include "WriteSignals.h"

using namespace talvex::render;

namespace {

// Takes a command line all the way to saved pictures. main parses the options, then FeedInput
// streams the input into a Selection, which hands the reports between --from and --to on to either
// a ViewSet or an OverviewBuilder. The output folder and the pictures are made only after the
// whole input was read without a bad line and at least one report was selected. The rows of the
// view table are then rendered, described and saved one after the other, and the first picture
// that cannot be saved ends the run.
constexpr int kExitUsage = 2;

// The largest size is spelled out in this text, while ParseArguments checks against
// kMaxPictureSize; a change to one needs the other changed too.
const char* const kUsage =
    "usage: talvex-render [--out DIR] [--cursor X,Y] [--size WxH] [--from A] [--to B] FILE\n"
    "       talvex-render --overview [--out DIR] [--from A] [--to B] FILE\n"
    "       talvex-render --help | --version\n"
    "  FILE   report frames as hex, one per line, or the CSV or JSON lines of talvexctl\n"
    "         monitor; - for standard input\n"
    "  --out DIR      where snr.png, channel.png and pa.png go (default: .)\n"
    "  --cursor X,Y   switch the cursor on at client point (X, Y) of every view\n"
    "  --size WxH     each picture's size, up to 8192x4096 (never below what the view needs)\n"
    "  --from A, --to B\n"
    "                 only the reports from A to B: report numbers (1 is the first) or times\n"
    "                 (2026-12-22T00:27:00.383Z or a time of day, 00:27:00, possibly cut short)\n"
    "  --overview     the whole recording (or the stretch) in one picture per graph instead:\n"
    "                 snr-overview.png, channel-overview.png, pa-overview.png; each column the\n"
    "                 lowest and highest values of its share of the reports, gaps shaded\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "exit status: 0 pictures written; 1 the input could not be read, held a bad line or no\n"
    "  report, or a picture could not be written; 2 usage error\n";

// An unset from or to leaves that end of the recording open. With help or version set, parsing
// stopped early, so file may be empty and the other fields incomplete.
struct Arguments {
    QString outDir = QStringLiteral(".");
    RenderOptions options;
    QString file;
    std::optional<Bound> from;
    std::optional<Bound> to;
    bool overview = false;
    bool help = false;
    bool version = false;
};

// "A<separator>B" with A and B whole numbers that fit an int; nothing else on the text.
bool ParsePair(const std::string& text, char separator, int* first, int* second) {
    const char* end = text.data() + text.size();
    int a = 0;
    int b = 0;
    // from_chars skips no blanks, takes a minus but no plus sign, and reports a number too large
    // for an int as an error. So "10,20" and "-5,3" pass, while "10, 20" and "+1,2" fail.
    const auto [afterA, errorA] = std::from_chars(text.data(), end, a);
    // The end is tested before the separator is read, so a lone "10" fails without a look past the
    // text.
    if (errorA != std::errc() || afterA == end || *afterA != separator) return false;
    const auto [afterB, errorB] = std::from_chars(afterA + 1, end, b);
    // Anything left after the second number fails the pair, as in "10,20px". The outputs are
    // written only once both numbers are good.
    if (errorB != std::errc() || afterB != end) return false;
    *first = a;
    *second = b;
    return true;
}

// The arguments, or nullopt with the reason in *error.
std::optional<Arguments> ParseArguments(const QStringList& argv, std::string* error) {
    Arguments args;
    bool haveFile = false;
    const qsizetype argc = argv.size();
    for (qsizetype i = 1; i < argc; ++i) {
        const std::string arg = argv[i].toStdString();
        // An option that comes last has no value, so its own branch is passed over and it ends up
        // in the "needs a value" branch.
        const bool hasValue = i + 1 < argc;
        int a = 0;
        int b = 0;
        // Help and version return at once: whatever follows them is not looked at and FILE may be
        // absent, but a bad argument before them still fails.
        if (arg == "--help" || arg == "-h") {
            args.help = true;
            return args;
        }
        if (arg == "--version") {
            args.version = true;
            return args;
        }
        if (arg == "--overview") {
            args.overview = true;
        } else if ((arg == "--from" || arg == "--to") && hasValue) {
            std::optional<Bound> bound = ParseBound(argv[++i].toStdString(), error);
            if (!bound) {
                *error = arg + ": " + *error;
                return std::nullopt;
            }
            (arg == "--from" ? args.from : args.to) = std::move(bound);
        } else if (arg == "--out" && hasValue) {
            // The next argument is taken as the value whatever it looks like, so "--out
            // --overview" names a folder called --overview. The increment keeps the loop from
            // reading it again as an option.
            args.outDir = argv[++i];
        } else if (arg == "--cursor" && hasValue) {
            const std::string value = argv[++i].toStdString();
            if (!ParsePair(value, ',', &a, &b)) {
                *error = "--cursor: '" + value + "' is not X,Y";
                return std::nullopt;
            }
            args.options.cursor = QPoint(a, b);
        } else if (arg == "--size" && hasValue) {
            const std::string value = argv[++i].toStdString();
            if (!ParsePair(value, 'x', &a, &b) || a <= 0 || b <= 0 || a > kMaxPictureSize.width() ||
                b > kMaxPictureSize.height()) {
                *error = "--size: '" + value + "' is not WxH with W 1 to " +
                         std::to_string(kMaxPictureSize.width()) + " and H 1 to " +
                         std::to_string(kMaxPictureSize.height());
                return std::nullopt;
            }
            args.options.size = QSize(a, b);
        } else if (!haveFile && (arg == "-" || arg.rfind("--", 0) != 0)) {
            // rfind with position 0 can match only at the start, so it tests for a leading "--".
            // An argument with a single dash that is no option, such as "-x", is therefore taken
            // as a file name. A second FILE does not get here and is refused as a bad argument.
            args.file = argv[i];
            haveFile = true;
        } else if (arg == "--out" || arg == "--cursor" || arg == "--size" || arg == "--from" ||
                   arg == "--to") {
            *error = arg + " needs a value";
            return std::nullopt;
        } else {
            *error = "bad argument '" + arg + "'";
            return std::nullopt;
        }
    }
    if (!haveFile) {
        *error = "missing FILE";
        return std::nullopt;
    }
    // Checked after the loop so that the order of the options does not matter.
    if (args.overview && (args.options.cursor || args.options.size)) {
        *error = "--overview takes no --cursor or --size";
        return std::nullopt;
    }
    return args;
}

// Reads the input into sink; false (with the reason on standard error) when it cannot be read,
// holds a bad line or no report.
bool FeedInput(const QString& file, const BatchSink& sink) {
    const bool standardInput = file == QStringLiteral("-");
    const std::string name = standardInput ? "<stdin>" : file.toStdString();
    // Declared outside the branch because the reference used for reading below must still find it
    // open.
    std::ifstream opened;
    if (!standardInput) {
        const std::filesystem::path path = talvex::views::NativePath(file);
        std::error_code ignored;
        // Some platforms open a folder like a file and fail only at the first read, so it is ruled
        // out beforehand to name the real cause. If the test itself fails it gives false, and the
        // open reports the reason.
        if (std::filesystem::is_directory(path, ignored)) {
            std::cerr << "talvex-render: cannot read " << name << ": " << std::strerror(EISDIR)
                      << "\n";
            return false;
        }
        // Cleared so that an older error is not named as the reason; if the failed open leaves it
        // at 0, EIO stands in.
        errno = 0;
        opened.open(path, std::ios::binary);
        if (!opened) {
            std::cerr << "talvex-render: cannot read " << name << ": "
                      << std::strerror(errno != 0 ? errno : EIO) << "\n";
            return false;
        }
    }
    std::istream& in = standardInput ? std::cin : opened;
    // Batches may have reached the sink before a bad line turns up, so after a false result the
    // caller must not use what it collected. main exits in that case.
    const ReadOutcome outcome = ReadReportStream(in, sink);
    if (outcome.errorCount > 0) {
        for (const std::string& error : outcome.errors) std::cerr << name << ": " << error << "\n";
        // errors may hold fewer texts than errorCount counted: with 25 counted and 20 kept, the
        // last line says that 5 more follow.
        const int64_t more = outcome.errorCount - static_cast<int64_t>(outcome.errors.size());
        if (more > 0) std::cerr << name << ": and " << more << " more bad lines\n";
        return false;
    }
    if (outcome.reports == 0) {
        std::cerr << "talvex-render: " << name << " holds no report\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A full disk or a file size limit fails the picture's write (EFBIG), which is then said and
    // its partial file removed, instead of SIGXFSZ ending the program on the spot.
    talvex::process::LetWritesFail();
    talvex::console::RouteStandardStreams();
    // A command-line tool: no display needed unless the caller chose a platform.
    talvex::views::UsePlatformUnlessChosen(talvex::views::HeadlessPlatform());
    // Qt wants a private runtime folder and warns without one: give it a temporary one.
    std::optional<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The folder is deleted with this object. Being declared before app, it is destroyed after
        // it, so the folder lasts as long as Qt may use it.
        runtimeDir.emplace();
        if (runtimeDir->isValid()) qputenv("XDG_RUNTIME_DIR", runtimeDir->path().toLocal8Bit());
    }
    std::string error;
    // Parsing comes before QGuiApplication is created, so help, version and usage errors work even
    // where no Qt platform can start.
    const std::optional<Arguments> args =
        ParseArguments(talvex::views::ProgramArguments(argc, argv), &error);
    if (!args) {
        std::cerr << "talvex-render: " << error << "\n" << kUsage;
        return kExitUsage;
    }
    if (args->help) {
        std::cout << kUsage;
        return EXIT_SUCCESS;
    }
    if (args->version) {
        std::cout << "talvex-render " TALVEX_VERSION_TEXT "\n";
        return EXIT_SUCCESS;
    }
    QGuiApplication app(argc, argv);
    // Only one of the two is fed: the views as the window feeds them, or the overview.
    std::optional<ViewSet> views;
    std::optional<OverviewBuilder> overview;
    if (args->overview) {
        overview.emplace();
    } else {
        views.emplace();
    }
    // The callback holds views and overview by reference, and one of them has to be filled before
    // the first batch arrives. Data flows from FeedInput through selection.Add to this callback.
    Selection selection(args->from, args->to, [&](const ReportBatch& batch) {
        if (views) views->Add(batch);
        if (overview) overview->Add(batch);
    });
    // FeedInput has already printed the reason, so nothing is added here.
    if (!FeedInput(args->file, [&selection](const ReportBatch& batch) { selection.Add(batch); })) {
        return EXIT_FAILURE;
    }
    const std::string name =
        args->file == QStringLiteral("-") ? "<stdin>" : args->file.toStdString();
    // Tested before the number of rows, so that a time bound on input without times gets this
    // reason and not the vaguer message about an empty selection.
    if (selection.TimeWithoutTimestamps()) {
        std::cerr << "talvex-render: " << name
                  << " holds report frames without times: give --from and --to as report "
                     "numbers\n";
        return EXIT_FAILURE;
    }
    const SelectionSummary& summary = selection.Summary();
    if (summary.rows == 0) {
        std::cerr << "talvex-render: " << name << " holds no report from --from to --to\n";
        return EXIT_FAILURE;
    }
    const QDir dir(args->outDir);
    // Made only now so that bad input or an empty selection does not leave a new, empty folder
    // behind.
    const QString folderError = talvex::views::MakePictureFolder(args->outDir);
    if (!folderError.isEmpty()) {
        std::cerr << "talvex-render: cannot create " << args->outDir.toStdString() << ": "
                  << folderError.toLocal8Bit().constData() << "\n";
        return EXIT_FAILURE;
    }
    const auto rows = talvex::views::ViewTable();
    for (size_t row = 0; row < rows.size(); ++row) {
        const QString path = dir.filePath(overview ? OverviewFileName(rows[row])
                                                   : QString::fromLatin1(rows[row].pictureFile));
        // Exactly one of overview and views is set, so testing overview is enough to choose the
        // renderer.
        QImage image = overview ? RenderOverview(rows[row], *overview, summary)
                                : views->Render(row, args->options);
        DescribePicture(&image, QString::fromStdString(name), summary);
        const QString reason = talvex::views::SavePicture(image, path);
        // Gives back the pixels, then the view's own data, before the next picture is made. At
        // four bytes a pixel, one picture of 8192x4096 takes 128 MiB. The reason for a failed save
        // is already held in its own string.
        image = QImage();
        if (views) views->Release(row);
        // Stops at the first failure; pictures saved in earlier rounds stay in the folder.
        if (!reason.isEmpty()) {
            std::cerr << "talvex-render: cannot write " << path.toStdString() << ": "
                      << reason.toStdString() << "\n";
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}
