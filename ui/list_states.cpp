/*
 * Turns what a preview found for one entry, and the last run's failures for it, into the row the
 * file list shows: name, state, mark and tip. FailuresOf picks the failures in the form ShownOf
 * takes, and ShownOf tests its cases in a fixed order, the first that holds giving the state.
 * Nothing is kept between calls.
 */
#include "ui/list_states.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "os/system_error.h"
#include "text/locale_text.h"
#include "text/paths.h"
#include "ui/wx_text.h"

namespace tavelin {
namespace {

// The number that picks a plural form: wxWidgets takes an unsigned int, a count of files
// beyond its range takes the form of many.
unsigned PluralNumber(std::size_t n) {
    // The limit comes before the cast, which alone would wrap: with a 32-bit unsigned, 4294967297
    // files would become 1 and take the singular.
    return static_cast<unsigned>(std::min<std::size_t>(n, std::numeric_limits<unsigned>::max()));
}

// Why no copy can be made, where a preview can tell; "" where one can.
wxString Unusable(const EntryPreview& target) {
    // The order picks the one reason shown: trouble with the source goes before trouble with the
    // name, and the general "unusable name" comes last.
    if (target.source_error == ENOENT) return _("source missing");
    if (target.source_error != 0) {
        return wxString::Format(_("unreadable: %s"),
                                Cp949TextToWx(SystemErrorText(target.source_error)));
    }
    if (target.name_error == ENAMETOOLONG) return _("name too long");
    if (!target.usable) return _("unusable name");
    return wxString();
}

// With 2 of 5 copies existing this gives "2 of 5 there"; with all 5, "5 files, already there";
// with all 5 and one outdated, "5 files, 1 to be made again".
wxString FolderState(const EntryPreview& target, std::size_t failed) {
    wxArrayString parts;
    if (target.existing > 0 && target.existing < target.files) {
        parts.Add(wxString::Format(_("%zu of %zu there"), target.existing, target.files));
    } else {
        parts.Add(wxString::Format(wxPLURAL("%zu file", "%zu files", PluralNumber(target.files)),
                                   target.files));
        // An empty folder has 0 of 0 copies, which would pass as complete without the test for
        // files.
        if (target.files > 0 && target.existing == target.files && target.updating == 0) {
            parts.Add(_("already there"));
        }
    }
    if (target.unusable > 0) {
        parts.Add(wxString::Format(
            wxPLURAL("%zu name unusable", "%zu names unusable", PluralNumber(target.unusable)),
            target.unusable));
    }
    if (target.updating > 0) {
        parts.Add(wxString::Format(
            wxPLURAL("%zu to be made again", "%zu to be made again", PluralNumber(target.updating)),
            target.updating));
    }
    if (failed > 0) {
        parts.Add(wxString::Format(wxPLURAL("%zu failed in the last run",
                                            "%zu failed in the last run", PluralNumber(failed)),
                                   failed));
    }
    wxString state;
    for (const wxString& part : parts) state += (state.empty() ? "" : ", ") + part;
    return state;
}

}  // namespace

std::vector<const Failure*> FailuresOf(const std::string& entry,
                                       const std::vector<Failure>& failures) {
    // Without its trailing separators, "/music/" is 6 characters long, so "/music/a.mp3" matches
    // by the separator at index 6, while "/musical/a.mp3" has an "a" there and is passed over.
    const std::string_view listed = WithoutTrailingSeparators(entry);
    std::vector<const Failure*> found;
    for (const Failure& failure : failures) {
        const std::string_view source = failure.source;
        if (source == listed || (source.size() > listed.size() && source.starts_with(listed) &&
                                 IsPathSeparator(source[listed.size()]))) {
            // The pointers lead into the caller's vector and hold only as long as it is neither
            // changed nor destroyed.
            found.push_back(&failure);
        }
    }
    return found;
}

CFileList::Shown ShownOf(const wxString& source, const EntryPreview& target,
                         const std::string& folder, const std::vector<const Failure*>& failed) {
    using Mark = CFileList::Mark;
    CFileList::Shown shown;
    shown.name = Cp949ToWx(target.target_name);
    shown.folder = folder;
    shown.opens = target.folder && !target.listed_again && target.source_error == 0;
    // A reason why no copy can be made outranks all other states, also for a folder.
    if (const wxString why = Unusable(target); !why.empty()) {
        shown.state = why;
        shown.mark = Mark::kFails;
    } else if (target.listed_again) {
        shown.state = _("listed above: copied once");
        shown.mark = Mark::kAlreadyThere;
    } else if (target.folder) {
        shown.name += kPathSeparator;
        shown.state = FolderState(target, failed.size());
        shown.mark = target.unusable > 0 || !failed.empty()  ? Mark::kFails
                     : target.exists && target.updating == 0 ? Mark::kAlreadyThere
                                                             : Mark::kNone;
    } else if (!failed.empty()) {
        shown.state = _("failed in the last run");
        shown.mark = Mark::kFails;
    } else if (target.updating > 0) {
        // A copy to be made again is work of the run's, as a new one is.
        shown.state = _("changed: to be made again");
    } else if (target.exists) {
        shown.state = _("already there");
        shown.mark = Mark::kAlreadyThere;
    } else {
        shown.state = _("new");
    }
    // A folder's copy is the folder its files go into.
    const wxString copy = target.folder
                              ? Cp949ToWx(folder)
                              : Cp949ToWx(folder) + kPathSeparator + Cp949ToWx(target.target_name);
    shown.tip = source + wxString::FromUTF8("\n\u2192 ") + copy + "\n" + shown.state;
    // One line for each failure follows the state, so a folder's tip names what its row only
    // counts.
    for (const Failure* failure : failed) {
        shown.tip += "\n" + Cp949TextToWx(FailureLine(*failure, UserLanguage()));
    }
    return shown;
}

}  // namespace tavelin
