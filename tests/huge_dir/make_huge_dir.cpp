// Makes the directory of a hundred thousand drawings once for a suite run,
// at a temporary path of its own, and writes that path to RECORD; with
// --remove, removes the directory RECORD names and RECORD itself.
//   make_huge_dir RECORD
//   make_huge_dir --remove RECORD
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/huge_dir.h"

namespace fs = std::filesystem;

namespace {

int remove_recorded(const fs::path& record) {
    std::ifstream in(record);
    std::string dir;
    std::error_code ec;
    if (std::getline(in, dir) && !dir.empty()) fs::remove_all(dir, ec);
    fs::remove(record, ec);
    return 0;
}

int make_recorded(const fs::path& record) {
    remove_recorded(record);  // what a run cut short left
    std::string pattern = (fs::temp_directory_path() / "marlgate-huge-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = buffer.data();
    if (!make_huge_entries(dir)) {
        std::fprintf(stderr, "cannot make the entries in %s: %s\n", dir.c_str(), std::strerror(errno));
        std::error_code ec;
        fs::remove_all(dir, ec);
        return 1;
    }
    std::ofstream out(record);
    out << dir.string() << '\n';
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", record.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return make_recorded(argv[1]);
    if (argc == 3 && std::strcmp(argv[1], "--remove") == 0) return remove_recorded(argv[2]);
    std::fprintf(stderr, "usage: %s [--remove] RECORD\n", argv[0]);
    return 2;
}
