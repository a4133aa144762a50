#include "romanize/sound_changes.h"

#include <array>

namespace tavelin {
namespace {

// Consonants by their index among the initials.
enum Consonant : int {
    kNone = -1,
    G = 0,    // ㄱ
    KK = 1,   // ㄲ
    N = 2,    // ㄴ
    D = 3,    // ㄷ
    R = 5,    // ㄹ
    M = 6,    // ㅁ
    B = 7,    // ㅂ
    S = 9,    // ㅅ
    SS = 10,  // ㅆ
    NG = 11,  // ㅇ
    J = 12,   // ㅈ
    CH = 14,  // ㅊ
    K = 15,   // ㅋ
    T = 16,   // ㅌ
    P = 17,   // ㅍ
    H = 18,   // ㅎ
};

// The seven finals a syllable can end on, by their index among the finals.
enum SoundingFinal : int {
    kNoFinal = 0,
    kFinalG = 1,
    kFinalN = 4,
    kFinalD = 7,
    kFinalL = 8,
    kFinalM = 16,
    kFinalB = 17,
    kFinalNG = 21,
};

struct FinalJamo {
    Consonant first;          // of a double final; kNone for a single one
    Consonant last;           // the consonant that moves on before a vowel
    SoundingFinal sounds_as;  // at a syllable's end
};

// Each final: what it is made of and how it sounds at the end of a syllable.
constexpr std::array<FinalJamo, 28> kFinals = {{
    {kNone, kNone, kNoFinal},  // none
    {kNone, G, kFinalG},       // ㄱ
    {kNone, KK, kFinalG},      // ㄲ
    {G, S, kFinalG},           // ㄳ
    {kNone, N, kFinalN},       // ㄴ
    {N, J, kFinalN},           // ㄵ
    {N, H, kFinalN},           // ㄶ
    {kNone, D, kFinalD},       // ㄷ
    {kNone, R, kFinalL},       // ㄹ
    {R, G, kFinalG},           // ㄺ
    {R, M, kFinalM},           // ㄻ
    {R, B, kFinalL},           // ㄼ
    {R, S, kFinalL},           // ㄽ
    {R, T, kFinalL},           // ㄾ
    {R, P, kFinalB},           // ㄿ
    {R, H, kFinalL},           // ㅀ
    {kNone, M, kFinalM},       // ㅁ
    {kNone, B, kFinalB},       // ㅂ
    {B, S, kFinalB},           // ㅄ
    {kNone, S, kFinalD},       // ㅅ
    {kNone, SS, kFinalD},      // ㅆ
    {kNone, NG, kFinalNG},     // ㅇ
    {kNone, J, kFinalD},       // ㅈ
    {kNone, CH, kFinalD},      // ㅊ
    {kNone, K, kFinalG},       // ㅋ
    {kNone, T, kFinalD},       // ㅌ
    {kNone, P, kFinalB},       // ㅍ
    {kNone, H, kFinalD},       // ㅎ
}};

// The final that a single consonant left behind is.
constexpr SoundingFinal FinalOf(Consonant consonant) {
    switch (consonant) {
        case G:
            return kFinalG;
        case N:
            return kFinalN;
        case R:
            return kFinalL;
        case B:
            return kFinalB;
        default:
            return kNoFinal;
    }
}

// Aspiration: a consonant before ㅎ, or ㅎ before it, as one aspirated consonant. Before ㅣ a
// ㄷ or ㅌ turns palatal too (굳히다 -> 구치다).
constexpr Consonant Aspirated(Consonant consonant, int next_vowel) {
    switch (consonant) {
        case G:
        case KK:
        case K:
            return K;
        case D:
        case T:
            return next_vowel == kVowelI ? CH : T;
        case S:
        case SS:
        case CH:
            return T;
        case B:
        case P:
            return P;
        case J:
            return CH;
        default:
            return kNone;
    }
}

// Nasalization and lateralization between a final as it sounds and the next initial.
constexpr Boundary Assimilated(SoundingFinal final, int initial) {
    const bool stop = final == kFinalG || final == kFinalD || final == kFinalB;
    const auto nasal = [](SoundingFinal stop_final) {
        return stop_final == kFinalG ? kFinalNG : stop_final == kFinalD ? kFinalN : kFinalM;
    };
    SoundingFinal sounds = final;
    if (stop && (initial == N || initial == M)) {  // 국물 -> 궁물
        sounds = nasal(final);
    } else if ((final == kFinalM || final == kFinalNG) && initial == R) {  // 종로 -> 종노
        initial = N;
    } else if ((final == kFinalG || final == kFinalB) && initial == R) {  // 독립 -> 동닙
        initial = N;
        sounds = nasal(final);
    } else if (final == kFinalN && initial == R) {  // 신라 -> 실라
        sounds = kFinalL;
    } else if (final == kFinalL && initial == N) {  // 설날 -> 설랄
        initial = R;
    }
    return {sounds, initial, sounds == kFinalL && initial == R};
}

constexpr Boundary BoundaryOf(int final, int next_initial, int next_vowel) {
    const FinalJamo& jamo = kFinals[static_cast<std::size_t>(final)];
    if (jamo.last == kNone) return {kNoFinal, next_initial, false};
    // What stays when the last consonant of the final moves on or merges.
    const SoundingFinal kept = FinalOf(jamo.first);

    if (next_initial == NG) {
        if (jamo.last == NG) return {kFinalNG, NG, false};  // 강아지: ㅇ stays where it is
        if (jamo.last == H) {  // silent before a vowel: 좋아 -> 조아, 많이 -> 마니
            return jamo.first == kNone ? Boundary{kNoFinal, NG, false}
                                       : Boundary{kNoFinal, jamo.first, false};
        }
        if ((jamo.last == D || jamo.last == T) && next_vowel == kVowelI) {  // 같이 -> 가치
            return {kept, jamo.last == D ? J : CH, false};
        }
        return {kept, jamo.last, false};  // 음악 -> 으막, 읽어 -> 일거
    }
    if (next_initial == H && (jamo.last == S || jamo.last == T) && kept == jamo.sounds_as) {
        // Of ㄳ ㅄ ㄽ ㄾ only the first consonant sounds, and it meets the ㅎ: 값하다 -> 가파다.
        if (const Consonant merged = Aspirated(jamo.first, next_vowel); merged != kNone) {
            return {kNoFinal, merged, false};
        }
        return Assimilated(jamo.sounds_as, next_initial);
    }
    if (next_initial == H) {
        if (const Consonant merged = Aspirated(jamo.last, next_vowel); merged != kNone) {
            return {kept, merged, false};  // 잡혀 -> 자펴
        }
    }
    if (jamo.last == H) {
        switch (next_initial) {
            case G:
            case D:
            case J:  // 좋고 -> 조코
                return {kept, Aspirated(static_cast<Consonant>(next_initial), 0), false};
            case S:  // 좋소 -> 조쏘, and tensing is not written
                return {kept, S, false};
            case N:  // 놓는 -> 논는, 뚫는 -> 뚤른
                return Assimilated(jamo.first == kNone ? kFinalN : kept, N);
            default:
                break;
        }
    }
    return Assimilated(jamo.sounds_as, next_initial);
}

}  // namespace

constinit const std::array<Boundary, kFinalCount* kInitialCount* 2> kBoundaries = [] {
    std::array<Boundary, kFinalCount * kInitialCount * 2> boundaries{};
    std::size_t i = 0;
    for (int final = 0; final < static_cast<int>(kFinalCount); ++final) {
        for (int initial = 0; initial < static_cast<int>(kInitialCount); ++initial) {
            boundaries[i++] = BoundaryOf(final, initial, 0);
            boundaries[i++] = BoundaryOf(final, initial, kVowelI);
        }
    }
    return boundaries;
}();

int PronounceFinal(int final) { return kFinals[static_cast<std::size_t>(final)].sounds_as; }

}  // namespace tavelin
