// The bank checker on any text: it reports, it never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bankcheck/bankCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const velun::BankFault& fault : velun::checkBank(text))
        if (fault.line < 0 || fault.what.empty()) __builtin_trap();
    return 0;
}
