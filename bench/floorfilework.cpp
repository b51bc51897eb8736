// The physical floor of the file work as a process of its own, to set
// against quorvanel-cli --set run the same way.
//   bench_floorfilework FILE BACKUP NEW
#include "physicalfloor.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE BACKUP NEW\n", argv[0]);
        return 2;
    }
    if (!PhysicalFloor::run(argv[1], argv[2], argv[3])) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
