/*
 * Holds the platform-independent half of THUFile: argument checks, block arithmetic and the open
 * or closed state, with the system calls left to the platform functions. Reset or ResetReadOnly
 * must come before BlockRead and Position, which throw on a closed object. Opening again closes
 * the previous handle first.
 */
#include "HUFiles_Unit.h"

namespace gd {

THUFile::THUFile(std::u16string fileName) : THUFile(std::move(fileName), FILE_ATTRIBUTE_NORMAL) {}

THUFile::THUFile(std::u16string fileName, std::uint32_t flagsAndAttributes)
    : fileName_(std::move(fileName)), flagsAndAttributes_(flagsAndAttributes) {}

THUFile::~THUFile() {
    Close();
}

bool THUFile::Exists() const {
    return !fileName_.empty() && platformExists();
}

void THUFile::beginReset(std::int32_t blockSize) {
    // Closing comes before the check, so a bad block size throws and leaves the object closed.
    Close();
    if (blockSize <= 0)
        throw EHUFileError("BlockSize must be greater than zero!");
    BlockSize = blockSize;
    openError_.clear();
}

void THUFile::Reset(std::int32_t blockSize) {
    beginReset(blockSize);
    handle_ = platformOpenExclusive();
    position_ = 0;
}

void THUFile::ResetReadOnly(std::int32_t blockSize) {
    beginReset(blockSize);
    handle_ = platformOpenReadOnly();
    position_ = 0;
}

void THUFile::checkOpen() const {
    if (!IsOpen())
        throw EHUFileError("File not open!");
}

void THUFile::BlockRead(void* destination, std::int32_t count, std::int32_t& result) {
    checkOpen();
    const auto bytes =
        BlockSize == 1 ? static_cast<std::uint32_t>(count)
                       : static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(BlockSize);
    const std::int64_t read = platformRead(destination, bytes);
    position_ += read;
    // Counts whole blocks only: with BlockSize 4, 10 bytes read give a result of 2, while
    // position_ still moves on by 10.
    result = BlockSize == 1 ? static_cast<std::int32_t>(read)
                            : static_cast<std::int32_t>(static_cast<std::uint32_t>(read) /
                                                        static_cast<std::uint32_t>(BlockSize));
}

std::int64_t THUFile::Position() const {
    checkOpen();
    return position_;
}

void THUFile::Close() {
    if (!IsOpen())
        return;
    platformClose();
    // Marks the object closed, so the destructor does not close the handle a second time.
    handle_ = Handle{};
}

} // namespace gd
