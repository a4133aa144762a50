// The format attribute of printf-style functions, as the C library the programs link reads
// formats.
#pragma once

// MinGW's "printf" checks formats as Microsoft's C library reads them, which lacks %zu; the
// C library MinGW's libstdc++ links in reads them as C99 does.
#ifdef __MINGW32__
#define TAVELIN_PRINTF gnu_printf
#else
#define TAVELIN_PRINTF printf
#endif
