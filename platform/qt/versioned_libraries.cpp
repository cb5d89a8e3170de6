/*
 * Finds the numbered releases of a shared library on disk. One function asks the dynamic loader
 * for its search folders, the other scans folders for file names made of a prefix and a number.
 * Folders that cannot be read are passed over, and a loader that gives no answer leaves the list
 * empty.
 */
#include "versioned_libraries.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <memory>

namespace gd::qt {
namespace {

struct CloseDir {
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

std::vector<std::string> loaderSearchFolders() {
    std::vector<std::string> folders;
    // A null name opens the program itself, whose search path is then asked for.
    void* self = dlopen(nullptr, RTLD_LAZY);
    if (!self)
        return folders;
    // Asked twice: first for the size and count, then, with these copied into the buffer, for the
    // folders.
    Dl_serinfo size;
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0) {
        // The list and its strings share one buffer of the size the loader asks for.
        const auto buffer = std::make_unique<std::max_align_t[]>(
            (size.dls_size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.get());
        *info = size;
        if (dlinfo(self, RTLD_DI_SERINFO, info) == 0)
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                folders.emplace_back(info->dls_serpath[i].dls_name);
    }
    dlclose(self);
    return folders;
}

std::vector<VersionedLibrary> findReleases(const std::vector<std::string>& folders,
                                           std::string_view prefix) {
    std::vector<VersionedLibrary> found;
    for (const std::string& folder : folders) {
        const std::unique_ptr<DIR, CloseDir> dir(opendir(folder.c_str()));
        if (!dir)
            continue;
        while (const dirent* entry = readdir(dir.get())) {
            const std::string_view name = entry->d_name;
            if (!name.starts_with(prefix) || name.size() == prefix.size())
                continue;
            const char* digits = name.data() + prefix.size();
            int release = 0;
            const auto [end, error] = std::from_chars(digits, name.data() + name.size(), release);
            // The number must fill the rest of the name: after the prefix, "12" gives 12, "12a"
            // stops at the letter, "0" is too small, and a number too large for int sets error.
            if (error != std::errc() || end != name.data() + name.size() || release <= 0)
                continue;
            const bool known = std::any_of(found.begin(), found.end(), [release](const auto& f) {
                return f.release == release;
            });
            // The name is copied, as the next readdir() may overwrite the entry.
            if (!known)
                found.push_back({release, folder + '/' + std::string(name)});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.release > b.release; });
    return found;
}

} // namespace gd::qt
