// measure CMD [ARGS...]: runs a command in a process of its own, its output discarded, and
// prints "<wall seconds> <peak resident kilobytes> <exit status>" for it: one side of a
// side-by-side comparison, so that no side's memory or caches count for the other.
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure CMD [ARGS...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int raw = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &raw, 0, &usage) != pid) {
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.4f %ld %d\n", seconds, usage.ru_maxrss, WIFEXITED(raw) ? WEXITSTATUS(raw) : -1);
    return 0;
}
