// tavelin-cli: Tavelin without its window.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/romanize_command.h"
#include "copy/new_file.h"
#include "formats/tag_format.h"
#include "i18n/messages.h"
#include "os/console.h"
#include "os/file_systems.h"
#include "os/heap.h"
#include "os/process.h"
#include "os/program_arguments.h"
#include "text/cp949.h"
#include "text/locale_codeset.h"
#include "text/locale_text.h"
#include "text/utf8.h"

namespace {

// "%s": the tag formats' extensions, kAlwaysFlushedDrives, then what the text is encoded in
// (see EncodingNote).
constexpr const char* kHelp = N_(R"(Usage: tavelin-cli COMMAND [OPTIONS] [ARGUMENTS]

Tavelin makes romanized copies of files with Korean names and tag texts. Hangul
syllables (and Hanja, read as Hangul first) are spelled in Roman letters from
three tables, with capitals and hyphens as the style flags say.

Commands:
  romanize [--style N] [--options PATH] [--dictionary FILE] [TEXT...]
      Romanize each TEXT, or each line of standard input when no TEXT is
      given, and print one result line each. With style flag 32 each text
      is read as an artist's name.

  convert [--options PATH] [--style N] [--dictionary FILE] [--out DIR]
          [--dry-run] [--prune] [--unicode-tags] [--sync] [--device NAME]
          FILE|FOLDER...
      Copy each FILE into the output folder under its romanized name, in
      order, never overwriting a file; copies of files with tags,
        %s,
      get their tag texts romanized. A FOLDER is copied as a tree: a folder
      of its romanized name, holding the romanized copies of its files and
      sub-folders (links to folders are not followed). Sources are only read. Each step
      is a line on standard output, and a summary line ends the run. Name
      and tag conversion, style and output folder come from the options
      file. Ctrl+C ends the run after the file in hand (a second Ctrl+C at
      once); no incomplete copy is ever left.
      The output folder's record (.tavelin-copies) says what each copy was
      made of: a rerun makes a copy again, in its place, when its source or
      the options changed since, unless the copy was changed since it was
      made; it then lists the copies whose source is gone or that have
      another name now.
        --out DIR   the output folder for this run (the options file keeps
                    its own)
        --dry-run   print each name line and target path, marking targets
                    that exist already or would be made again, and the
                    copies --prune would delete; touch nothing
        --prune     after the run, delete the copies that no longer match a
                    source, and the folders left empty; only copies the
                    record lists, as they were made
        --unicode-tags  also romanize tag texts in UTF-16 and UTF-8 and
                    ID3v2.4 tags, for this run (the options file's switch
                    "unicode_tags" does it for every run)
        --sync      wait until each copy is on its device before it gets its
                    name, on every drive %s
        --device NAME  the device the copies are for, for this run: modern
                    (the default), car (all tag texts romanized, MP3 tags in
                    ID3v2.3 with ISO-8859-1 texts, names of at most 64 plain
                    bytes, copies in the order of their names) or basic (as
                    car, with ID3v1 alone and 8.3 names led by track numbers)
      The summary line counts the copies made, those made again, the files
      whose copy was there already (from an earlier run) and the failures;
      each failure is then listed with its path and reason.
      Exit status 0 when no file failed (copies that were there already do
      not count as failures), 1 otherwise or when the run was stopped.

  help, --help
      Show this text.

Options:
  --options PATH  the options file to use; by default the one the window
                  program keeps (named below). Its switches, style and
                  romanization tables apply.
  --style N       style flags, overriding those of the options file:
                  the sum of
                    1  capital at the start of each word      (한글 -> Hangeul)
                    2  capital at the start of each syllable  (한글 -> HanGeul)
                    4  hyphen between syllables               (한글 -> han-geul)
                    8  spelled as pronounced                  (신라 -> silla)
                   16  Hanja read as words                    (女子 -> yeoja)
                   32  names as names in artists' and the like
                       tags                          (김광석 -> Kim Gwangseok)
                   64  with 32, a hyphen in a given name     (Kim Gwang-seok)
                  Without an options file the style is 3.
  --dictionary FILE  spellings of your own for this run, instead of the
                  options file's: UTF-8, one "Korean<TAB>Roman" line each
                  (아이유<TAB>IU), "#" starts a comment; whole words only.

%s
Exit status: 0 on success, 1 when some input could not be handled, 2 on a
usage error.
)");

// What text is read and written in, for the help's last lines.
constexpr const char* kLocaleEncoding =
    N_("Text is read and written in the locale's encoding (UTF-8 on usual systems).");
// Windows: "%s" is the code page of the console, or of the system where there is none (949
// on Korean Windows), which piped text that is not UTF-8 is read in.
constexpr const char* kConsoleEncoding =
    N_("Text typed into this console and shown in it is Unicode, whatever the\n"
       "console's code page (now %s). Text piped in is read as UTF-8 where it is\n"
       "valid UTF-8, else in that code page; output into a pipe or a file is UTF-8.");
// Chosen by EncodingNote when there is an input code page but no console; "%s" is that page's
// number.
constexpr const char* kNoConsoleEncoding =
    N_("Text piped in is read as UTF-8 where it is valid UTF-8, else in code page %s\n"
       "(the system's ANSI code page); output into a pipe or a file is UTF-8. In a\n"
       "console, text is typed and shown as Unicode, whatever its code page.");

// A code page of 0 means there is none to name, and the note speaks of the locale instead.
// Otherwise the console's process count picks the text: 0 stands for no console.
std::string EncodingNote() {
    const unsigned page = tavelin::InputCodePage();
    if (page == 0) return tavelin::Tr(kLocaleEncoding);
    const bool console = tavelin::ThisConsole().processes != 0;
    return tavelin::Formatted(tavelin::Tr(console ? kConsoleEncoding : kNoConsoleEncoding),
                              std::to_string(page).c_str());
}

// The arguments must stay in the order of the three "%s" in kHelp: extensions, drives, encoding
// note. A translation has to keep that order too. The temporary string from EncodingNote lives
// until the whole return expression is done, so its pointer stays good during the formatting.
std::string Help() {
    std::string extensions;
    for (const std::string_view extension : tavelin::TagFormatExtensions()) {
        // The space goes in front of every extension but the first, so the list has none at either
        // end.
        if (!extensions.empty()) extensions += ' ';
        extensions += extension;
    }
    return tavelin::Formatted(tavelin::Tr(kHelp), extensions.c_str(),
                              tavelin::Tr(tavelin::kAlwaysFlushedDrives), EncodingNote().c_str());
}

// Two writers, because the texts differ in encoding: Help gives UTF-8, while Said gives the
// locale's encoding, which the path is converted to as well. The path line is kept out of Help, so
// the help shown for a missing command does not carry it.
void PrintHelp() {
    tavelin::PrintUtf8(Help(), stdout);
    const std::string path = tavelin::cli::DefaultOptionsPath();
    tavelin::WriteLocaleText(stdout, tavelin::cli::Said("\nThe options file here: %s\n",
                                                        tavelin::Cp949ToSystemName(path)));
}

// Declared ahead so that main can stand first. The definition is in the second unnamed namespace
// block below, which is the same namespace within one source file.
int Run(int system_argc, char** system_argv);

}  // namespace

