// Options the sanitizer builds of every program start with.
extern "C" {

// id3lib's ID3_Tag::Render copies the tag and deletes an iterator through a base without a
// virtual destructor, inside the library.
const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// What the window toolkit's libraries keep until the process ends.
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libpango\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libatk\n";
}

}  // extern "C"
