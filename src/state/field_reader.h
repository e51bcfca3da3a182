// Reads a file as fields, the way a keyboard answer is read: blanks, tabs and
// LFs before a field are skipped; a quoted field runs to the next quote;
// otherwise a field runs to the next comma or line end, without trailing
// blanks.
#pragma once

#include <string>

namespace korqun {

class GameFile;

// False at the end of the file, with `field` unchanged.
bool ReadField(GameFile& file, std::string& field);

}  // namespace korqun
