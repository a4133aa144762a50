// An ID3v2 tag as devices that read ID3v2.3 and one-byte text alone take it (car head units,
// old players): version 2.3, its texts in ISO-8859-1 wherever they fit.
#pragma once

#include <string>
#include <vector>

#include "formats/id3/id3v2_frames.h"

namespace tavelin {

// The tag (2.3 or 2.4) rendered as 2.3 without unsynchronisation or an extended header; a
// 2.4 tag converted as taggers do it: TDRC as TYER, TDAT and TIME, TDOR as TORY, TIPL and
// TMCL as one IPLS, the frames 2.3 lacks left out. Every text, description too, in ISO-8859-1
// where all of a frame's fit, else in UTF-16 with byte-order marks; frames without text as
// they are. Where the frames fit in tag.keep_length, zeros pad the tag to it. lines get a line
// for a version changed, for frames left out, and for texts written anew in ISO-8859-1. Covers
// as CoverForDevice makes them for cover_side (0: as they are), with a line each.
std::string RenderDeviceId3v23(const RawTag& tag, std::vector<std::string>& lines,
                               int cover_side = 0);

// The 2.4 frames that a 2.3 tag has no place for, as taggers leave them out (chapters too).
bool Id3v24FrameWithout23(std::string_view id);
// A 2.4 frame whose text encoding 2.3 lacks, of a kind whose texts are not rewritten here
// (GEOB, SYLT, COMR, OWNE): left out too. content: after the frame's header.
bool Id3v24FrameIn23Lacks(std::string_view id, std::string_view content);

}  // namespace tavelin
