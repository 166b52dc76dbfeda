#pragma once
// DNA files: the 1,000 gene bytes of one nektoid, no header, no trailer.

#include <cstddef>
#include <string>

#include "model/records.h"
#include "model/safefile.h"

namespace vmfm {

// A DNA file larger than this is not one: it is refused before anything is allocated for it.
constexpr std::size_t kDnaFileMaxBytes = 64 * 1024;

// The genes a DNA file's bytes hold: its first 1,000 bytes; genes past the end of a shorter
// file are 0, bytes past the first 1,000 are ignored.
GeneSequence DecodeDna(const unsigned char* data, std::size_t size);

// Reads a DNA file whole. On error `genes` is left as it was.
FileResult ReadDnaFile(const std::string& path, GeneSequence& genes);

// Writes exactly the 1,000 gene bytes; a failed write leaves the old file in place.
FileResult WriteDnaFile(const std::string& path, const GeneSequence& genes);

// The same for a file that must be new: anything at its name (a file, a link) is EEXIST and is
// left alone.
FileResult WriteNewDnaFile(const std::string& path, const GeneSequence& genes);

}  // namespace vmfm
