// Texts of the program's own kept in tables, marked for the catalog (po/extract.sh finds them);
// Tr translates them where they are used.
#pragma once

// wxWidgets defines the same.
#ifndef N_
#define N_(text) text
#endif
