// Windows: the console the command line runs in, for the program's run.
#pragma once

namespace tavelin {

// Lets the console take the terminal's escape sequences (the progress line clears itself
// with "\033[K"); the console gets its own modes back when the program ends (see
// RestoreConsole). Its code pages stay as they are: the program's text goes to and from the
// console as UTF-16 (see WriteLocaleText and os/console.h), which any code page shows.
void PrepareConsole();

// Gives the console its own modes back now, where the program ends other than by exit (a
// console closed under it).
void RestoreConsole();

}  // namespace tavelin
