/*
 * Turns a Failure into the line a user reads. FailureLine gets the reason from ReasonOf, picks the
 * language and joins prefix, path and reason in CP949. The table is searched from the top by error
 * and stage; whatever it lacks gets one of two general reasons, chosen by stage.
 */
#include "conversion/failure.h"

#include <cerrno>
#include <string_view>

#include "platform/cp949.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

// Both are views onto string literals, so a Reason owns nothing and the table can be constexpr.
struct Reason {
    std::string_view english;
    std::string_view korean;  // UTF-8 here, CP949 in the line
};

// The stage is part of the key because one errno means different things at each: ENOENT is "the
// file is gone" for kSource but "the output folder does not exist" for kCopy.
struct KnownError {
    int error;
    Failure::Stage stage;
    Reason reason;
};

using Stage = Failure::Stage;

// Reasons that more than one error gives.
constexpr Reason kNoReadPermission = {"no permission to read it", "읽을 권한이 없습니다"};
constexpr Reason kNoWritePermission = {"no permission to write in the output folder",
                                       "출력 폴더에 쓸 권한이 없습니다"};
constexpr Reason kDeviceFull = {"the output device is full", "출력 장치에 빈 공간이 없습니다"};

// The reasons a user meets, said as what to do about them rather than as the system's text.
constexpr KnownError kKnownErrors[] = {
    {kErrorSourceChangedSize,
     Stage::kCopy,
     {"the file changed size while it was copied", "복사하는 동안 파일의 크기가 바뀌었습니다"}},
    {kErrorUnusableName,
     Stage::kCopy,
     {"its romanized name cannot be a file name", "로마자 이름을 파일 이름으로 쓸 수 없습니다"}},
    {kErrorDamagedTags,
     Stage::kCopy,
     {"the file is damaged: its tags cannot be read", "파일이 손상되어 태그를 읽을 수 없습니다"}},
    {kErrorFolderReplaced,
     Stage::kCopy,
     {"its output folder was replaced during the run (by a link to another folder, say)",
      "변환하는 동안 출력 폴더가 다른 것(다른 폴더로 가는 링크 등)으로 바뀌었습니다"}},
    {kErrorSourceBecameLink,
     Stage::kSource,
     {"a link took its place after its folder was read", "폴더를 읽은 뒤 링크로 바뀌었습니다"}},
    {ENOENT, Stage::kSource, {"the file is gone", "파일이 없습니다"}},
    {ELOOP,
     Stage::kSource,
     {"its links lead round in a circle, never to a file",
      "링크가 돌고 돌아 파일에 닿지 않습니다"}},
    {EACCES, Stage::kSource, kNoReadPermission},
    {EPERM, Stage::kSource, kNoReadPermission},
    {EIO,
     Stage::kSource,
     {"it cannot be read (input/output error)", "읽을 수 없습니다 (입출력 오류)"}},
    {ENOMEM,
     Stage::kSource,
     {"its tags need more memory than there is", "태그를 읽을 메모리가 모자랍니다"}},
    {ENODEV,
     Stage::kSource,
     {"it is no file to copy but a pipe, socket or device",
      "복사할 파일이 아니라 파이프, 소켓이나 장치입니다"}},
    // Windows: a player or an editor holds the file open and lets no one else read it.
    {EBUSY,
     Stage::kSource,
     {"another program has it open and lets no one read it",
      "다른 프로그램이 열어 두고 읽지 못하게 합니다"}},
    {ENOENT, Stage::kCopy, {"the output folder does not exist", "출력 폴더가 없습니다"}},
    {ELOOP,
     Stage::kCopy,
     {"a link stands where its output folder goes", "출력 폴더 자리에 링크가 있습니다"}},
    {EACCES, Stage::kCopy, kNoWritePermission},
    {EPERM, Stage::kCopy, kNoWritePermission},
    {ENOSPC, Stage::kCopy, kDeviceFull},
#ifdef EDQUOT  // Windows has no quotas of this kind
    {EDQUOT, Stage::kCopy, kDeviceFull},
#endif
    {EROFS, Stage::kCopy, {"the output device is read-only", "출력 장치가 읽기 전용입니다"}},
    {EFBIG,
     Stage::kCopy,
     {"the file is too large for the output device's file system",
      "출력 장치의 파일 시스템에 담기에는 너무 큰 파일입니다"}},
    {ENAMETOOLONG,
     Stage::kCopy,
     {"the name is too long for the output folder", "출력 폴더에 쓰기에는 이름이 너무 깁니다"}},
    {EINVAL,
     Stage::kCopy,
     {"the output device's file system does not take the name",
      "출력 장치의 파일 시스템이 이 이름을 받지 않습니다"}},
    {EIO,
     Stage::kCopy,
     {"input/output error (was the device removed?)", "입출력 오류 (장치가 빠졌나요?)"}},
};

// Given when no entry fits, as for ENOSPC while reading: the line then says "it cannot be read
// (error 28)".
constexpr Reason kOtherSourceError = {"it cannot be read", "읽을 수 없습니다"};
constexpr Reason kOtherCopyError = {"the copy could not be written", "복사본을 쓸 수 없습니다"};

// The first entry that fits wins. Negative codes are the program's own and mean one thing each, so
// their stage is not compared; an errno has to match in both. The reference is to a constant of
// this file and stays valid.
const Reason& ReasonOf(const Failure& failure) {
    for (const KnownError& known : kKnownErrors) {
        if (known.error == failure.error && (known.stage == failure.stage || failure.error < 0)) {
            return known.reason;
        }
    }
    return failure.stage == Stage::kSource ? kOtherSourceError : kOtherCopyError;
}

}  // namespace

std::string FailureLine(const Failure& failure, Language language) {
    const Reason& reason = ReasonOf(failure);
    const bool korean = language == Language::kKorean;
    std::string why = " — ";
    why += korean ? reason.korean : reason.english;
    // Only a system error shows its number: EACCES at the source ends in "no permission to read it
    // (error 13)", a damaged file in its reason alone.
    if (failure.error > 0) why += " (error " + std::to_string(failure.error) + ")";
    // The path is CP949 already and the words around it are UTF-8, so only the words are
    // converted.
    return Utf8ToCp949(korean ? "실패: " : "Failed: ", kCarried) + ReadablePath(failure.source) +
           Utf8ToCp949(why, kCarried);
}

}  // namespace tavelin
