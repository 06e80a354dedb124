// koltapack's reader of the vendor tools' headers, then the source text the
// read items become: any header gives texts or error 10 (12 for too many
// grammars).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "pack/data_source.h"
#include "pack/header_input.h"
#include "pack/pack_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    pack::CDataSource source;
    try {
        // Two files in a row: the per-file state must start afresh.
        const std::size_t half = text.find('\f');
        std::istringstream first(text.substr(0, half));
        pack::ReadHeaderText(first, "a.h", source);
        if (half != std::string::npos) {
            std::istringstream second(text.substr(half + 1));
            pack::ReadHeaderText(second, "b.h", source);
        }
        source.AddModelInput("model.mco");
        (void)source.AssemblySource(0x30000);
        (void)source.HeaderText();
    } catch (const pack::CPackError& error) {
        if (error.code() != 10 && error.code() != 12) std::abort();
    }
    return 0;
}
