/*
 * Makes a fresh directory under the system's temporary path, moves the whole process into it, and
 * on destruction moves back and deletes the tree. The working directory is process-wide, so nested
 * objects must end in reverse order of creation for the right one to come back. The file helpers
 * join their relative name to the stored path, so they keep working after a test changes
 * directory.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A test may have taken permissions away; give them back, top down, so
// that the whole tree can go.
void loosen(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a directory outside the tree is neither
    // changed nor entered.
    if (!fs::is_directory(fs::symlink_status(p, ec))) return;
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::directory_iterator(p, ec)) loosen(entry.path());
}

}  // namespace

TempDir::TempDir() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "marlgate-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("TempDir: mkdtemp failed");
    // Resolves links in the temporary path, so that path() matches what the working directory
    // reports.
    path_ = fs::canonical(buffer.data());
    fs::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    loosen(path_);
    fs::remove_all(path_, ec);
}

void TempDir::write_file(const std::string& relative, const std::string& content) const {
    const fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("TempDir: cannot write " + p.string());
}

fs::path TempDir::make_dir(const std::string& relative) const {
    fs::create_directories(path_ / relative);
    return path_ / relative;
}

std::string TempDir::read_file(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    if (!in) throw std::runtime_error("TempDir: cannot read " + relative);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& relative) const { return fs::exists(path_ / relative); }
