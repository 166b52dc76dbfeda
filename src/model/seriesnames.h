#pragma once
// The file names of a pool series and the order of its parents. A series is named after its
// start pool: the pool of suffix s (a string of digits; the empty suffix is the start pool)
// lies in the same folder, named base name & s & extension.

#include <string>

#include "model/paths.h"

namespace vmfm {

// A start pool's path in parts; the extension keeps its "." and is ".vlm" for a name
// without one.
struct SeriesPath {
    std::string folder;
    std::string base;
    std::string extension;
};
SeriesPath SplitSeriesPath(const std::string& poolPath, PathStyle style = HostPathStyle());

// The path of the series file with that suffix.
std::string SuffixedPoolPath(const std::string& poolPath, const std::string& suffix,
                             PathStyle style = HostPathStyle());

// The suffix of the parent after `parent`: a branching series takes every digit string in
// order of length and then of digits ("", 0 .. 9, 00 .. 99, 000 ...), a plain one counts up
// (the number the leading digits stand for, plus one).
std::string NextParent(const std::string& parent, bool branching);

// The path of offspring kind n (0: parent & "0", or the next number in a plain series; 1:
// the parent with its last digit raised, branching only); "" where the kind does not exist.
std::string OffspringPath(const std::string& series, const std::string& parent, int n, bool branching,
                          PathStyle style = HostPathStyle());

// True when offspring kind n can still be written: the kind exists and no file has its
// path. Any error while testing counts as not free.
bool OffspringFileFree(const std::string& series, const std::string& parent, int n, bool branching);

}  // namespace vmfm
