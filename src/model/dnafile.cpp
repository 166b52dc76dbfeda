/*
 * Moves a nektoid's genes between memory and disk as raw bytes: reads pass a size-bounded load,
 * then DecodeDna; both writers hand over the array unchanged.
 */
#include "model/dnafile.h"

#include <algorithm>
#include <vector>

namespace vmfm {

GeneSequence DecodeDna(const unsigned char* data, std::size_t size) {
    GeneSequence genes{};
    // An empty vector's data() may be null, hence the test; 600 bytes fill genes 0 to 599 and
    // leave the rest zero.
    if (data) std::copy_n(data, std::min(size, genes.size()), genes.begin());
    return genes;
}

FileResult ReadDnaFile(const std::string& path, GeneSequence& genes) {
    std::vector<unsigned char> bytes;
    FileResult result = ReadFileBounded(path, kDnaFileMaxBytes, bytes);
    if (result.ok()) genes = DecodeDna(bytes.data(), bytes.size());
    return result;
}

FileResult WriteDnaFile(const std::string& path, const GeneSequence& genes) {
    return WriteFileReplacing(path, genes.data(), genes.size());
}

FileResult WriteNewDnaFile(const std::string& path, const GeneSequence& genes) {
    WriteOptions options;
    options.keepExisting = true;
    // The lambda holds genes by reference, so it must not outlive this call.
    return WriteFileStreaming(
        path,
        [&genes](FileSink& sink) {
            sink.write(genes.data(), genes.size());
            return FileResult{};
        },
        options);
}

}  // namespace vmfm
