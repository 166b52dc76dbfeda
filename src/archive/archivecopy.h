#pragma once
// Copying or moving the checked pre-named files into the archive folders.

#include <QString>

namespace vmfm {

class ArchiveTab;

// The folders a command on the checked items needs, each tidied: the Velmorra folder and the
// archive folder of every kind with a checked item (the others stay empty). False, after the
// user was told which field is blank or holds no full path, when one of them is missing: the
// command then does nothing.
bool CommandFolders(ArchiveTab& tab, QString& velmorraFolder, QString (&archiveFolders)[2]);

// The command of the copy button: per kind, a target name (numbered, dated or asked for), the
// conflict question, the copy, the deletion of the original when moving, and a summary.
void CopyToArchive(ArchiveTab& tab);

}  // namespace vmfm
