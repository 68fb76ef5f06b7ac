// The launch's search for "acad.exe": the current directory, then each PATH
// directory, each of `n` other entries.  A directory without the exact name
// is read whole for one that matches it without regard to case, so the
// search costs a directory read for each directory passed; against that,
// the program found in the current directory costs a stat.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/model/dos_exec.h"

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0755);
    if (fd < 0) std::abort();
    ::close(fd);
}

// `dirs` directories of `count` programs each, the last one holding
// ACAD.EXE, and PATH naming them in order; all put back at the end.
class ProgramPath {
public:
    ProgramPath(int dirs, int count) {
        std::string pattern = (fs::temp_directory_path() / "marlgate-path-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        if (const char* old = std::getenv("PATH")) old_path_ = old;
        std::string path;
        char name[16];
        for (int d = 0; d < dirs; ++d) {
            const fs::path dir = root_ / std::to_string(d);
            fs::create_directory(dir);
            for (int i = 0; i < count; ++i) {
                std::snprintf(name, sizeof name, "prog%05d", i);
                touch(dir / name);
            }
            if (d == dirs - 1) touch(dir / "ACAD.EXE");
            path += (path.empty() ? "" : ":") + dir.string();
        }
        setenv("PATH", path.c_str(), 1);
        previous_ = fs::current_path();
        fs::current_path(root_);
    }
    ~ProgramPath() {
        fs::current_path(previous_);
        setenv("PATH", old_path_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    const fs::path& root() const { return root_; }

private:
    fs::path root_, previous_;
    std::string old_path_;
};

void BM_LaunchSearchAlongPath(benchmark::State& state) {
    ProgramPath setting(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::string found;
    for (auto _ : state) {
        if (dos::exec::find_program("acad.exe", found) != 0) state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}

void BM_LaunchSearchHere(benchmark::State& state) {
    ProgramPath setting(1, 0);
    touch(setting.root() / "acad.exe");
    std::string found;
    for (auto _ : state) {
        if (dos::exec::find_program("acad.exe", found) != 0) state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}

}  // namespace

// PATH directories and the entries of each: a short PATH of small
// directories, and /usr/bin-sized ones.
BENCHMARK(BM_LaunchSearchAlongPath)->Args({1, 100})->Args({3, 2000})->Args({6, 5000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaunchSearchHere)->Unit(benchmark::kMicrosecond);
