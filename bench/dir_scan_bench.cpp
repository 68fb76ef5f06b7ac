// A whole directory search (find first, then find next until no more files,
// through the machine's INT 21h) on directories of 1 000, 10 000 and
// 100 000 drawings, against plain passes over the same directory: readdir
// alone, and readdir with a stat of each entry (what any listing that
// tells files from directories pays).  And the drawing chooser's own scan,
// dir_scan, which stops at the 138 names its screen holds: a find first
// over the whole directory and 137 find next.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "chooser/dir_scan.h"
#include "platform/model/machine.h"
#include "platform/pc.h"
#include "platform/scripted/scripted_host.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kSeg = 0x0900;

// A directory of `count` drawings in mixed case, made in a scattered
// order; removed at the end of the run.
struct Drawings {
    fs::path path;
    explicit Drawings(int count) {
        std::string pattern = (fs::temp_directory_path() / "marlgate-scan-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
        char name[16];
        for (int i = 0; i < count; ++i) {
            const int k = static_cast<int>((int64_t{i} * 7919) % count);
            std::snprintf(name, sizeof name, k % 2 ? "d%07d.dwg" : "D%07d.DWG", k);
            const int fd = ::open((path / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) std::abort();
            ::close(fd);
        }
    }
    ~Drawings() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& drawings(int count) {
    static std::map<int, std::unique_ptr<Drawings>> made;
    auto& d = made[count];
    if (!d) d = std::make_unique<Drawings>(count);
    return d->path;
}

void BM_DirScanReaddir(benchmark::State& state) {
    const fs::path& dir = drawings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DIR* d = opendir(dir.c_str());
        size_t n = 0;
        while (const dirent* e = readdir(d)) {
            benchmark::DoNotOptimize(e->d_name[0]);
            ++n;
        }
        closedir(d);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DirScanReaddirStat(benchmark::State& state) {
    const fs::path& dir = drawings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DIR* d = opendir(dir.c_str());
        size_t n = 0;
        while (const dirent* e = readdir(d)) {
            struct stat st;
            if (fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) ++n;
        }
        closedir(d);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DirScanFindAll(benchmark::State& state) {
    const fs::path& dir = drawings(static_cast<int>(state.range(0)));
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    ScriptedHost host;
    Machine machine{host, MachineConfig{}};
    std::memcpy(Machine::current().bus().at(kSeg, 0), "*.dwg", 6);
    Regs r = regs(0x1A00, 0, 0, 0x100);
    r.ds = kSeg;
    int86(0x21, r, r);
    int64_t found = 0;
    for (auto _ : state) {
        r = regs(0x4E00, 0, 0x15);
        r.ds = kSeg;
        int86(0x21, r, r);
        int64_t n = 0;
        while (r.cflag == 0) {
            ++n;
            r.ax = 0x4F00;
            int86(0x21, r, r);
        }
        found = n;
        benchmark::DoNotOptimize(n);
    }
    if (found != state.range(0)) state.SkipWithError("the search did not list every drawing");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    fs::current_path(previous);
}

void BM_DirScanChooser(benchmark::State& state) {
    const fs::path& dir = drawings(static_cast<int>(state.range(0)));
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    ScriptedHost host;
    Machine machine{host, MachineConfig{}};
    dir_area = static_cast<DirSearchArea*>(heap_calloc(1, sizeof(DirSearchArea)));
    std::strcpy(dir_area->pattern, "*.dwg");
    for (auto _ : state) {
        dir_scan();
        benchmark::DoNotOptimize(dir_table.count);
    }
    if (dir_table.count != DIR_MAX_NAMES) state.SkipWithError("the scan did not fill the table");
    heap_free(dir_area);
    dir_area = nullptr;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    fs::current_path(previous);
}

}  // namespace

BENCHMARK(BM_DirScanReaddir)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirScanReaddirStat)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirScanFindAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirScanChooser)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
