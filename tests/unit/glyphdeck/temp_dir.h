/*
 * Makes a new folder under the system's temporary folder and deletes it when the object goes.
 * Names given to write and name are UTF-8 and relative to that folder.
 */
#pragma once
// A scratch folder for real files, removed with everything in it.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "utf.h"

namespace gd::glyphdeck::test {

class TempDir {
  public:
    TempDir() {
        std::random_device random;
        // create_directory returns false when the folder already exists, so a name in use leads to
        // another try. Other errors throw.
        do
            path_ = std::filesystem::temp_directory_path() /
                    ("glyphdeck-test-" + std::to_string(random()));
        while (!std::filesystem::create_directory(path_));
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(const std::string& name, std::string_view bytes) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return file;
    }

    // Only builds the full name as UTF-16; the file need not exist.
    std::u16string name(const std::string& relative) const {
        return fromUtf8((path_ / relative).string());
    }

  private:
    std::filesystem::path path_;
};

} // namespace gd::glyphdeck::test
