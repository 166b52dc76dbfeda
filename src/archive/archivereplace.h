#pragma once
// Replacing the checked pre-named files with files chosen from the archive, and the name the
// Open dialog suggests for each next file.

#include <QString>

namespace vmfm {

class ArchiveTab;

// Suggests the archive file for the next pre-named file from the one picked for the previous
// item: Pool_1.3.VLM leads to Pool_2.3.VLM, Nektoid_2.DNA to Nektoid_3.DNA. It remembers the
// last stem and the last final character for the whole run.
class ArchiveSourceSuggester {
public:
    // `previous` is a file name without its folder; `extension` the kind's, ".DNA" or ".VLM".
    // "" when `previous` is empty.
    QString suggest(const QString& previous, const QString& extension);

private:
    QString lastStem_;
    QString lastFinal_;
};

// The command of the replace button: per kind, the Open dialog, the not-found question, the
// backup or the overwrite question, the replacing copy and a summary.
void ReplaceFromArchive(ArchiveTab& tab, ArchiveSourceSuggester& suggester);

}  // namespace vmfm
