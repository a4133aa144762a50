// The names one output folder's copies have, each with the source that took it, held in one
// buffer: a folder of many thousand files costs little more than its names' bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

class TakenNames {
  public:
    // What took a name: the source's folder (a number its caller gives folders), its name
    // there, and whether it is a folder.
    struct Taker {
        std::uint32_t folder = 0;
        std::string_view name;  // valid until the next Add
        bool is_folder = false;
    };

    // The taker of key, or nothing when the name is free.
    std::optional<Taker> Find(std::string_view key) const;
    // Room for names more, held at once rather than grown to.
    void Reserve(std::size_t names, std::size_t bytes);
    // key must be free.
    void Add(std::string_view key, std::uint32_t folder, std::string_view name, bool is_folder);

  private:
    // Sixteen bytes: a name is at most a few hundred bytes.
    struct Entry {
        std::uint32_t at = 0;  // in bytes_: the key, then the name
        std::uint32_t folder = 0;
        std::uint16_t key_size = 0;
        std::uint16_t name_size = 0;
        bool is_folder = false;
    };
    // Where key's entry is found in slots_, or the free slot it would take.
    std::size_t SlotOf(std::string_view key) const;
    std::string_view KeyOf(const Entry& entry) const {
        return std::string_view(bytes_).substr(entry.at, entry.key_size);
    }
    void Grow(std::size_t slots);

    std::string bytes_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // an entry's number + 1, or 0: open addressing
};

}  // namespace tavelin
