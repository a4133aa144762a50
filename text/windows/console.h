// Windows: the console's code pages for the program's run.
#pragma once

namespace tavelin {

// Sets the console to UTF-8 for input and output; its own code pages come back when the
// program ends (see RestoreConsole). The ones it had decide InputCodeset.
void UseUtf8Console();

// Gives the console its own code pages back now, where the program ends other than by exit
// (a console closed under it).
void RestoreConsole();

}  // namespace tavelin
