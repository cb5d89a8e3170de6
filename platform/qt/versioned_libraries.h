#pragma once
// Which releases of a shared library a system has, by its "libNAME.so.N" files: for a library
// whose releases are loaded at run time rather than bound in at link time.
#include <string>
#include <string_view>
#include <vector>

namespace gd::qt {

struct VersionedLibrary {
    int release = 0; // the N of libNAME.so.N
    std::string path;
};

// The folders the dynamic loader searches for a library named without a path:
// LD_LIBRARY_PATH's, then the system's (/lib/x86_64-linux-gnu, /usr/lib/x86_64-linux-gnu ...).
std::vector<std::string> loaderSearchFolders();

// The files "prefix" + N in the folders, newest release first (N compared as a number); of one
// release, the first folder's. "libicuuc.so.76.1" and "libicuuc.so" are not releases.
std::vector<VersionedLibrary> findReleases(const std::vector<std::string>& folders,
                                           std::string_view prefix);

} // namespace gd::qt
