// DNA-file reader: every input of up to the bound reads as its first 1,000 bytes with zeros
// after them; a larger input is refused and leaves the genes as they were. (Writing back goes
// through the one write rule, whose flushes to disk would slow every run; its tests cover it.)
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/dnafile.h"

namespace {

// One folder for the whole run, removed at exit.
const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/vmfm-dna-fuzz-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        std::string made = name;
        static std::string removed;
        removed = made;
        std::atexit([] {
            ::unlink((removed + "/in.dna").c_str());
            ::rmdir(removed.c_str());
        });
        return made;
    }();
    return folder;
}

void WriteRaw(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = Folder() + "/in.dna";
    WriteRaw(in, data, size);

    vmfm::GeneSequence genes;
    genes.fill(0xA5);
    const vmfm::GeneSequence before = genes;
    const vmfm::FileResult read = vmfm::ReadDnaFile(in, genes);
    if (size > vmfm::kDnaFileMaxBytes) {
        if (read.ok() || genes != before) std::abort();
        return 0;
    }
    if (!read.ok()) std::abort();
    for (std::size_t i = 0; i < genes.size(); ++i)
        if (genes[i] != (i < size ? data[i] : 0)) std::abort();
    if (vmfm::DecodeDna(data, size) != genes) std::abort();
    return 0;
}
