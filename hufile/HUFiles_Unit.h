#pragma once
// THUFile: block-oriented reading of one named file.
//
// Reset opens the file for reading and writing with no sharing, creating it when it does not
// exist; while an object holds it, other opens of the same file (by this or another program)
// are refused and read nothing. A refused open is not reported: the object counts as open and
// reads 0 bytes. ResetReadOnly is for callers that only read: existing regular files only,
// shared, never creating or locking anything, and it tells why an open was refused.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace gd {

class EHUFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 128;

#ifdef _WIN32
using THUFileHandle = void*; // a HANDLE
#else
using THUFileHandle = std::intptr_t; // a file descriptor
#endif

class THUFile {
  public:
    using Handle = THUFileHandle;

    explicit THUFile(std::u16string fileName);
    THUFile(std::u16string fileName, std::uint32_t flagsAndAttributes);
    virtual ~THUFile();
    THUFile(const THUFile&) = delete;
    THUFile& operator=(const THUFile&) = delete;

    // True when a directory search for the name finds an entry (files, directories, wildcards).
    bool Exists() const;
    void Reset(std::int32_t blockSize);
    void ResetReadOnly(std::int32_t blockSize);
    // Reads count blocks into destination; result gets the whole blocks read.
    void BlockRead(void* destination, std::int32_t count, std::int32_t& result);
    std::int64_t Position() const;
    void Close();

    bool IsOpen() const { return handle_ != Handle(); }
    // Why the last open was refused, empty when it was not.
    const std::string& OpenError() const { return openError_; }
    const std::u16string& FileName() const { return fileName_; }

    std::int32_t BlockSize = 1;

  private:
    void checkOpen() const;
    void beginReset(std::int32_t blockSize);
    // Platform parts (hufile_posix.cpp / hufile_win32.cpp).
    bool platformExists() const;
    Handle platformOpenExclusive();
    Handle platformOpenReadOnly();
    std::int64_t platformRead(void* destination, std::uint32_t bytes);
    void platformClose();

    Handle handle_{};
    std::u16string fileName_;
    std::uint32_t flagsAndAttributes_;
    std::int64_t position_ = 0;
    std::string openError_;
};

} // namespace gd
