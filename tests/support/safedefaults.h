#pragma once
// The questions whose Yes discards, deletes or overwrites something the user did not just ask
// to save, told by the start of their title and a part of their text, with the answer Enter
// must give: No, or Cancel where there is one. Every other question keeps Yes.

#include <QString>
#include <optional>

#include "platform/dialogs.h"

namespace vmfm::test {

struct SafeDefault {
    const char* title;
    const char* text;
    Answer safe;
};

inline constexpr SafeDefault kSafeDefaults[] = {
    // Closing with changed DNA files, saving them, and Save Selected Nektoids.
    {"Don't Save Any Changes", "Do you wish not to save any", Answer::No},
    // Deleting entries of changed DNA files from the list.
    {"Don't Save Any Changes", "Do you wish to discard the changes to all ", Answer::No},
    // Deleting changed DNA files with their entries.
    {"Warning!",
     "Are you sure that you want to delete the selected entries and their associated source files?",
     Answer::No},
    // Deleting DNA-file entries: either answer deletes something.
    {"Delete Entries Only", "Would you like only the entries to be deleted", Answer::Cancel},
    // Copying to the archive and moving DNA files onto a name that exists.
    {"Filename Conflict", " already exists.  Overwrite existing file?", Answer::Cancel},
    // Replacing a pre-named file from the archive without a backup.
    {"Overwite Existing File", "Overwrite this file?", Answer::No},
    // A Save dialog's choice of a file that exists, where the caller asks nothing itself.
    {"", " already exists.  Do you want to replace it?", Answer::No},
    // A series started from the beginning that meets an offspring pool of an earlier run.
    {"Save Split Pool - Part #", "Would you like to save over ", Answer::Cancel},
};

inline std::optional<Answer> SafeDefaultOf(const QString& text, const QString& title) {
    for (const SafeDefault& row : kSafeDefaults)
        if (title.startsWith(QString::fromUtf8(row.title)) && text.contains(QString::fromUtf8(row.text)))
            return row.safe;
    return std::nullopt;
}

}  // namespace vmfm::test
