// Runs a program and writes its time from spawn to exit and its peak
// resident memory to a file. A child's ru_maxrss starts from the memory of
// the process that spawned it, so the benchmark, which holds the files it
// writes, spawns programs through this small one.
//   bench_runner RESULT PROGRAM [ARGUMENT]...
#include <cerrno>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RESULT PROGRAM [ARGUMENT]...\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // What the program prints is not the benchmark's to show.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], &actions, nullptr, argv + 2, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[2]);
        return 2;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::FILE *result = std::fopen(argv[1], "w");
    if (!result || std::fprintf(result, "%.9f %ld\n", seconds, long(usage.ru_maxrss)) < 0
        || std::fclose(result) != 0)
        return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
