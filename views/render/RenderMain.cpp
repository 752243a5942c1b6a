// talvex-render: turns a logged test (report frames as hex, or monitor CSV) into the pictures of
// the three graph views: snr.png, channel.png and pa.png.

#include <QApplication>
#include <QDir>
#include <QString>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "PictureFiles.h"
#include "RenderPictures.h"
#include "ReportInput.h"

using namespace talvex::render;

namespace {

// main parses the arguments, reads the whole input, and only then creates the application, the
// output folder and the pictures. A bad input line therefore ends the run before anything is
// written. Bad arguments print the usage text and exit with 2; failures of input or output exit
// with EXIT_FAILURE. RenderPictures measures fonts and builds widgets, so the QApplication has to
// exist before it is called.
constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: talvex-render [--out DIR] [--cursor X,Y] [--size WxH] FILE\n"
    "  FILE   report frames as hex, one per line, or the CSV of talvexctl monitor; - for stdin\n"
    "  --out DIR      where snr.png, channel.png and pa.png go (default: .)\n"
    "  --cursor X,Y   switch the cursor on at client point (X, Y) of every view\n"
    "  --size WxH     each picture's size (never below what the view needs)\n";

struct Arguments {
    QString outDir = QStringLiteral(".");
    RenderOptions options;
    std::string file;
};

// The last %c catches leftovers: "800x600" converts three fields and passes, "800x600px" converts
// four and "800x" two, so both fail. The outputs are written only on success.
bool ParsePair(const std::string& text, char separator, int* first, int* second) {
    int a = 0;
    int b = 0;
    char sep = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &sep, &b, &extra) != 3 || sep != separator) {
        return false;
    }
    *first = a;
    *second = b;
    return true;
}

std::optional<Arguments> ParseArguments(int argc, char** argv) {
    Arguments args;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int a = 0;
        int b = 0;
        if (arg == "--out" && hasValue) {
            args.outDir = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--cursor" && hasValue && ParsePair(argv[i + 1], ',', &a, &b)) {
            args.options.cursor = QPoint(a, b);
            // The value is stepped over only once it has parsed. A missing or bad value, as in
            // "--size 800", falls through to the last branch, which names the option and not its
            // value.
            ++i;
        } else if (arg == "--size" && hasValue && ParsePair(argv[i + 1], 'x', &a, &b) && a > 0 &&
                   b > 0 && a <= 16384 && b <= 16384) {
            args.options.size = QSize(a, b);
            ++i;
        } else if (!haveFile && (arg == "-" || arg.rfind("--", 0) != 0)) {
            args.file = arg;
            haveFile = true;
        } else {
            std::cerr << "talvex-render: bad argument '" << arg << "'\n";
            return std::nullopt;
        }
    }
    if (!haveFile) return std::nullopt;
    return args;
}

std::optional<ReportInput> ReadInput(const std::string& file) {
    if (file == "-") return ReadReportInput(std::cin);
    // Binary mode can leave a carriage return at a line's end; the reader trims it as white space.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "talvex-render: cannot open " << file << "\n";
        return std::nullopt;
    }
    return ReadReportInput(in);
}

bool Save(const QImage& image, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    const QString reason = talvex::views::SavePicture(image, path);
    if (reason.isEmpty()) return true;
    std::cerr << "talvex-render: cannot write " << path.toStdString() << ": "
              << reason.toStdString() << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A command-line tool: no display needed unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::optional<Arguments> args = ParseArguments(argc, argv);
    if (!args) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    const std::optional<ReportInput> input = ReadInput(args->file);
    if (!input) return EXIT_FAILURE;
    if (!input->errors.empty()) {
        const std::string name = args->file == "-" ? "<stdin>" : args->file;
        for (const std::string& error : input->errors) std::cerr << name << ": " << error << "\n";
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    const QDir dir(args->outDir);
    // Creates the folder with its missing parents, and succeeds when it is already there.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::cerr << "talvex-render: cannot create " << args->outDir.toStdString() << "\n";
        return EXIT_FAILURE;
    }
    // Input without any reports is no error: the views are then rendered with no data added.
    const Pictures pictures = RenderPictures(input->batches, args->options);
    // Stops at the first picture that fails; those saved before it stay on disk.
    const bool saved = Save(pictures.snr, dir, talvex::views::kSnrPictureFile) &&
                       Save(pictures.channel, dir, talvex::views::kChannelPictureFile) &&
                       Save(pictures.pa, dir, talvex::views::kPaPictureFile);
    return saved ? EXIT_SUCCESS : EXIT_FAILURE;
}
