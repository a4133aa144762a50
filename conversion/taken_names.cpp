/*
 * A hash table from a name's key to the source that took it. Adding appends the bytes and an
 * entry, then points a slot at that entry; finding walks the same slots until the key or a free
 * one turns up. Nothing is ever removed, so no walk is cut short by a gap.
 */
#include "conversion/taken_names.h"

#include <functional>

namespace tavelin {

std::size_t TakenNames::SlotOf(std::string_view key) const {
    // Serves as a mask because the number of slots is a power of two. There must be slots already,
    // one of them free, or the walk would not end.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(key)&mask;; slot = (slot + 1) & mask) {
        if (slots_[slot] == 0 || KeyOf(entries_[slots_[slot] - 1]) == key) return slot;
    }
}

std::optional<TakenNames::Taker> TakenNames::Find(std::string_view key) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t found = slots_[SlotOf(key)];
    if (found == 0) return std::nullopt;
    const Entry& entry = entries_[found - 1];
    return Taker{entry.folder,
                 std::string_view(bytes_).substr(entry.at + entry.key_size, entry.name_size),
                 entry.is_folder};
}

void TakenNames::Reserve(std::size_t names, std::size_t bytes) {
    entries_.reserve(entries_.size() + names);
    bytes_.reserve(bytes_.size() + bytes);
    // A hundred names in an empty table need 200 slots, so 16 is doubled up to 256.
    std::size_t slots = slots_.empty() ? 16 : slots_.size();
    while (slots < (entries_.size() + names) * 2) slots *= 2;
    if (slots != slots_.size()) Grow(slots);
}

// Twice as many slots as entries at the least, so that a look meets a free slot soon.
void TakenNames::Grow(std::size_t slots) {
    slots_.assign(slots, 0);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) slots_[SlotOf(KeyOf(entries_[i]))] = i + 1;
}

void TakenNames::Add(std::string_view key, std::uint32_t folder, std::string_view name,
                     bool is_folder) {
    // Must come before the slot is looked for, as growing places every entry anew. With 16 slots,
    // the ninth name brings 32.
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 16 : slots_.size() * 2);
    const auto at = static_cast<std::uint32_t>(bytes_.size());
    bytes_.append(key);
    bytes_.append(name);
    entries_.push_back({at, folder, static_cast<std::uint16_t>(key.size()),
                        static_cast<std::uint16_t>(name.size()), is_folder});
    // For a key already present this would overwrite its slot, and Find would lose the earlier
    // taker.
    slots_[SlotOf(key)] = static_cast<std::uint32_t>(entries_.size());
}

}  // namespace tavelin
