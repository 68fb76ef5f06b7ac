// The directory search on a directory of 100 000 drawings, against a plain
// readdir pass over the same directory.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/scripted_host.h"
#include "platform/model/machine.h"
#include "platform/pc.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 100000;
constexpr uint16_t kSeg = 0x0900;

// Made once for the run, removed at its end.
struct BigDirectory {
    fs::path path;
    BigDirectory() {
        std::string pattern = (fs::temp_directory_path() / "marlgate-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
        char name[16];
        for (int i = 0; i < kEntries; ++i) {
            // Written in no order, so the listing has to be put in order.
            std::snprintf(name, sizeof name, "D%07d.DWG", (i * 7919) % kEntries);
            int fd = ::open((path / name).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) std::abort();
            ::close(fd);
        }
    }
    ~BigDirectory() { fs::remove_all(path); }
};

const BigDirectory& big_directory() {
    static BigDirectory d;
    return d;
}

void BM_PlainReaddir(benchmark::State& state) {
    const BigDirectory& d = big_directory();
    for (auto _ : state) {
        DIR* dir = opendir(d.path.c_str());
        size_t n = 0;
        while (readdir(dir) != nullptr) ++n;
        closedir(dir);
        benchmark::DoNotOptimize(n);
    }
}

// Find first and find next as the drawing chooser asks: `range(0)` names.
void BM_FindFirstNext(benchmark::State& state) {
    const BigDirectory& d = big_directory();
    fs::path previous = fs::current_path();
    fs::current_path(d.path);
    ScriptedHost host;
    Machine machine{host, MachineConfig{}};
    std::memcpy(mk_fp(kSeg, 0), "*.dwg", 6);
    Regs dta{};
    dta.ax = 0x1A00;
    dta.ds = kSeg;
    dta.dx = 0x100;
    int86(0x21, dta, dta);
    const int64_t wanted = state.range(0);
    for (auto _ : state) {
        Regs r{};
        r.ax = 0x4E00;
        r.cx = 0x15;
        r.ds = kSeg;
        int86(0x21, r, r);
        int64_t n = 0;
        while (r.cflag == 0 && ++n < wanted) {
            r.ax = 0x4F00;
            int86(0x21, r, r);
        }
        benchmark::DoNotOptimize(n);
    }
    fs::current_path(previous);
}

}  // namespace

BENCHMARK(BM_PlainReaddir)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFirstNext)->Arg(138)->Arg(kEntries)->Unit(benchmark::kMillisecond);
