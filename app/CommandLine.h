#pragma once
// The command line of TalvexSnr:
//   TalvexSnr                 the window as it always opens
//   TalvexSnr --port NAME     NAME is added to the port list (unless there) and selected
//   TalvexSnr --demo          a simulated reader on a pseudo-terminal, added and selected
//   TalvexSnr --log FILE      recording into FILE from the start (with --port or --demo too)
//   TalvexSnr --reconnect     "断线自动重连" on from the start
//   TalvexSnr --lang zh|en    the window's language (zh, the default, is the designed window)
//   TalvexSnr --help | --version
// Qt's own options (-platform NAME, -display D, -style NAME, -reverse, ...; one dash or two,
// "=value" allowed) are passed over here and taken by QApplication when it starts, in the form
// it reads (ArgumentsForQt). Anything else is refused with a message; --port and --demo exclude
// each other. The line is read before the GUI starts, so --help and a refusal work without a
// display.

#include <QString>
#include <QStringList>

#include "TalvexSnr.h"

namespace talvex::app {

struct CommandLine {
    enum class Action { Run, Help, Version, Error } action = Action::Run;
    StartOptions options;
    QString message;  // the error, or the help or version text
};

QString UsageText();

/// arguments as QApplication is to get them: Qt's options with an attached value
/// ("-platform=offscreen", "--display=:1") as the option and its value apart, the form Qt reads.
QStringList ArgumentsForQt(const QStringList& arguments);

/// Reads arguments (the first one is the program).
CommandLine ParseCommandLine(const QStringList& arguments);

/// Exit status of a refused command line.
inline constexpr int kUsageExitCode = 2;

}  // namespace talvex::app
