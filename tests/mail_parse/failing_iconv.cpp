// Preloaded into the mail component by a test: iconv_open fails for the charsets named in
// TALVENOR_FAILING_ICONV (comma-separated, either side of the conversion), as it does where a
// conversion module is missing or no file handle is left to load it.
#include <dlfcn.h>
#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

bool failing(std::string_view charset) {
    const char* list = std::getenv("TALVENOR_FAILING_ICONV");
    if (!list) return false;
    std::string_view names = list;
    while (!names.empty()) {
        std::size_t comma = names.find(',');
        if (names.substr(0, comma) == charset.substr(0, charset.find('/'))) return true;
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

extern "C" iconv_t iconv_open(const char* to, const char* from) {
    if (failing(to) || failing(from)) {
        errno = EMFILE;
        return reinterpret_cast<iconv_t>(-1);
    }
    using Open = iconv_t (*)(const char*, const char*);
    static auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
    return real(to, from);
}
