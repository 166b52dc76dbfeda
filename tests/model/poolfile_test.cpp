#include "model/poolfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "model/safefile.h"
#include "support/poolbuilder.h"
#include "support/recordinghost.h"

namespace vmfm {
namespace {

namespace fs = std::filesystem;
using test::MakePool;
using test::ReadBytes;
using test::WriteBytes;

const std::string kDefaultPoolFile = std::string(VMFM_RESOURCES_DIR) + "/default_pool.vlm";

std::string Image(const PoolRecord& pool) {
    return EncodePool(pool);
}

// The bytes of a whole record, for comparing arrays element by element.
template <class T>
std::string Raw(const std::vector<T>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

// Appends a little-endian 32-bit value.
void PutInt(std::string& out, std::int32_t v) {
    out.append(reinterpret_cast<const char*>(&v), 4);
}

class PoolFileTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(host.waitDepth, 0) << "hourglass left on"; }

    // Puts a recognisable earlier pool into GlobalPool and WorkPool.
    void fillEarlier() {
        state.GlobalPool = MakePool(3, 2, false, 900);
        state.WorkPool = MakePool(4, 5, false, 700);
    }

    test::TempFolder dir;
    AppState state;
    test::RecordingHost host;
};

TEST_F(PoolFileTest, EmptyPoolIs32300BytesAndReadingItKeepsTheArrays) {
    state.WorkPool = MakePool(0, 0);
    const std::string path = dir.file("empty.vlm");
    ASSERT_TRUE(WritePoolFile(state, host, path, false));
    EXPECT_EQ(fs::file_size(path), 32300u);

    fillEarlier();
    const PoolRecord before = state.WorkPool;
    EXPECT_TRUE(ReadPoolFile(state, host, path, false));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(state.WorkPool.nekCount, 0);
    EXPECT_EQ(state.WorkPool.foodCount, 0);
    EXPECT_EQ(Raw(state.WorkPool.neks), Raw(before.neks));
    EXPECT_EQ(Raw(state.WorkPool.food), Raw(before.food));
}

// Every byte survives a read and a write, carried bytes included.
TEST_F(PoolFileTest, ReadThenWriteReproducesEveryByte) {
    const std::string filled = dir.file("filled.vlm");
    WriteBytes(filled, Image(MakePool(5, 7, true)));
    for (const std::string& source : {kDefaultPoolFile, filled}) {
        SCOPED_TRACE(source);
        const std::string original = ReadBytes(source);
        ASSERT_GT(original.size(), 32300u);
        ASSERT_TRUE(ReadPoolFile(state, host, source, true));
        const std::string copy = dir.file("copy.vlm");
        ASSERT_TRUE(WritePoolFile(state, host, copy, true));
        EXPECT_EQ(ReadBytes(copy), original);
        EXPECT_EQ(Image(state.GlobalPool), original);
    }
    EXPECT_EQ(fs::file_size(kDefaultPoolFile), 229204u);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PoolFileTest, OnlyVersionsFourAndFiveAreRead) {
    struct Case {
        int version;
        bool accepted;
    };
    for (const Case c : {Case{4, true}, Case{5, true}, Case{3, false}, Case{6, false}, Case{0, false}}) {
        SCOPED_TRACE(c.version);
        fillEarlier();
        state.poolLoaded = false;
        host.messages.clear();
        PoolRecord pool = MakePool(2, 1);
        pool.header.version = c.version;
        const std::string path = dir.file("v.vlm");
        WriteBytes(path, Image(pool));
        const std::string globalBefore = Image(state.GlobalPool);

        EXPECT_EQ(ReadPoolFile(state, host, path, true), c.accepted);
        EXPECT_EQ(state.WorkPool.header.version, c.version);
        if (c.accepted) {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_TRUE(state.poolLoaded);
            EXPECT_EQ(Image(state.GlobalPool), Image(pool));
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, "Not a Velmorra 4 or 5 data file");
            EXPECT_EQ(host.messages[0].title, "Velmorra File Manager");
            EXPECT_FALSE(state.poolLoaded);
            EXPECT_EQ(Image(state.GlobalPool), globalBefore);
            EXPECT_EQ(state.WorkPool.nekCount, 4);  // only the header was taken
        }
    }
}

