// Failures as values, the one type every layer returns them in, from the system's calls up to
// the run's summary: the error, where on a file's way it happened, and the program's own words
// where the error alone does not say it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavelin {

// Failures that are no system error, carried where an errno value would be: all negative, so
// that none is taken for one.
inline constexpr int kErrorSourceChanged = -1;   // the source changed while it was read
inline constexpr int kErrorUnusableName = -2;    // the romanized name names no file
inline constexpr int kErrorDamagedTags = -3;     // a file's tags cannot be read, by any reader
inline constexpr int kErrorFolderReplaced = -4;  // the output folder was replaced during the run
inline constexpr int kErrorSourceBecameLink = -5;  // a file of a tree became a link during the run
inline constexpr int kErrorUnexpected = -6;        // the program met what it cannot handle
inline constexpr int kErrorUnusableFolderName =
    -7;                                       // the folder a copy goes into has no usable name
inline constexpr int kErrorCopyDiffers = -8;  // a finished copy read back is not as planned
// A copy to be made again is not as this program left it: someone changed or replaced it.
inline constexpr int kErrorCopyChangedSince = -9;
// An output folder's record of copies that this version does not read (another version's).
inline constexpr int kErrorUnknownRecord = -10;
// An output folder whose name Windows keeps for a device, or that ends in a dot or a space:
// Explorer could neither open nor delete it.
inline constexpr int kErrorReservedFolderName = -11;

// Whether an error is one of the above rather than the system's.
constexpr bool IsOwnError(int error) { return error < 0; }

struct Error {
    enum class Stage {
        kSource,  // opening or reading the listed file or folder
        kName,    // naming the copy: nothing was tried
        kCopy,    // making the copy in the output folder
    };
    int code = 0;  // errno, or one of the program's own above
    Stage stage = Stage::kCopy;
    std::string reason;  // CP949: the program's own words, where the code alone does not say it
    std::uint32_t system_code = 0;  // Windows: its own error behind code, whose text it has
};

// The system's last error (errno), met at stage.
Error SystemError(Error::Stage stage);

// Nothing, or why not.
class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}  // NOLINT: a failure is a status

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    // Only when not ok().
    const Error& error() const { return *error_; }

  private:
    std::optional<Error> error_;
};

// A value, or why there is none.
template <typename T>
class [[nodiscard]] Result {
  public:
    template <typename U = T>
    requires(std::is_convertible_v<U&&, T> && !std::is_same_v<std::remove_cvref_t<U>, Error>)
        Result(U&& value)
        : held_(std::in_place_index<0>, std::forward<U>(value)) {}            // NOLINT
    Result(Error error) : held_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

    bool ok() const { return held_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    T& operator*() { return std::get<0>(held_); }
    const T& operator*() const { return std::get<0>(held_); }
    T* operator->() { return &std::get<0>(held_); }
    const T* operator->() const { return &std::get<0>(held_); }
    T value_or(T other) const { return ok() ? std::get<0>(held_) : std::move(other); }
    // Only when not ok().
    const Error& error() const { return std::get<1>(held_); }
    Status status() const { return ok() ? Status() : Status(error()); }

  private:
    std::variant<T, Error> held_;
};

}  // namespace tavelin