// All the work is in Run so that each of its returns, early ones included, comes back here and
// passes the wait for a key. A call of exit inside a command would skip that wait. The closing
// message also relies on Run having set the locale before it is converted.
int main(int system_argc, char** system_argv) {
    const int status = Run(system_argc, system_argv);
    // Started from Explorer, the console closes with the program: what it wrote stays until
    // a key is pressed.
    tavelin::WaitForKeyWhereConsoleCloses(
        tavelin::Utf8ToLocale(tavelin::Tr(N_("Press a key to close this window."))));
    return status;
}

namespace {

// Prepares the process, then hands the arguments to one command and returns its exit status. The
// order of the steps matters: the locale comes before any message, the check for code page 949
// before the arguments and texts that depend on it, and the cleanup of temporary files before a
// command can make any.
int Run(int system_argc, char** system_argv) {
    // A C or C++ program starts in the "C" locale; the empty name switches to the one the user's
    // environment asks for. Messages printed before this line would not follow the user's
    // encoding.
    std::setlocale(LC_ALL, "");
    // Output that cannot be written (a pipe whose reader is gone) is said so and ends the
    // command after what it has in hand, rather than ending the process in silence.
    tavelin::FailWritesToClosedPipes();
    tavelin::ReuseFreedMemory();
    // Every name and text goes through code page 949, the arguments first.
    if (const std::optional<std::string> why = tavelin::Cp949Unavailable()) {
        // The reason is printed as it comes, without Said or a path conversion.
        tavelin::cli::PrintError(*why);
        return tavelin::cli::kExitFailed;
    }
    tavelin::InstallTempFileCleanup();
    // Owns the text of all arguments for the rest of Run. The pointers gathered below point into
    // these strings, so the vector must not grow, shrink or have its strings changed once they are
    // taken.
    std::vector<std::string> arguments = tavelin::ProgramArguments(system_argc, system_argv);
    std::vector<char*> argument_pointers;
    // data() gives a writable pointer to NUL-terminated text, which is what the char** of the
    // commands needs.
    for (std::string& argument : arguments) argument_pointers.push_back(argument.data());
    const int argc = static_cast<int>(argument_pointers.size());
    // Unlike the array the system passes to main, this one has no null pointer after the last
    // argument, so the commands must stop at argc. With no arguments at all it may be null, which
    // the test of argc below catches before argv is used.
    char** const argv = argument_pointers.data();
    using namespace tavelin::cli;
    // Help that nobody asked for goes to standard error with the usage status, so a script reading
    // standard output does not take it for a result. Help asked for goes to standard output with
    // status 0.
    if (argc < 2) {
        tavelin::PrintUtf8(Help(), stderr);
        return kExitUsage;
    }
    const std::string_view command = argv[1];
    if (command == "help" || command == "--help" || command == "-h") {
        PrintHelp();
        return kExitOk;
    }
    if (command == "romanize" || command == "convert") {
        // Looks through everything up to "--", not just the options in front: "romanize abc
        // --help" shows the help too, and so does "--help" in the place of an option's value. It
        // has to run before the command, whose ParseOptions would report "--help" as unknown
        // unless the verb listed it. To romanize the text "-h" itself, write "romanize -- -h".
        for (int i = 2; i < argc && std::string_view(argv[i]) != "--"; ++i) {
            const std::string_view argument = argv[i];
            if (argument == "--help" || argument == "-h") {
                PrintHelp();
                return kExitOk;
            }
        }
    }
    // The program's name and the command are cut off, so index 0 is the command's first argument:
    // "convert --sync a.mp3" has argc 4 here and reaches RunConvert with 2. With nothing after the
    // command the count is 0.
    if (command == "romanize") return RunRomanize(argc - 2, argv + 2);
    if (command == "convert") return RunConvert(argc - 2, argv + 2);
    // Reached when no command matched, the comparison being exact: "Convert" with a capital ends
    // up here. The status is the one for usage errors, 2, rather than 1 for input that could not
    // be handled.
    PrintError(Said("unknown command \"%s\" (see tavelin-cli --help)", command));
    return kExitUsage;
}

}  // namespace
