// Prints every CP949 pair the system decodes and its character, one "pair code" line each,
// so that the tables of two systems can be compared line by line.
#include <array>
#include <cstdio>

#include "text/cp949_pairs.h"

int main() {
    constexpr unsigned kFirstLead = 0x81;
    static std::array<char16_t, (0x100 - kFirstLead) * 256> codes{};
    tavelin::DecodeCp949Pairs(kFirstLead, codes);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] != 0) {
            std::printf("%04zX %04X\n", kFirstLead * 256 + i, static_cast<unsigned>(codes[i]));
        }
    }
}
