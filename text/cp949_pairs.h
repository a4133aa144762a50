// CP949 as the system knows it: the one place where its table comes from.
#pragma once

#include <span>

namespace tavelin {

// The character of every pair of bytes from first_lead on: codes[(lead - first_lead) * 256 +
// trail], 0 where the pair is none. Throws when the system cannot convert CP949.
void DecodeCp949Pairs(unsigned first_lead, std::span<char16_t> codes);

}  // namespace tavelin
