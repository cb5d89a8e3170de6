#pragma once
// Reading a language file: its first bytes, decoded, or why that failed.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace gd::glyphdeck {

// Only the first bytes of a file are read; a longer file is cut at the last whole character.
inline constexpr std::size_t kReadLimit = 8192;

struct LangFileFailure {
    enum class Kind { NotFound, Unreadable, NotUtf8 };
    Kind kind;
    std::string reason; // Unreadable: from the file system, "Permission denied", "it is a folder"
    std::size_t offset = 0; // NotUtf8: where the invalid byte sequence starts
    bool operator==(const LangFileFailure&) const = default;
};

using LangFileRead = std::variant<std::u16string, LangFileFailure>;

// Reads without creating, locking or writing anything.
LangFileRead readLangFile(const std::u16string& fileName);

// The message for a read that failed, naming the file.
std::u16string failureMessage(const std::u16string& fileName, const LangFileFailure& failure);

inline constexpr const char16_t* kDefaultLangFileName = u"default.txt";

// Where default.txt is looked for: the current directory (by the relative name), then each of
// the folders in order; empty folders are left out. The front ends pass the program's folder,
// the user's configuration folder and the folder of the shipped default.
std::vector<std::u16string> defaultLangFileCandidates(const std::vector<std::u16string>& folders);

// The user's glyphdeck configuration folder: $XDG_CONFIG_HOME/glyphdeck when that is an
// absolute path, else $HOME/.config/glyphdeck; empty when neither is known. Null for unset.
std::u16string xdgConfigDir(const char* xdgConfigHome, const char* home);

} // namespace gd::glyphdeck
