#pragma once
// Importing nektoids into the nektoid-file list: the nektoids of the open pool or of a pool
// file become new entries, marked changed, under generated DNA file names in the
// Nektoid-archive folder; nothing is written until the entries are saved.

#include <QObject>
#include <string>

#include "model/records.h"

namespace vmfm {

class NektoidFiles;
struct AppState;

// The first part of every generated name: the open pool's file name up to and including its
// first "." (all of it when it has none); "" when no pool is open.
std::string ImportNameBase(const std::string& openPoolPath);

// base + one letter per segment colour (r, o, y, g, b, p; other colours add nothing) + the
// nektoid's number.
std::string ImportName(const std::string& base, const NektoidRecord& nektoid);

class NektoidImport : public QObject {
    Q_OBJECT

public:
    explicit NektoidImport(NektoidFiles& room);

    // Asks for the source (the open pool or a pool file) and imports it.
    void importNektoids();
    // Adds the nektoids of WorkPool whose genes are not in the list yet.
    void importNektoidsFromVmPool();

private:
    NektoidFiles& room_;
    AppState& state_;
};

}  // namespace vmfm
