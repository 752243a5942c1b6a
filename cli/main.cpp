// talvexctl: the reader's commands from a script, and measurement logging.

#include <cstdio>

#include "Cli.h"

int main(int argc, char** argv) {
    return talvex::cli::RunCli(argc, argv, stdout, stderr);
}