TEST_F(PoolFileTest, NegativeNektoidCountIsStoredAndFoodFollowsIt) {
    const PoolRecord source = MakePool(0, 2, true);
    std::string bytes(reinterpret_cast<const char*>(&source.header), 12);
    PutInt(bytes, -3);
    PutInt(bytes, 2);
    bytes.append(reinterpret_cast<const char*>(source.food.data()), 2 * sizeof(FoodBit));
    bytes.append(reinterpret_cast<const char*>(&source.trailer), sizeof source.trailer);
    const std::string path = dir.file("negative.vlm");
    WriteBytes(path, bytes);

    fillEarlier();
    const std::string neksBefore = Raw(state.WorkPool.neks);
    ASSERT_TRUE(ReadPoolFile(state, host, path, false));
    EXPECT_EQ(state.WorkPool.nekCount, -3);
    EXPECT_EQ(Raw(state.WorkPool.neks), neksBefore);
    EXPECT_EQ(state.WorkPool.foodCount, 2);
    EXPECT_EQ(Raw(state.WorkPool.food), Raw(source.food));

    // Written back, the count stays and no records follow it.
    const std::string copy = dir.file("copy.vlm");
    ASSERT_TRUE(WritePoolFile(state, host, copy, false));
    EXPECT_EQ(ReadBytes(copy), bytes);
}

TEST_F(PoolFileTest, BusyReadFillsGlobalPoolButNotPoolLoaded) {
    const std::string path = dir.file("p.vlm");
    WriteBytes(path, Image(MakePool(3, 1)));
    state.busyFlag = true;
    ASSERT_TRUE(ReadPoolFile(state, host, path, true));
    EXPECT_FALSE(state.poolLoaded);
    EXPECT_EQ(state.GlobalPool.nekCount, 3);
    EXPECT_TRUE(state.busyFlag);
}

TEST_F(PoolFileTest, NoNameOrNoFileChangesNothingSilently) {
    fillEarlier();
    const std::string work = Image(state.WorkPool);
    EXPECT_FALSE(ReadPoolFile(state, host, "", true));
    EXPECT_FALSE(ReadPoolFile(state, host, dir.file("missing.vlm"), true));
    EXPECT_FALSE(ReadPoolFile(state, host, dir.path().string(), true));  // a folder is no file
    EXPECT_EQ(Image(state.WorkPool), work);
    EXPECT_FALSE(state.poolLoaded);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.waitsShown, 0);
}

TEST_F(PoolFileTest, WritingWithoutNameStillCopiesTheOpenPool) {
    fillEarlier();
    EXPECT_FALSE(WritePoolFile(state, host, "", true));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Image(state.WorkPool), Image(state.GlobalPool));
    EXPECT_EQ(state.WorkPool.nekCount, 3);
}

TEST_F(PoolFileTest, OneMissingFolderIsCreatedTwoAreAnError) {
    state.WorkPool = MakePool(1, 1);
    const std::string one = dir.file("new") + "/pool.vlm";
    EXPECT_TRUE(WritePoolFile(state, host, one, false));
    EXPECT_EQ(ReadBytes(one), Image(state.WorkPool));
    EXPECT_TRUE(host.messages.empty());

    const std::string two = dir.file("a") + "/b/pool.vlm";
    EXPECT_FALSE(WritePoolFile(state, host, two, false));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text.rfind("Error saving " + two + ", error: ", 0), 0u)
        << host.messages[0].text;
    EXPECT_GT(host.messages[0].text.size(), ("Error saving " + two + ", error: ").size());
    EXPECT_EQ(host.messages[0].title, "Velmorra File Manager - Save Pool File");
    EXPECT_FALSE(fs::exists(dir.file("a")));
}

