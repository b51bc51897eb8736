#include "commandline.h"
#include "commandlineprocess.h"

int main(int argc, char *argv[])
{
    return CommandLine::runProcess(argc, argv, CommandLine::Program::Console);
}
