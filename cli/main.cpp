// talvexctl: the reader's commands from a script, and measurement logging.

#include <cstdio>

#include "Cli.h"
#include "Platform.h"

int main(int argc, char** argv) {
    talvex::cli::PrepareConsole();
    return talvex::cli::RunCli(argc, argv, stdout, stderr);
}
