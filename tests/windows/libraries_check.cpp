// The cross-built libraries, linked statically into one Windows program: a window with a
// property grid (wxWidgets), an ID3 tag rendered (id3lib), XML parsed (TinyXML) and a TagLib
// string. Prints what it saw and closes its window at once.
#include <id3/tag.h>
#include <taglib/tstring.h>
#include <tinyxml.h>
#include <wx/propgrid/propgrid.h>
#include <wx/wx.h>

#include <string>

class LibrariesCheck : public wxApp {
  public:
    bool OnInit() override {
        ID3_Tag tag;
        tag.AddFrame(new ID3_Frame(ID3FID_TITLE));  // 10 bytes of header, a frame of 11
        tag.SetPadding(false);
        TiXmlDocument options;
        options.Parse("<Options id3=\"1\"/>");
        const TagLib::String title("봄날", TagLib::String::UTF8);
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("한글 창"));
        auto* grid = new wxPropertyGrid(frame);
        grid->Append(new wxBoolProperty(wxString::FromUTF8("발음대로"), "pronunciation", true));
        frame->Show();
        wxPrintf("id3lib %u bytes, TinyXML %s, TagLib %u characters, grid %u rows\n",
                 static_cast<unsigned>(tag.Size()),
                 options.RootElement() != nullptr ? "parsed" : "failed",
                 static_cast<unsigned>(title.size()),
                 static_cast<unsigned>(grid->GetRoot()->GetChildCount()));
        CallAfter([frame] { frame->Close(); });
        return true;
    }
};

wxIMPLEMENT_APP(LibrariesCheck);
