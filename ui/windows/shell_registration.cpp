/*
 * Writes Tavelin's Explorer menu entries, application keys and SendTo shortcut, with a PATH entry
 * on request, and takes them out again. ShellValues is the table behind both directions:
 * registering writes its rows, unregistering deletes by the same keys and names. What the table
 * cannot tell, the parent keys that were absent before and the folders put on PATH, is kept in a
 * record key of the same hive and read back when unregistering. Failures are said and clear an ok
 * flag while the work goes on, but access denied on a table row ends it at once.
 */
#include "ui/windows/shell_registration.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "formats/tag_format.h"
#include "i18n/messages.h"
#include "os/system_error.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

// Windows keeps these keys: Tavelin's keys are made and taken out only below them.
const std::wstring kClasses = L"Software\\Classes";
const std::wstring kCurrentVersion = L"Software\\Microsoft\\Windows\\CurrentVersion";
// What --register made that the list does not name: the keys that were not there before it,
// and the folders it put on PATH.
const std::wstring kRecordKey = L"Software\\Tavelin";
// The first two are REG_MULTI_SZ lists inside kRecordKey; kPath is the value of the environment
// key (see EnvironmentKey).
const wchar_t kCreatedKeys[] = L"CreatedKeys";
const wchar_t kPathEntries[] = L"PathEntries";
const wchar_t kPath[] = L"Path";

// wchar_t is 16 bits on Windows, so the UTF-16 units are carried over one to one, surrogate pairs
// included.
std::wstring Wide(std::string_view utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    return {wide.begin(), wide.end()};
}

std::string Utf8(std::wstring_view wide) {
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

// Registry keys and Windows paths ignore case, so names are compared that way, unit by unit and
// without the user's locale. The lengths are passed along, so a view needs no terminator.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool Holds(const std::vector<std::wstring>& names, std::wstring_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::wstring& held) { return SameName(held, name); });
}

// Keeps the order and the first spelling: a name differing only in case is not added again.
void AddOnce(std::vector<std::wstring>& names, const std::wstring& name) {
    if (!Holds(names, name)) names.push_back(name);
}

