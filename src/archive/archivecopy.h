#pragma once
// Copying or moving the checked pre-named files into the archive folders.

namespace vmfm {

class ArchiveTab;

// The command of the copy button: per kind, a target name (numbered, dated or asked for), the
// conflict question, the copy, the deletion of the original when moving, and a summary.
void CopyToArchive(ArchiveTab& tab);

}  // namespace vmfm
