// Reads tags back from raw bytes, independently of id3lib, to check what a copy carries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/mp3_builder.h"

namespace tavelin::test {

struct ParsedId3v2 {
    int version = 0;
    unsigned flags = 0;
    std::size_t size = 0;  // whole tag, header included, as the header says
    std::vector<Id3v2Frame> frames;

    const Id3v2Frame* Find(const std::string& id) const;
    int Count(const std::string& id) const;
};

// The tag at the start of the file, if it has one; its frames read as a 2.2 or 2.3 tag is
// read: resynchronised, after the extended header.
std::optional<ParsedId3v2> ReadId3v2(const std::string& file);
// Number of ID3v2 headers that follow each other at the start of the file.
int CountLeadingId3v2Tags(const std::string& file);

// The fields of the last 128 bytes when they begin with "TAG", zero bytes cut off.
std::optional<Id3v1Fields> ReadId3v1(const std::string& file);

}  // namespace tavelin::test
