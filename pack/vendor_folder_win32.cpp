// On Windows the installation keys are read from the registry itself; the
// installers write nothing else we could use, so there is no variable here.
#include "pack/vendor_folder.h"

#include <windows.h>

#include <iterator>

#include "common/platform/wide_text.h"

namespace pack {

std::optional<std::string> FindVendorFolder() {
    for (const char* key : kVendorKeys) {
        // Room for the longest value read plus its terminator; a longer value
        // does not fit and counts as none.
        wchar_t folder[kMaxVendorFolderLength + 1] = {};
        DWORD size = sizeof folder;
        const LSTATUS read = ::RegGetValueW(HKEY_LOCAL_MACHINE, platform::WideFromUtf8(key).c_str(),
                                            platform::WideFromUtf8(kVendorFolderValue).c_str(),
                                            RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, folder, &size);
        // An empty value names no installation.
        if (read == ERROR_SUCCESS && folder[0] != L'\0') return platform::Utf8FromWide(folder);
    }
    return std::nullopt;
}

}  // namespace pack
