/*
 * Converts between CP949 and UTF-16 with iconv. Decoding walks the text character by character and
 * looks pairs up in a table built once; encoding hands iconv whole runs and deals itself with each
 * unit iconv refuses. A byte that forms no character becomes a unit at kByteEscapeBase plus the
 * byte, which the encoder turns back. Cp949CharLength decides the character boundaries for both
 * the decoder and Cp949Prefix.
 */
#include "platform/cp949.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace tavelin {
namespace {

// The byte order is spelled out because plain "UTF-16" brings a byte order mark into the output.
constexpr const char* kUtf16Native = std::endian::native == std::endian::little ? "UTF-16LE"
                                                                                : "UTF-16BE";
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;

// An iconv descriptor that closes itself; one per direction and thread, opened once.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // iconv_open reports failure as -1, not null. Throwing here keeps the destructor from
        // running, so iconv_close never gets that value.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Iconv() { iconv_close(cd_); }
    // A copy would close the same descriptor twice.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Every two-byte character of CP949, decoded once by iconv: index (lead - 0x81) * 256 + trail.
class PairTable {
public:
    // Tries all 126 * 256 pairs; those that are no character keep the 0 that codes_ starts with.
    PairTable() {
        Iconv decoder(kUtf16Native, "CP949");
        for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (unsigned trail = 0; trail <= 0xFF; ++trail) {
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char16_t out[2] = {};
                char* in_ptr = in;
                char* out_ptr = reinterpret_cast<char*>(out);
                std::size_t in_left = sizeof in;
                std::size_t out_left = sizeof out;
                iconv(decoder.get(), nullptr, nullptr, nullptr, nullptr);
                const std::size_t done =
                    iconv(decoder.get(), &in_ptr, &in_left, &out_ptr, &out_left);
                // Both bytes must be used up and exactly one unit written. Two bytes read as two
                // separate characters would fill both units and are turned down.
                if (done != static_cast<std::size_t>(-1) && in_left == 0 &&
                    out_left == sizeof out - sizeof(char16_t)) {
                    codes_[Index(lead, trail)] = out[0];
                }
            }
        }
    }

    char16_t Get(unsigned lead, unsigned trail) const {
        // Keeps the index inside codes_, which has no rows for other lead bytes.
        if (lead < kFirstLead || lead > kLastLead) return 0;
        return codes_[Index(lead, trail)];
    }

private:
    static std::size_t Index(unsigned lead, unsigned trail) {
        // Lead 0xB0 with trail 0xA1 gives 47 * 256 + 161 = 12193.
        return (lead - kFirstLead) * 256 + trail;
    }

    std::array<char16_t, (kLastLead - kFirstLead + 1) * 256> codes_{};
};

const PairTable& Pairs() {
    // Built on the first call; the language makes other threads wait until it is done.
    static const PairTable table;
    return table;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

char16_t Cp949PairToUtf16(unsigned char lead, unsigned char trail) {
    return Pairs().Get(lead, trail);
}

// pos must lie inside text. A high byte at the very end has no partner and counts as 1.
std::size_t Cp949CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80 || pos + 1 >= text.size()) return 1;
    return Cp949PairToUtf16(lead, static_cast<unsigned char>(text[pos + 1])) != 0 ? 2 : 1;
}

std::u16string Cp949ToUtf16(std::string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            result.push_back(byte);
            ++pos;
        } else if (Cp949CharLength(text, pos) == 2) {
            result.push_back(Cp949PairToUtf16(byte, static_cast<unsigned char>(text[pos + 1])));
            pos += 2;
        } else {
            // A lone 0xFF becomes 0xDCFF, a low surrogate without its high half, which no valid
            // UTF-16 text holds.
            result.push_back(static_cast<char16_t>(kByteEscapeBase + byte));
            ++pos;
        }
    }
    return result;
}

std::string Utf16ToCp949(std::u16string_view text, std::string_view default_char) {
    // A descriptor carries conversion state, so threads cannot share one; it outlives the call,
    // hence the reset below.
    thread_local Iconv encoder("CP949", kUtf16Native);
    std::string result;
    result.reserve(text.size() * 2);
    iconv(encoder.get(), nullptr, nullptr, nullptr, nullptr);

    std::size_t pos = 0;
    char buffer[1024];
    while (pos < text.size()) {
        auto* in_ptr = reinterpret_cast<char*>(const_cast<char16_t*>(text.data() + pos));
        std::size_t in_left = (text.size() - pos) * sizeof(char16_t);
        char* out_ptr = buffer;
        std::size_t out_left = sizeof buffer;
        const std::size_t done = iconv(encoder.get(), &in_ptr, &in_left, &out_ptr, &out_left);
        // Saved at once, since the append may allocate and change errno.
        const int error = errno;
        result.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
        // iconv moves past what it converted, so the bytes left tell where it stopped: of 5 units
        // with 4 bytes left, pos is 3.
        pos = text.size() - in_left / sizeof(char16_t);
        // A full buffer is no error in the text: its bytes are already appended and the loop goes
        // on from pos.
        if (done != static_cast<std::size_t>(-1) || error == E2BIG) continue;

        // EILSEQ or EINVAL: the unit at pos has no CP949 form.
        const char16_t unit = text[pos];
        if (unit >= kByteEscapeBase + 0x80 && unit <= kByteEscapeBase + 0xFF) {
            result.push_back(static_cast<char>(unit - kByteEscapeBase));
            ++pos;
        } else {
            result.append(default_char);
            // A surrogate pair is one character and gets one default_char. Skipping only its high
            // half would leave the low half to be taken for an escaped byte.
            const bool pair = IsHighSurrogate(unit) && pos + 1 < text.size() &&
                              IsLowSurrogate(text[pos + 1]);
            pos += pair ? 2 : 1;
        }
        iconv(encoder.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}

std::string_view Cp949Prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t end = 0;
    // Walks from the start, as a byte in the middle does not show whether it leads or trails. With
    // two 2-byte characters and a limit of 3, it stops at 2.
    while (end < text.size()) {
        const std::size_t next = end + Cp949CharLength(text, end);
        if (next > max_bytes) break;
        end = next;
    }
    return text.substr(0, end);
}

}  // namespace tavelin
