// The program has no main procedure of its own: the splash window starts everything.
#include "shell/shell_app.h"

int main(int argc, char** argv) { return vantaro::shell::RunShell(argc, argv); }
