/*
 * Hands the command line to the launcher and returns its status.
 */
#include "app/launcher.h"

int main(int argc, char** argv) { return QV::App::RunLauncher(argc, argv); }
