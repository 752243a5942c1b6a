// TalvexSnr: a monitor for the measurement reports of an HF RFID reader on a serial port.

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <optional>
#include <vector>

#include "CommandLine.h"
#include "ConsoleText.h"
#include "Language.h"
#include "MessageBox.h"
#include "NativePath.h"
#include "QtPlatform.h"
#include "TalvexSnr.h"
#include "WriteSignals.h"

namespace {

using talvex::app::CommandLine;

// Messages about the command line go to the terminal; on Windows, where a windowed program has
// none, into a box as well.
void Tell(const QString& text, bool isError) {
    talvex::console::Write(isError ? stderr : stdout, text.toStdString());
#ifdef Q_OS_WIN
    talvex::app::ShowMessageBox(
        nullptr, text, {}, talvex::app::MessageButtons::Ok,
        isError ? talvex::app::MessageIcon::Warning : talvex::app::MessageIcon::None);
#endif
}

CommandLine ReadCommandLine(const QStringList& arguments) {
    CommandLine commandLine = talvex::app::ParseCommandLine(arguments);
    if (commandLine.action == CommandLine::Action::Run && commandLine.options.demo &&
        !talvex::app::HasDemo()) {
        commandLine.action = CommandLine::Action::Error;
        commandLine.message = QStringLiteral(
            "--demo needs the simulated reader, which runs on "
            "pseudo-terminals and is not part of this build.\n");
    }
    return commandLine;
}

}  // namespace

int main(int argc, char* argv[]) {
    // A recording into a pipe whose reader has gone, or past the file size limit, fails its
    // write and ends with its message; the window and its shutdown go on.
    talvex::process::LetWritesFail();
    // Elsewhere the GUI starts only once the command line is good, so --help needs no display.
    // Read before QApplication takes its own options out of argv.
    const QStringList arguments = talvex::views::ProgramArguments(argc, argv);
    talvex::views::UsePlatformUnlessChosen(talvex::views::WindowPlatform());
    talvex::views::UseQtEventLoop();
    std::optional<QApplication> application;
#ifdef Q_OS_WIN
    application.emplace(argc, argv);
    talvex::app::InstallQtTexts();
#endif
    // Qt's options in the form Qt reads; QApplication keeps argc and argv for its whole life.
    std::vector<QByteArray> qtArguments;
    for (const QString& argument : talvex::app::ArgumentsForQt(arguments)) {
        qtArguments.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> qtArgv;
    for (QByteArray& argument : qtArguments) qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());
    auto startGui = [&] {
        application.emplace(qtArgc, qtArgv.data());
        talvex::app::InstallQtTexts();
    };
    const CommandLine commandLine = ReadCommandLine(arguments);
    switch (commandLine.action) {
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            Tell(commandLine.message, false);
            return 0;
        case CommandLine::Action::Error:
            Tell(talvex::app::WithProgramName(commandLine.message), true);
            return talvex::app::kUsageExitCode;
        case CommandLine::Action::Run:
            break;
    }
    if (!application) startGui();
    QApplication::setApplicationVersion(QString::fromLatin1(talvex::app::kAppVersion));
    talvex::app::theApp.m_options = commandLine.options;
    if (commandLine.options.english) talvex::app::SetLanguage(talvex::app::Language::English);
    talvex::app::theApp.InitInstance();
    return talvex::app::theApp.m_exitCode;
}