// Writing below HKEY_LOCAL_MACHINE normally takes an administrator's rights; HKEY_CURRENT_USER
// does not.
HKEY HiveOf(RegistrationScope scope) {
    return scope == RegistrationScope::kAllUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::string Shown(RegistrationScope scope, const std::wstring& key) {
    return Utf8(
        (scope == RegistrationScope::kAllUsers ? L"HKEY_LOCAL_MACHINE\\" : L"HKEY_CURRENT_USER\\") +
        key);
}

// The message comes as CP949, while what is said here is put together in UTF-8.
std::string ErrorText(LSTATUS status) {
    return Cp949ToUtf8Text(SystemErrorText(EIO, static_cast<std::uint32_t>(status)));
}

// The folder without a final separator, so that callers can append "\\tavelin.exe":
// C:\Apps\Tavelin\tavelin.exe gives C:\Apps\Tavelin. Empty where the name could not be had.
std::wstring ProgramFolderWide() {
    std::vector<wchar_t> name(32768);
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // A name that does not fit is cut and the buffer's size returned, so a length equal to the
    // size counts as a failure, as 0 does.
    const std::wstring path(name.data(), length < name.size() ? length : 0);
    return path.substr(0, path.rfind(L'\\') == std::wstring::npos ? 0 : path.rfind(L'\\'));
}

// A key that cannot be opened for reading counts as not there, whatever the reason.
bool KeyExists(HKEY hive, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

// The key and those above it, up to the one Windows keeps.
std::vector<std::wstring> KeyAndParents(const std::wstring& key) {
    // The key must lie below Software. The floor itself is not returned, so neither Software nor
    // the two kept keys can end up among those to delete.
    std::wstring floor = L"Software";
    for (const std::wstring& kept : {kClasses, kCurrentVersion}) {
        // The backslash after the prefix is checked so that a key such as Software\ClassesOther is
        // not taken to lie inside Software\Classes.
        if (key.size() > kept.size() && SameName(key.substr(0, kept.size()), kept) &&
            key[kept.size()] == L'\\') {
            floor = kept;
        }
    }
    std::vector<std::wstring> keys;
    // Cuts one component per step, which gives the deepest key first.
    // Software\Classes\Directory\shell\Tavelin yields itself, then ...\Directory\shell, then
    // ...\Directory, and stops at the 16 characters of Software\Classes. Comparing lengths is
    // enough, as the key begins with the floor.
    for (std::wstring above = key; above.size() > floor.size(); above.resize(above.rfind(L'\\'))) {
        keys.push_back(above);
    }
    return keys;
}

// A key named after Tavelin, or inside one: nobody else's values are expected in it.
bool NamedAfterTavelin(const std::wstring& key) {
    // Whole components are compared: ...\Applications\tavelin.exe\shell matches through its
    // middle, a component TavelinOld would not. After the last component end is key.size(), so
    // start passes it and the loop ends.
    for (std::size_t start = 0; start <= key.size();) {
        const std::size_t end = std::min(key.find(L'\\', start), key.size());
        const std::wstring_view part = std::wstring_view(key).substr(start, end - start);
        if (SameName(part, L"Tavelin") || SameName(part, L"tavelin.exe") ||
            SameName(part, L"tavelin-cli.exe")) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A text value as it stands (variables not expanded), and its type.
std::optional<std::wstring> ReadText(HKEY hive, const std::wstring& key, const wchar_t* name,
                                     DWORD* type = nullptr) {
    // Asks for the size in bytes first, then reads. A missing value, one of another type and one
    // that outgrew the buffer between the two calls all give nullopt.
    DWORD size = 0;
    // RRF_NOEXPAND matters because PATH is written back after reading: expanded, an entry such as
    // %SystemRoot% would be replaced for good by the folder it stands for today.
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    if (RegGetValueW(hive, key.c_str(), name, flags, type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The size is in bytes, the buffer in wchar_t: 24 bytes make 12 units, and one more is kept
    // spare.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(hive, key.c_str(), name, flags, type, text.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(text.data());
}

// A list that is missing or cannot be read comes back empty, which callers treat as nothing
// recorded.
std::vector<std::wstring> ReadList(HKEY hive, const std::wstring& key, const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(hive, key.c_str(), name, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    // Two units more than reported, zeroed by the vector, so that the walk below meets its closing
    // empty string even where the value was stored without one.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 2);
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(hive, key.c_str(), name, RRF_RT_REG_MULTI_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    std::vector<std::wstring> list;
    // Items lie one after another, each with its terminator, and an empty one ends the list. For
    // "A\0BC\0\0" the walk starts at 0, steps 2 units to BC, then 3 to the final null. The step
    // may use list.back(), as it runs after the body has added the item.
    for (const wchar_t* item = text.data(); *item != L'\0'; item += list.back().size() + 1) {
        list.emplace_back(item);
    }
    return list;
}

// RegSetKeyValueW creates the key and its missing parents, so anything that asks whether a key was
// there must ask before this. A null name means the key's default value. The size is in bytes with
// the terminator: two characters make (2 + 1) * 2 = 6.
LSTATUS WriteValue(HKEY hive, const std::wstring& key, const wchar_t* name, DWORD type,
                   const std::wstring& data) {
    return RegSetKeyValueW(hive, key.c_str(), name, type, data.c_str(),
                           static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

LSTATUS WriteList(HKEY hive, const std::wstring& key, const wchar_t* name,
                  const std::vector<std::wstring>& list) {
    // An empty list is stored as no value at all; one that was not there to delete is no failure.
    if (list.empty()) {
        const LSTATUS status = RegDeleteKeyValueW(hive, key.c_str(), name);
        return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
    }
    std::wstring data;
    // Each item brings its own null, and the string's terminator, counted by the + 1 below, closes
    // the list: A and BC make 5 units, written as 6, or 12 bytes. An empty item would end the list
    // early when read back.
    for (const std::wstring& item : list) data += item + L'\0';
    return RegSetKeyValueW(hive, key.c_str(), name, REG_MULTI_SZ, data.c_str(),
                           static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

// Where the key cannot be opened or queried the answer is false, so that in doubt it is kept. The
// values have to be counted as well: RegDeleteKeyW refuses a key with subkeys, but takes one with
// values along with them.
bool KeyIsEmpty(HKEY hive, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    DWORD subkeys = 0;
    DWORD values = 0;
    const LSTATUS status = RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr,
                                            nullptr, &values, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

// The key of the scope's PATH.
std::wstring EnvironmentKey(RegistrationScope scope) {
    return scope == RegistrationScope::kAllUsers
               ? L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"
               : L"Environment";
}

// A PATH entry as Windows looks in it: variables expanded, the case and a final separator
// aside.
std::wstring Comparable(std::wstring_view entry) {
    std::wstring text(entry);
    std::vector<wchar_t> expanded(32768);
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(),
                                                   static_cast<DWORD>(expanded.size()));
    if (length != 0 && length <= expanded.size()) text = expanded.data();
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    return text;
}

// Offsets into PATH, end not included and the separators left out. Offsets rather than texts let
// RemoveFromPath cut an entry out and leave the rest untouched.
struct PathPiece {
    std::size_t begin;
    std::size_t end;
};

// Empty entries are kept, so that the offsets fit the value as it stands: "A;;B" gives 0-1, 2-2
// and 3-4, "A;" gives 0-1 and 2-2, and an empty PATH gives one empty piece.
std::vector<PathPiece> PathPieces(const std::wstring& path) {
    std::vector<PathPiece> pieces;
    for (std::size_t begin = 0; begin <= path.size();) {
        const std::size_t end = std::min(path.find(L';', begin), path.size());
        pieces.push_back({begin, end});
        begin = end + 1;
    }
    return pieces;
}

// To be called after PATH has been written, since the receivers read it anew. The wait is at most
// 5 seconds for a window, and windows that hang are passed over.
void AnnounceEnvironment() {
    // Explorer and the consoles it starts take the new PATH; programs running keep theirs.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000, nullptr);
}

// Appends folder to PATH, where it is not on it already; true when it was appended.
bool AddToPath(RegistrationScope scope, const std::wstring& folder, const SayLine& say, bool& ok) {
    const HKEY hive = HiveOf(scope);
    const std::wstring key = EnvironmentKey(scope);
    DWORD type = REG_EXPAND_SZ;
    const std::optional<std::wstring> path = ReadText(hive, key, kPath, &type);
    if (path) {
        for (const PathPiece& piece : PathPieces(*path)) {
            // Both sides are compared expanded, so an entry spelled with a variable or a final
            // backslash is recognised and the folder is not added twice.
            if (SameName(Comparable(path->substr(piece.begin, piece.end - piece.begin)),
                         Comparable(folder))) {
                say(Formatted(Tr("On PATH already: %s"), Utf8(folder).c_str()));
                // False without touching ok: nothing went wrong, but the caller must not record
                // the folder, or --unregister would take out an entry that was there before.
                return false;
            }
        }
    }
    // Always behind a separator of its own, so that taking it out again gives back the value
    // as it was, byte for byte.
    const std::wstring added = path && !path->empty() ? *path + L";" + folder : folder;
    // A REG_SZ value keeps its type: a "%" in it is meant as it stands.
    const LSTATUS status = WriteValue(hive, key, kPath, path ? type : REG_EXPAND_SZ, added);
    if (status != ERROR_SUCCESS) {
        say(Formatted(Tr("Not written: %s (%s)"), Shown(scope, key + L"\\Path").c_str(),
                      ErrorText(status).c_str()));
        ok = false;
        return false;
    }
    say(Formatted(Tr("Added to PATH: %s"), Utf8(folder).c_str()));
    return true;
}

// Takes out the last entry that is folder exactly, with the separator put before it.
void RemoveFromPath(RegistrationScope scope, const std::wstring& folder, const SayLine& say,
                    bool& ok) {
    const HKEY hive = HiveOf(scope);
    const std::wstring key = EnvironmentKey(scope);
    DWORD type = REG_EXPAND_SZ;
    std::optional<std::wstring> path = ReadText(hive, key, kPath, &type);
    // No PATH in this scope means nothing to take out, which is no failure.
    if (!path) return;
    const std::vector<PathPiece> pieces = PathPieces(*path);
    // From the end backwards, as AddToPath appends: of two equal entries the later one goes. The
    // text is compared without Comparable, so an entry spelled with a variable or a final
    // separator is left, as it is not what AddToPath wrote.
    for (std::size_t i = pieces.size(); i-- > 0;) {
        const PathPiece piece = pieces[i];
        if (!SameName(std::wstring_view(*path).substr(piece.begin, piece.end - piece.begin),
                      folder)) {
            continue;
        }
        // The separator before the entry goes with it. With F for the folder, AddToPath turns "A;"
        // into "A;;F"; F is piece 3-4, so 2 characters go from offset 2 and "A;" is back.
        if (i > 0) {
            path->erase(piece.begin - 1, piece.end - piece.begin + 1);
        } else {
            // The first entry has no separator before it, so the one behind goes: "F;C" loses 2
            // characters and leaves "C". For "F" alone min holds the end at the text's size, and
            // the result is empty.
            path->erase(piece.begin, std::min(piece.end + 1, path->size()) - piece.begin);
        }
        // An empty PATH is no PATH: the value goes, as it was not there before.
        const LSTATUS status = path->empty() ? RegDeleteKeyValueW(hive, key.c_str(), kPath)
                                             : WriteValue(hive, key, kPath, type, *path);
        if (status != ERROR_SUCCESS) {
            say(Formatted(Tr("Not removed: %s (%s)"), Shown(scope, key + L"\\Path").c_str(),
                          ErrorText(status).c_str()));
            ok = false;
            return;
        }
        say(Formatted(Tr("Removed from PATH: %s"), Utf8(folder).c_str()));
        return;
    }
}

// COM on this thread for as long as it lives.
class ComUse {
  public:
    ComUse() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    // A successful start has to be balanced, also one that found COM started already (S_FALSE,
    // which SUCCEEDED accepts). A failed one, as on a thread with another threading model, must
    // not be.
    ~ComUse() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComUse(const ComUse&) = delete;
    ComUse& operator=(const ComUse&) = delete;

  private:
    HRESULT result_;
};

// Owns one COM reference and releases it at the end of the scope; copying is barred, as two owners
// would release it twice. Out() is for an empty holder only, since it hands out the pointer's
// place without releasing what is there. The arrow does not check for null: use it only after the
// call that filled the holder succeeded.
template <class Interface>
class Held {
  public:
    Held() = default;
    ~Held() {
        if (pointer_ != nullptr) pointer_->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Interface* operator->() const { return pointer_; }
    void** Out() { return reinterpret_cast<void**>(&pointer_); }

  private:
    Interface* pointer_ = nullptr;
};

// Tavelin.lnk in the user's SendTo folder; nothing where Windows names no such folder.
std::optional<std::wstring> SendToShortcut() {
    // The folder is that of the user running the program, whatever the scope: registering for all
    // users still makes the shortcut for this one alone. Windows allocates the string, and
    // CoTaskMemFree gives it back once it is copied.
    wchar_t* folder = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_SendTo, 0, nullptr, &folder))) return std::nullopt;
    std::wstring shortcut = std::wstring(folder) + L"\\Tavelin.lnk";
    CoTaskMemFree(folder);
    return shortcut;
}

// The program a shortcut starts, as it holds it; nothing where it is no shortcut.
std::optional<std::wstring> ShortcutTarget(const std::wstring& shortcut) {
    // Needs COM started on this thread (see ComUse). The steps are chained by ||, so each one runs
    // only when the interface it uses has been obtained.
    Held<IShellLinkW> link;
    Held<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.Out())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.Out())) ||
        FAILED(file->Load(shortcut.c_str(), STGM_READ))) {
        return std::nullopt;
    }
    std::vector<wchar_t> target(32768);
    if (FAILED(
            link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, SLGP_RAWPATH))) {
        return std::nullopt;
    }
    return std::wstring(target.data());
}

// Only the file name counts, so the shortcut of any copy qualifies: D:\Zip\tavelin.exe does,
// D:\Zip\other.exe does not. One that cannot be read is not Tavelin's, and both callers then leave
// it alone.
bool IsTavelinShortcut(const std::wstring& shortcut) {
    const std::optional<std::wstring> target = ShortcutTarget(shortcut);
    if (!target) return false;
    const std::size_t name = target->find_last_of(L"\\/");
    return SameName(target->substr(name == std::wstring::npos ? 0 : name + 1), L"tavelin.exe");
}

// The first failure is carried through to the end and skips the remaining steps. Nothing reaches
// the disk before Save, so a failure earlier leaves an existing shortcut as it was.
HRESULT MakeShortcut(const std::wstring& shortcut, const std::wstring& program,
                     const std::wstring& folder) {
    Held<IShellLinkW> link;
    Held<IPersistFile> file;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, link.Out());
    if (SUCCEEDED(result)) result = link->SetPath(program.c_str());
    if (SUCCEEDED(result)) result = link->SetWorkingDirectory(folder.c_str());
    if (SUCCEEDED(result)) result = link->SetIconLocation(program.c_str(), 0);
    if (SUCCEEDED(result)) result = link->SetDescription(VerbText().c_str());
    if (SUCCEEDED(result)) result = link->QueryInterface(IID_IPersistFile, file.Out());
    if (SUCCEEDED(result)) result = file->Save(shortcut.c_str(), TRUE);
    return result;
}

void AddSendToShortcut(const std::wstring& folder, const SayLine& say, bool& ok) {
    // Declared first so that COM outlasts the shortcut calls below, whose interfaces are released
    // before they return.
    const ComUse com;
    const std::optional<std::wstring> shortcut = SendToShortcut();
    if (!shortcut) return;
    // A Tavelin.lnk that starts some other program is not overwritten. One that starts a Tavelin,
    // even another copy, is written anew and starts this copy from then on.
    if (GetFileAttributesW(shortcut->c_str()) != INVALID_FILE_ATTRIBUTES &&
        !IsTavelinShortcut(*shortcut)) {
        say(Formatted(Tr("Left as it is, as it starts another program: %s"),
                      Utf8(*shortcut).c_str()));
        return;
    }
    const HRESULT result = MakeShortcut(*shortcut, folder + L"\\tavelin.exe", folder);
    if (FAILED(result)) {
        // HRESULT_CODE keeps the low 16 bits, which for a wrapped Windows error are its own code:
        // 0x80070005 gives 5, access denied.
        say(Formatted(Tr("Not written: %s (%s)"), Utf8(*shortcut).c_str(),
                      ErrorText(static_cast<LSTATUS>(HRESULT_CODE(result))).c_str()));
        ok = false;
        return;
    }
    say(Formatted(Tr("Written: %s"), Utf8(*shortcut).c_str()));
}

// The user's one SendTo shortcut may be another copy's (the zip's, an installed one): it goes
// only where it starts this copy, or a copy that is no longer there.
void RemoveSendToShortcut(const std::wstring& folder, const SayLine& say, bool& ok) {
    const ComUse com;
    const std::optional<std::wstring> shortcut = SendToShortcut();
    if (!shortcut || GetFileAttributesW(shortcut->c_str()) == INVALID_FILE_ATTRIBUTES) return;
    const std::optional<std::wstring> target = ShortcutTarget(*shortcut);
    // IsTavelinShortcut comes first: it is false where no target can be read, and *target is then
    // not looked at. A shortcut to another copy stays while that copy's file exists; with the file
    // gone it is a dead link and is deleted.
    if (!IsTavelinShortcut(*shortcut) ||
        (!SameName(*target, folder + L"\\tavelin.exe") &&
         GetFileAttributesW(target->c_str()) != INVALID_FILE_ATTRIBUTES)) {
        say(Formatted(Tr("Left as it is, as it starts another program: %s"),
                      Utf8(*shortcut).c_str()));
        return;
    }
    if (!DeleteFileW(shortcut->c_str())) {
        say(Formatted(Tr("Not removed: %s (%s)"), Utf8(*shortcut).c_str(),
                      ErrorText(static_cast<LSTATUS>(GetLastError())).c_str()));
        ok = false;
        return;
    }
    say(Formatted(Tr("Removed: %s"), Utf8(*shortcut).c_str()));
}

void TellExplorer() {
    // Explorer reads its menus' keys again.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace

// The translated text ends up in the registry and in the shortcut's description, so it stays in
// the language of the run that registered until the next --register.
std::wstring VerbText() { return Wide(Tr(N_("Make romanized copies with Tavelin"))); }

// UnregisterFromExplorer calls this with empty arguments and uses only the keys and value names,
// so these must not depend on folder or verb; only the data may. A value renamed or dropped here
// is no longer deleted by --unregister where an earlier run wrote it.
std::vector<ShellValue> ShellValues(const std::wstring& folder, const std::wstring& verb) {
    const std::wstring window = folder + L"\\tavelin.exe";
    // Both parts are quoted, as either path may hold spaces: for C:\My Apps the command is "C:\My
    // Apps\tavelin.exe" "%1", with %1 replaced by the item chosen.
    const std::wstring command = L"\"" + window + L"\" \"%1\"";
    std::vector<std::wstring> extensions;
    for (const std::string_view extension : TagFormatExtensions()) {
        extensions.push_back(Wide(extension));
    }
    std::vector<ShellValue> values;
    const auto add_verb = [&](const std::wstring& key, bool with_shift) {
        values.push_back({key, L"MUIVerb", verb});
        values.push_back({key, L"Icon", window + L",0"});
        // Explorer starts a command once for each selected item, and without this shows it
        // for no more than 15 of them; the window takes them all into one list.
        values.push_back({key, L"MultiSelectModel", L"Player"});
        // Explorer looks only for the presence of Extended, hence the empty data; the item then
        // appears only when Shift is held at the right click.
        if (with_shift) values.push_back({key, L"Extended", L""});
        values.push_back({key + L"\\command", L"", command});
    };
    // Verbs under SystemFileAssociations show for an extension whichever program is set to open
    // it, so the user's default players are not touched.
    for (const std::wstring& extension : extensions) {
        add_verb(kClasses + L"\\SystemFileAssociations\\" + extension + L"\\shell\\Tavelin", false);
    }
    add_verb(kClasses + L"\\Directory\\shell\\Tavelin", false);
    // The * key covers files of every type, so the item is kept behind Shift there.
    add_verb(kClasses + L"\\*\\shell\\Tavelin", true);
    // What Explorer's Open with knows of the program: its shown name, its command, and under
    // SupportedTypes the extensions as value names without data.
    const std::wstring application = kClasses + L"\\Applications\\tavelin.exe";
    values.push_back({application, L"FriendlyAppName", L"Tavelin"});
    values.push_back({application + L"\\shell\\open\\command", L"", command});
    for (const std::wstring& extension : extensions) {
        values.push_back({application + L"\\SupportedTypes", extension, L""});
    }
    // App Paths lets the Run box and ShellExecute find the programs by name alone, without PATH;
    // the Path value is put before PATH for a program started that way.
    for (const wchar_t* program : {L"tavelin.exe", L"tavelin-cli.exe"}) {
        const std::wstring key = kCurrentVersion + L"\\App Paths\\" + program;
        values.push_back({key, L"", folder + L"\\" + program});
        values.push_back({key, L"Path", folder});
    }
    return values;
}

bool RegisterWithExplorer(RegistrationScope scope, bool add_to_path, const SayLine& say) {
    const HKEY hive = HiveOf(scope);
    const std::wstring folder = ProgramFolderWide();
    bool ok = true;
    // Starts from the earlier record: at a second --register the keys exist already and would not
    // be noted again, so a fresh list would forget who made them.
    std::vector<std::wstring> created = ReadList(hive, kRecordKey, kCreatedKeys);
    std::vector<std::wstring> failed_keys;
    std::wstring said_key;
    for (const ShellValue& value : ShellValues(folder, VerbText())) {
        if (Holds(failed_keys, value.key)) continue;
        // Those named after Tavelin go in any case.
        for (const std::wstring& key : KeyAndParents(value.key)) {
            // Has to come before the write, which creates the missing parents.
            // Software\Classes\Directory\shell, say, is noted only where it was absent, so that
            // --unregister may remove it once it is empty.
            if (!NamedAfterTavelin(key) && !KeyExists(hive, key)) AddOnce(created, key);
        }
        const LSTATUS status = WriteValue(
            hive, value.key, value.name.empty() ? nullptr : value.name.c_str(), REG_SZ, value.data);
        if (status != ERROR_SUCCESS) {
            say(Formatted(Tr("Not written: %s (%s)"), Shown(scope, value.key).c_str(),
                          ErrorText(status).c_str()));
            // Every other key would say the same (--all-users without an administrator's rights).
            if (status == ERROR_ACCESS_DENIED) return false;
            // The remaining values of this key are skipped, so one key's failure is not said again
            // for each of them.
            failed_keys.push_back(value.key);
            ok = false;
        } else if (said_key.empty() || !value.key.starts_with(said_key + L"\\")) {
            // A key once, with those inside it.
            say(Formatted(Tr("Written: %s"), Shown(scope, value.key).c_str()));
            said_key = value.key;
        }
    }
    TellExplorer();
    AddSendToShortcut(folder, say, ok);

    // Read even when PATH is not asked for, as the list is written back below and entries of an
    // earlier run must stay recorded.
    std::vector<std::wstring> on_path = ReadList(hive, kRecordKey, kPathEntries);
    if (add_to_path && AddToPath(scope, folder, say, ok)) {
        AddOnce(on_path, folder);
        AnnounceEnvironment();
    }
    // The record itself is Tavelin's key, taken out by --unregister like the others.
    if (!created.empty() || !on_path.empty()) {
        // An empty list deletes its value, so either of the two may be missing from the record.
        LSTATUS status = WriteList(hive, kRecordKey, kCreatedKeys, created);
        if (status == ERROR_SUCCESS) status = WriteList(hive, kRecordKey, kPathEntries, on_path);
        if (status != ERROR_SUCCESS) {
            say(Formatted(Tr("Not written: %s (%s)"), Shown(scope, kRecordKey).c_str(),
                          ErrorText(status).c_str()));
            ok = false;
        }
    }
    return ok;
}

bool UnregisterFromExplorer(RegistrationScope scope, const SayLine& say) {
    const HKEY hive = HiveOf(scope);
    bool ok = true;
    const std::vector<ShellValue> values = ShellValues(L"", L"");
    const std::vector<std::wstring> created = ReadList(hive, kRecordKey, kCreatedKeys);
    std::vector<std::wstring> written;
    for (const ShellValue& value : values) {
        // Noted before the deletion and whatever comes of it: a key whose values were gone already
        // is still looked at for removal below.
        AddOnce(written, value.key);
        const LSTATUS status = RegDeleteKeyValueW(
            hive, value.key.c_str(), value.name.empty() ? nullptr : value.name.c_str());
        // A value that is not there is as good as deleted, so --unregister can be run again, or
        // without a --register before it.
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
            say(Formatted(Tr("Not removed: %s (%s)"), Shown(scope, value.key).c_str(),
                          ErrorText(status).c_str()));
            if (status == ERROR_ACCESS_DENIED) return false;
            ok = false;
        }
    }
    // The keys that now hold nothing, the deepest first: those named after Tavelin, and those
    // that --register made.
    std::vector<std::wstring> keys;
    for (const std::wstring& key : written) {
        for (const std::wstring& above : KeyAndParents(key)) {
            if (NamedAfterTavelin(above) || Holds(created, above)) AddOnce(keys, above);
        }
    }
    // Recorded keys that the present table does not lead to are looked at too.
    for (const std::wstring& key : created) AddOnce(keys, key);
    // A key inside another has the longer name, so sorting by length puts children before their
    // parents. The order is needed: a parent counts as empty only after its subkeys are gone.
    std::stable_sort(keys.begin(), keys.end(), [](const std::wstring& a, const std::wstring& b) {
        return a.size() > b.size();
    });
    std::vector<std::wstring> removed;
    for (const std::wstring& key : keys) {
        if (!KeyExists(hive, key)) continue;
        if (!KeyIsEmpty(hive, key)) {
            // Only keys that the table writes to are worth a word; a shared parent such as
            // ...\Directory\shell still in use is passed over in silence.
            if (Holds(written, key)) {
                say(Formatted(Tr("Kept, as it holds values of others: %s"),
                              Shown(scope, key).c_str()));
            }
            continue;
        }
        const LSTATUS status = RegDeleteKeyW(hive, key.c_str());
        if (status != ERROR_SUCCESS) {
            say(Formatted(Tr("Not removed: %s (%s)"), Shown(scope, key).c_str(),
                          ErrorText(status).c_str()));
            ok = false;
        } else {
            removed.push_back(key);
        }
    }
    // A key once, with those inside it, in the list's order.
    for (const std::wstring& key : written) {
        // Says only the topmost key of Tavelin's own: ...\shell\Tavelin has a parent without the
        // name and is said, ...\shell\Tavelin\command lies inside it and is not.
        if (Holds(removed, key) && !NamedAfterTavelin(key.substr(0, key.rfind(L'\\')))) {
            say(Formatted(Tr("Removed: %s"), Shown(scope, key).c_str()));
        }
    }
    TellExplorer();
    RemoveSendToShortcut(ProgramFolderWide(), say, ok);

    // Only folders that --register itself appended are recorded, so an entry the user made is not
    // taken out on the strength of its name.
    const std::vector<std::wstring> on_path = ReadList(hive, kRecordKey, kPathEntries);
    for (const std::wstring& folder : on_path) RemoveFromPath(scope, folder, say, ok);
    if (!on_path.empty()) AnnounceEnvironment();
    // After a failure the record stays, so that another --unregister still knows which keys and
    // PATH entries to take out.
    if (ok) {
        for (const wchar_t* name : {kCreatedKeys, kPathEntries}) {
            RegDeleteKeyValueW(hive, kRecordKey.c_str(), name);
        }
        // The record key goes only when nothing else is stored in it.
        if (KeyIsEmpty(hive, kRecordKey)) RegDeleteKeyW(hive, kRecordKey.c_str());
    }
    return ok;
}

}  // namespace tavelin
