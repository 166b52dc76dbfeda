/*
 * Compares the pool built into the program byte for byte with default_pool.vlm in the resources
 * folder, then opens the main window and checks that its DefaultPool encodes back to those same
 * bytes and that no dialog shown by then mentions the default pool.
 */
#include "app/defaultpool.h"

#include <gtest/gtest.h>

#include "model/poolfile.h"
#include "support/appfixture.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

TEST(DefaultPoolResource, HoldsTheCommittedPoolAndFillsDefaultPoolAtStart) {
    const std::vector<std::uint8_t> bytes = DefaultPoolResource();
    const std::string file = test::ReadBytes(std::string(VMFM_RESOURCES_DIR) + "/default_pool.vlm");
    ASSERT_EQ(bytes.size(), 229204u);
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == file);

    test::AppFixture app;
    frmVmFile& window = app.open();
    EXPECT_EQ(window.state().DefaultPool.nekCount, 49);
    EXPECT_EQ(EncodePool(window.state().DefaultPool), file);
    for (const auto& shown : app.dialogs.shown())
        EXPECT_FALSE(shown.text.contains(QStringLiteral("default pool"))) << shown.text.toStdString();
}

}  // namespace
}  // namespace vmfm