// Files whose counts announce more than they hold are refused as read errors; nothing is
// allocated for a count the file cannot hold, and every count still matches its array.
TEST_F(PoolFileTest, ShortFilesAndAbsurdCountsAreRefused) {
    const std::string full = Image(MakePool(3, 4));
    std::string absurdNeks = full;
    const std::int32_t huge = 2000000000;
    std::memcpy(absurdNeks.data() + 12, &huge, 4);
    absurdNeks.resize(40000);
    std::string absurdFood = full;
    std::memcpy(absurdFood.data() + 16 + 3 * 4016, &huge, 4);
    struct Case {
        const char* name;
        std::string bytes;
        int nekCountAfter;  // what WorkPool holds afterwards
        int foodCountAfter;
    };
    const Case cases[] = {
        {"shorter than a header", full.substr(0, 7), 4, 5},
        {"cut in the nektoids", full.substr(0, 16 + 4016 + 100), 4, 5},
        {"cut in the trailer", full.substr(0, full.size() - 1), 3, 4},
        {"2,000,000,000 nektoids in 40 KB", absurdNeks, 4, 5},
        {"2,000,000,000 food bits", absurdFood, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillEarlier();
        state.poolLoaded = false;
        host.messages.clear();
        const std::size_t capacity = state.WorkPool.neks.capacity();
        const std::string globalBefore = Image(state.GlobalPool);
        const std::string path = dir.file("short.vlm");
        WriteBytes(path, c.bytes);

        EXPECT_FALSE(ReadPoolFile(state, host, path, true));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text.rfind("Error opening " + path + ", error: ", 0), 0u)
            << host.messages[0].text;
        EXPECT_EQ(host.messages[0].title, "Velmorra File Manager - Load Pool File");
        EXPECT_EQ(Image(state.GlobalPool), globalBefore);
        EXPECT_FALSE(state.poolLoaded);
        EXPECT_EQ(state.WorkPool.nekCount, c.nekCountAfter);
        EXPECT_EQ(state.WorkPool.foodCount, c.foodCountAfter);
        EXPECT_EQ(state.WorkPool.neks.size(), state.WorkPool.nekUsed());
        EXPECT_EQ(state.WorkPool.food.size(), state.WorkPool.foodUsed());
        if (c.nekCountAfter == 4) {
            EXPECT_EQ(state.WorkPool.neks.capacity(), capacity);
        }
    }
}

// A save that fails keeps the earlier file and leaves no temporary file behind.
TEST_F(PoolFileTest, FailedWriteKeepsTheEarlierFile) {
    state.WorkPool = MakePool(2, 2);
    const std::string path = dir.file("pool.vlm");
    const std::string earlier = "earlier content";
    WriteBytes(path, earlier);

    // A read-only file is refused, for the superuser too, and keeps its content and mode.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(WritePoolFile(state, host, path, false));
    EXPECT_EQ(ReadBytes(path), earlier);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0444));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    // The target is a folder: the finished file cannot replace it.
    const std::string folder = dir.file("folder.vlm");
    fs::create_directory(folder);
    WriteBytes(folder + "/inside.txt", earlier);
    EXPECT_FALSE(WritePoolFile(state, host, folder, false));
    EXPECT_EQ(ReadBytes(folder + "/inside.txt"), earlier);

    // A relative name is never written, not even into the working folder.
    EXPECT_FALSE(WritePoolFile(state, host, "relative.vlm", false));
    EXPECT_FALSE(fs::exists("relative.vlm"));

    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[0].text, "Error saving " + path + ", error: " + std::strerror(EACCES));
    EXPECT_EQ(host.messages[1].text.rfind("Error saving " + folder + ", error: ", 0), 0u);
    EXPECT_EQ(host.messages[1].title, "Velmorra File Manager - Save Pool File");
    EXPECT_EQ(host.messages[2].text.rfind("Error saving relative.vlm, error: ", 0), 0u);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();

    // A good save replaces the earlier file whole and keeps its mode.
    EXPECT_TRUE(WritePoolFile(state, host, path, false));
    EXPECT_EQ(ReadBytes(path), Image(state.WorkPool));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
}

// The temporary file of a save is named apart from the target: the longest legal name saves,
// and a file of the user's that a fixed temporary name would have hit stays.
TEST_F(PoolFileTest, AnyLegalNameSavesAndNoOtherFileIsTouched) {
    state.WorkPool = MakePool(1, 1);
    const std::string longest = dir.file(std::string(251, 'p') + ".vlm");
    EXPECT_TRUE(WritePoolFile(state, host, longest, false));
    EXPECT_EQ(ReadBytes(longest), Image(state.WorkPool));

    const std::string path = dir.file("pool.vlm");
    WriteBytes(path + ".vmfm-tmp", "the user's own file");
    EXPECT_TRUE(WritePoolFile(state, host, path, false));
    EXPECT_EQ(ReadBytes(path + ".vmfm-tmp"), "the user's own file");
    EXPECT_TRUE(host.messages.empty());
}

