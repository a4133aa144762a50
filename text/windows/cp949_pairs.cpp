#include <windows.h>

#include <stdexcept>

#include "text/cp949_pairs.h"

namespace tavelin {

// Windows' own Korean code page; a pair that forms no character fails as invalid. Windows
// also maps KS X 1001's two rows for user-defined characters (leads C9 and FE) to the Private
// Use Area, where glibc's CP949 has nothing: they are left out, so that both systems read and
// write the same bytes for the same text.
void DecodeCp949Pairs(unsigned first_lead, std::span<char16_t> codes) {
    constexpr UINT kCodePage = 949;
    constexpr unsigned kUserDefinedLeads[] = {0xC9, 0xFE};
    if (!IsValidCodePage(kCodePage)) throw std::runtime_error("Windows lacks code page 949: Tavelin cannot read or write Korean text without it");
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto lead = static_cast<unsigned>(first_lead + i / 256);
        codes[i] = u'\0';
        if (lead == kUserDefinedLeads[0] || lead == kUserDefinedLeads[1]) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(i % 256)};
        wchar_t out[2] = {};
        const int units = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, pair, 2, out, 2);
        if (units == 1) codes[i] = static_cast<char16_t>(out[0]);
    }
}

}  // namespace tavelin
