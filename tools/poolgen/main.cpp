// Writes the built-in default pool to the file named on the command line.

#include <cstdio>
#include <fstream>

#include "defaultpoolgen.h"
#include "model/poolfile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: poolgen <output file>\n");
        return 2;
    }
    const std::string image = vmfm::EncodePool(vmfm::BuildDefaultPool());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "poolgen: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[1], image.size());
    return 0;
}