// Two saves of one file at once each finish whole: the file ends up as one of the two pools,
// never a mix of both, and no temporary file is left.
TEST_F(PoolFileTest, SavesAtOnceNeverMixTheirBytes) {
    const std::string path = dir.file("pool.vlm");
    const PoolRecord first = MakePool(150, 10, false, 1);
    const PoolRecord second = MakePool(150, 10, false, 2);
    const std::string a = Image(first), b = Image(second);
    for (int round = 0; round < 10; ++round) {
        auto save = [&](const PoolRecord& pool) {
            AppState own;
            own.WorkPool = pool;
            test::RecordingHost quiet;
            EXPECT_TRUE(WritePoolFile(own, quiet, path, false));
        };
        std::thread one(save, std::cref(first));
        std::thread two(save, std::cref(second));
        one.join();
        two.join();
        const std::string now = ReadBytes(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round;
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

// Counts that sparse files seem to hold: the size check alone lets them through, but the pool
// is never allocated for them and the open pool stays.
TEST_F(PoolFileTest, HugeSparseFilesAreReadErrors) {
    struct Case {
        const char* name;
        std::int32_t nekCount;
        std::uintmax_t apparentSize;
    };
    const Case cases[] = {
        {"2,147,483,647 nektoids in 8 TB", 2147483647, std::uintmax_t{8} << 40},
        {"1,000,000 nektoids in 4 GB", 1000000, std::uintmax_t{4} << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillEarlier();
        host.messages.clear();
        const std::string globalBefore = Image(state.GlobalPool);
        const std::string workBefore = Image(state.WorkPool);
        std::string head = Image(MakePool(0, 0)).substr(0, 12);
        PutInt(head, c.nekCount);
        const std::string path = dir.file("sparse.vlm");
        WriteBytes(path, head);
        fs::resize_file(path, c.apparentSize);

        EXPECT_FALSE(ReadPoolFile(state, host, path, true));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Error opening " + path + ", error: " + std::strerror(EFBIG));
        EXPECT_EQ(host.messages[0].title, "Velmorra File Manager - Load Pool File");
        EXPECT_EQ(Image(state.GlobalPool), globalBefore);
        EXPECT_EQ(Image(state.WorkPool), workBefore);
        fs::remove(path);
    }
}

// Everything a pool holds, arrays beyond their counts and their sizes included.
std::string Whole(const PoolRecord& pool) {
    std::string out(reinterpret_cast<const char*>(&pool.header), sizeof pool.header);
    PutInt(out, pool.nekCount);
    PutInt(out, static_cast<std::int32_t>(pool.neks.size()));
    out += Raw(pool.neks);
    PutInt(out, pool.foodCount);
    PutInt(out, static_cast<std::int32_t>(pool.food.size()));
    out += Raw(pool.food);
    out.append(reinterpret_cast<const char*>(&pool.trailer), sizeof pool.trailer);
    return out;
}

// Files read one after another into one state, larger and smaller, whole, cut at every part
// and carrying bytes after the trailer: each leaves WorkPool exactly as decoding the file's
// bytes into it would, and GlobalPool a whole copy of it. The arrays the reads reuse never
// carry an earlier pool's records into a later one.
TEST_F(PoolFileTest, ReadingAFileLeavesWhatDecodingItsBytesLeaves) {
    const std::string five = Image(MakePool(5, 7, true, 11));
    const std::string two = Image(MakePool(2, 1, true, 22));
    const std::string nine = Image(MakePool(9, 3, true, 33));
    const PoolRecord withFood = MakePool(0, 2, true, 44);
    std::string negative(reinterpret_cast<const char*>(&withFood.header), 12);
    PutInt(negative, -3);
    PutInt(negative, 2);
    negative.append(reinterpret_cast<const char*>(withFood.food.data()), 2 * sizeof(FoodBit));
    negative.append(reinterpret_cast<const char*>(&withFood.trailer), sizeof withFood.trailer);
    std::string version6 = two;
    const std::int32_t six = 6;
    std::memcpy(version6.data(), &six, 4);

    std::vector<std::pair<std::string, std::string>> files = {
        {"five", five},
        {"two after five", two},
        {"empty", Image(MakePool(0, 0))},
        {"negative nektoid count", negative},
        {"nine", nine},
        {"five with bytes after the trailer", five + "carried on"},
        {"version 6", version6},
        {"two again", two},
    };
    const std::size_t nekBytes = 5 * sizeof(NektoidRecord), foodBytes = 7 * sizeof(FoodBit);
    for (const std::size_t cut :
         {std::size_t{0}, std::size_t{7}, std::size_t{12}, std::size_t{14}, std::size_t{16},
          16 + nekBytes - 1, 16 + nekBytes, 18 + nekBytes, 20 + nekBytes, 20 + nekBytes + foodBytes - 3,
          20 + nekBytes + foodBytes, five.size() - 100, five.size() - 1}) {
        files.emplace_back("five cut at " + std::to_string(cut), five.substr(0, cut));
        files.emplace_back("nine", nine);  // then a whole larger pool over what the cut left
    }

    const std::string path = dir.file("pool.vlm");
    fillEarlier();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        host.messages.clear();
        state.poolLoaded = false;
        PoolRecord expected = state.WorkPool;
        const PoolDecode decoded =
            DecodePool(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), expected, 4, 5);
        const std::string globalBefore = Whole(state.GlobalPool);
        WriteBytes(path, bytes);

        EXPECT_EQ(ReadPoolFile(state, host, path, true), decoded == PoolDecode::Ok);
        EXPECT_EQ(Whole(state.WorkPool), Whole(expected));
        if (decoded == PoolDecode::Ok) {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(Whole(state.GlobalPool), Whole(state.WorkPool));
            EXPECT_TRUE(state.poolLoaded);
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, decoded == PoolDecode::BadVersion
                                                 ? "Not a Velmorra 4 or 5 data file"
                                                 : "Error opening " + path +
                                                       ", error: the file is shorter than its header and "
                                                       "counts require");
            EXPECT_EQ(Whole(state.GlobalPool), globalBefore);
            EXPECT_FALSE(state.poolLoaded);
        }
    }
}

// Reading pool after pool reuses the arrays of the pool before: the third read of a pool is
// back in the records the first one filled, so a folder of pools costs no allocations.
TEST_F(PoolFileTest, ReadingPoolAfterPoolReusesTheArrays) {
    const std::string path = dir.file("pool.vlm");
    const std::string image = Image(MakePool(6, 4, true));
    WriteBytes(path, image);
    std::vector<const NektoidRecord*> neks;
    std::vector<const FoodBit*> food;
    for (int read = 0; read < 3; ++read) {
        ASSERT_TRUE(ReadPoolFile(state, host, path, false));
        EXPECT_EQ(Image(state.WorkPool), image);
        neks.push_back(state.WorkPool.neks.data());
        food.push_back(state.WorkPool.food.data());
    }
    EXPECT_NE(neks[1], neks[0]);
    EXPECT_EQ(neks[2], neks[0]);
    EXPECT_EQ(food[2], food[0]);
    EXPECT_TRUE(host.messages.empty());
}

// A read that fails after part of the file has gone into the records (the file changes in
// the middle, or memory runs out) is the read error, and WorkPool and GlobalPool are as they
// were; the next read is whole and carries nothing of the failed one. The bytes come in
// bounded chunks, and the arrays grow only with what was read.
TEST_F(PoolFileTest, AReadThatFailsPartWayLeavesThePoolsAsTheyWere) {
    const std::string path = dir.file("pool.vlm");
    const std::string image = Image(MakePool(600, 300, true, 5));  // about 2.4 MB: several chunks
    const std::string small = Image(MakePool(3, 2, true, 6));
    ASSERT_GT(image.size(), 2 * kReadChunkBytes);

    const struct timespec old[2] = {{946684800, 0}, {946684800, 0}};
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string error;
        bool stops;  // no more bytes come after the change
    };
    const std::string changed = "the file changed while it was read";
    const Case cases[] = {
        {"truncated", [&] { fs::resize_file(path, 40000); }, changed, true},
        {"truncated and regrown",
         [&] {
             fs::resize_file(path, 0);
             fs::resize_file(path, image.size());
         },
         changed, false},
        {"grown", [&] { fs::resize_file(path, image.size() + 4016); }, changed, false},
        {"overwritten in place",
         [&] {
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "zzzz", 4, 100), 4);
             ::close(fd);
         },
         changed, false},
        {"out of memory", [] { throw std::bad_alloc(); }, std::strerror(ENOMEM), true},
    };
    for (const bool late : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (late ? " after the last chunk" : " after the first chunk"));
            AppState fresh;  // no arrays to reuse yet
            fresh.GlobalPool = MakePool(3, 2, false, 900);
            fresh.WorkPool = MakePool(4, 5, false, 700);
            const std::string workBefore = Whole(fresh.WorkPool), globalBefore = Whole(fresh.GlobalPool);
            host.messages.clear();
            WriteBytes(path, image);
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);

            // Early: after the header, the count and the first chunk of nektoids.
            std::vector<std::size_t> seen;
            bool fired = false;
            const bool read = ReadPoolFile(fresh, host, path, true, [&](std::size_t bytes) {
                seen.push_back(bytes);
                if (fired || (late ? bytes != image.size() : bytes <= 16)) return;
                fired = true;
                c.change();
            });
            EXPECT_TRUE(fired);
            EXPECT_FALSE(read);
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, "Error opening " + path + ", error: " + c.error);
            EXPECT_EQ(host.messages[0].title, "Velmorra File Manager - Load Pool File");
            EXPECT_EQ(Whole(fresh.WorkPool), workBefore);
            EXPECT_EQ(Whole(fresh.GlobalPool), globalBefore);
            EXPECT_FALSE(fresh.poolLoaded);
            ASSERT_FALSE(seen.empty());
            for (std::size_t k = 0; k < seen.size(); ++k)
                EXPECT_LE(seen[k] - (k ? seen[k - 1] : 0), kReadChunkBytes) << k;
            // Stopped after the first chunk, the records grew at most to twice what was read.
            if (!late && c.stops) {
                EXPECT_LE(fresh.poolReadSpare.neks.capacity() * sizeof(NektoidRecord), 2 * seen.back());
                EXPECT_LT(fresh.poolReadSpare.neks.capacity(), 600u);
            }

            host.messages.clear();
            WriteBytes(path, small);
            EXPECT_TRUE(ReadPoolFile(fresh, host, path, true));
            EXPECT_EQ(Image(fresh.WorkPool), small);
            EXPECT_EQ(fresh.WorkPool.neks.size(), 3u);
            EXPECT_EQ(fresh.WorkPool.food.size(), 2u);
            EXPECT_EQ(Whole(fresh.GlobalPool), Whole(fresh.WorkPool));
            EXPECT_TRUE(host.messages.empty());
        }
    }
}

TEST_F(PoolFileTest, DefaultPoolMustBeVersionFour) {
    const std::string bytes = ReadBytes(kDefaultPoolFile);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    LoadDefaultPool(state, host, data, bytes.size());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Image(state.DefaultPool), bytes);

    for (const int version : {5, 3}) {
        SCOPED_TRACE(version);
        AppState fresh;
        host.messages.clear();
        std::string other = bytes;
        std::memcpy(other.data(), &version, 4);
        LoadDefaultPool(fresh, host, reinterpret_cast<const std::uint8_t*>(other.data()), other.size());
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Error loading default pool. Not a Velmorra 4 data file");
        EXPECT_EQ(host.messages[0].title, "Velmorra File Manager");
        EXPECT_EQ(fresh.DefaultPool.header.version, version);
        EXPECT_EQ(fresh.DefaultPool.nekCount, 0);
        EXPECT_TRUE(fresh.DefaultPool.neks.empty());
    }

    host.messages.clear();
    AppState fresh;
    LoadDefaultPool(fresh, host, data, 0);
    EXPECT_EQ(host.messages.size(), 1u);
}

}  // namespace
}  // namespace vmfm
