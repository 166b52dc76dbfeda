#pragma once
// Reading and writing pool files. Every read and write goes through WorkPool.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "model/appstate.h"
#include "model/modelhost.h"

namespace vmfm {

// The largest pool file read: about 33,000 nektoids, sixteen times the largest pool the program
// makes, so that no real pool is refused while a huge or sparse file never fills the memory.
constexpr std::size_t kMaxPoolFileBytes = std::size_t{128} << 20;

// Reads fileName into WorkPool; with globalPool copies it into GlobalPool and, unless
// busyFlag is set, sets poolLoaded. True when the whole file was read; false when nothing
// was read (no name, no such file) or the reader reported an error. The file (at most
// kMaxPoolFileBytes) is read straight into the records, and WorkPool takes them only once the
// whole file is read: a read error leaves WorkPool as it was. A file that is whole but too
// short for its counts, or of another version, leaves in WorkPool what came before that.
bool ReadPoolFile(AppState& state, ModelHost& host, const std::string& fileName, bool globalPool);

// The reader passes over a name with no regular file behind it in silence; where the user chose
// the name, this says so through host: "Not a regular file: <name>" for a pipe, a folder or a
// link to one, "File not found: <name>" where nothing is (a link that leads nowhere too). True
// when it said something; a regular file says nothing.
bool ReportNoRegularFile(ModelHost& host, const std::string& fileName);

// How a file of another version is reported: by the message alone, where the user chose the
// file, or with the file's name after it, where a command reads a folder full of files.
enum class VersionMessage { Plain, NamingFile };

// The same, calling afterChunk with the bytes read so far after every read from the file: a
// place for a test to change the file, or fail, in the middle of a read. A file of another
// version is reported as versionMessage says.
bool ReadPoolFile(AppState& state, ModelHost& host, const std::string& fileName, bool globalPool,
                  const std::function<void(std::size_t)>& afterChunk,
                  VersionMessage versionMessage = VersionMessage::Plain);

// With globalPool first copies GlobalPool into WorkPool; then writes WorkPool to fileName.
// The target is replaced only once the new file is complete.
bool WritePoolFile(AppState& state, ModelHost& host, const std::string& fileName, bool globalPool);

// Fills DefaultPool from the built-in pool's bytes; only a version-4 pool is taken.
void LoadDefaultPool(AppState& state, ModelHost& host, const std::uint8_t* data, std::size_t size);

// Outcome of decoding pool bytes.
enum class PoolDecode { Ok, BadVersion, Truncated };

// Decodes a pool file image into pool, member by member, arrays only for positive counts.
// minVersion/maxVersion bound the accepted header versions; on BadVersion only the header
// has been stored, on Truncated whatever came before the missing bytes (a count is stored
// only together with its array, so every count still matches its array).
PoolDecode DecodePool(const std::uint8_t* data, std::size_t size, PoolRecord& pool, int minVersion,
                      int maxVersion);

// The pool's file image, exactly as WritePoolFile lays it out.
std::string EncodePool(const PoolRecord& pool);

}  // namespace vmfm
