/*
 * Turns a language file's name into its decoded text or a typed failure, words that failure for
 * the user, and builds the list of places to look for the default file. A read passes three checks
 * in turn: the name exists, the open was granted, the bytes decode; the first to fail decides the
 * kind. The functions share no state, so failureMessage has to be given the file name again.
 */
#include "lang_file.h"

#include "HUFiles_Unit.h"
#include "lang_decoder.h"
#include "utf.h"

namespace gd::glyphdeck {
namespace {

std::u16string joinPath(const std::u16string& dir, std::u16string_view name) {
    std::u16string path = dir;
    // back() needs a non-empty dir, so both callers test for an empty folder first. "/" stays "/",
    // while "/opt/g" becomes "/opt/g/".
    if (path.back() != u'/' && path.back() != u'\\')
        path += u'/';
    path += name;
    return path;
}

} // namespace

LangFileRead readLangFile(const std::u16string& fileName) {
    THUFile file(fileName);
    if (!file.Exists())
        return LangFileFailure{LangFileFailure::Kind::NotFound, {}};
    file.ResetReadOnly(1);
    // A refused open still counts as open and reads 0 bytes, so without this test it would pass
    // for an empty text.
    if (!file.OpenError().empty())
        return LangFileFailure{LangFileFailure::Kind::Unreadable, file.OpenError()};
    std::string buffer(kReadLimit, '\0');
    std::int32_t count = 0;
    file.BlockRead(buffer.data(), static_cast<std::int32_t>(buffer.size()), count);
    file.Close();
    // The zero bytes behind a short file end the text; a character cut by the end of a short
    // file therefore fails, as it should, while one cut by the limit is left out.
    DecodeResult decoded = decodeLanguageBytes(buffer);
    if (const auto* error = std::get_if<DecodeError>(&decoded))
        return LangFileFailure{LangFileFailure::Kind::NotUtf8, {}, error->offset};
    return std::get<std::u16string>(std::move(decoded));
}

std::u16string failureMessage(const std::u16string& fileName, const LangFileFailure& failure) {
    const std::u16string file = u"error : file " + fileName;
    switch (failure.kind) {
    case LangFileFailure::Kind::NotFound:
        // Leaves for the return behind the switch, which gives every path a value.
        break;
    case LangFileFailure::Kind::Unreadable:
        return file + u" cannot be read: " + fromUtf8(failure.reason);
    case LangFileFailure::Kind::NotUtf8:
        return file + u" is not UTF-8 text (invalid byte sequence at byte offset " +
               fromUtf8(std::to_string(failure.offset)) + u"); save it with UTF-8 encoding";
    }
    return file + u" not found";
}

std::vector<std::u16string> defaultLangFileCandidates(const std::vector<std::u16string>& folders) {
    std::vector<std::u16string> candidates{kDefaultLangFileName};
    for (const std::u16string& folder : folders)
        if (!folder.empty())
            candidates.push_back(joinPath(folder, kDefaultLangFileName));
    return candidates;
}

std::u16string xdgConfigDir(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return joinPath(fromUtf8(xdgConfigHome), u"glyphdeck");
    if (home && home[0] != '\0')
        return joinPath(fromUtf8(home), u".config/glyphdeck");
    return {};
}

} // namespace gd::glyphdeck
