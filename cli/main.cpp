/*
 * Hands the process's arguments to runProcess as the console program.
 */
#include "commandline.h"
#include "commandlineprocess.h"

using namespace Quorvanel;

int main(int argc, char *argv[])
{
    return CommandLine::runProcess(argc, argv, CommandLine::Program::Console);
}
