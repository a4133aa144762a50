// The console a command-line program runs in: what is typed into it, and on Windows a console
// window that closes with the program.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tavelin {

// Whether standard input is a Windows console that the user types into: what
// ReadStandardInput gives is then UTF-8, whatever the console's code page. False elsewhere,
// where a terminal gives the locale's bytes like any other input.
bool InputIsConsole();

// Reads what standard input has into buffer: how many bytes it gave, 0 at its end; nothing on
// an error (errno set). Typed into a Windows console, the text is read as UTF-16 from the
// console itself and given as UTF-8, line by line as it is typed; Ctrl+Z ends it, as Windows
// programs take it (what was typed before it on its line still counts). size: at least 8.
std::optional<std::size_t> ReadStandardInput(char* buffer, std::size_t size);

// What tells whether a console window closes with the program: a console program started
// from Explorer (a double-click, a shortcut, the Run box) gets a console of its own, which
// closes as the program ends, before anyone could read what it wrote.
struct ConsoleFacts {
    unsigned processes = 0;          // attached to the console, this one included; 0: no console
    bool input_is_console = false;   // standard input reads the console's keys
    bool output_is_console = false;  // standard output shows on the console's screen
    // Wine started from a Unix terminal gives each program a console of its own that shows no
    // window: the terminal stays open after the program.
    bool unix_terminal = false;
};

// Whether those facts tell of a console that closes with the program, where the program then
// waits for a key: it is alone in its console, which shows what it writes and can take the
// key. Never where output or input is redirected, nor in a console shared with the shell.
constexpr bool ConsoleClosesWithProgram(const ConsoleFacts& facts) {
    return facts.processes == 1 && facts.input_is_console && facts.output_is_console &&
           !facts.unix_terminal;
}

// The facts of this process's console (all zero where the system has no consoles).
ConsoleFacts ThisConsole();

// Where this process's console closes with it (see ConsoleClosesWithProgram), writes prompt
// (in the locale's encoding) on a line of its own and waits for a key (not Shift, Ctrl, Alt or the
// keys that switch the input language); elsewhere returns at once.
void WaitForKeyWhereConsoleCloses(std::string_view prompt);

}  // namespace tavelin
