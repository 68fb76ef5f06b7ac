// A real temporary directory, made the working directory while it lives;
// the previous working directory comes back and the tree is removed after.
#pragma once

#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Makes a file (parents too) below the directory, with `content`.
    void write_file(const std::string& relative, const std::string& content = "") const;
    std::filesystem::path make_dir(const std::string& relative) const;
    std::string read_file(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
