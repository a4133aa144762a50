// Whether the build checks memory with AddressSanitizer: GCC says so with a macro of its own,
// Clang through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TAVELIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVELIN_ADDRESS_SANITIZER 1
#endif
#endif
