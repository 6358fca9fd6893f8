/*
 * Checks both places where the asset root is looked up: the share folder next to an installed bin
 * folder, and the source tree when the program's folder has no such neighbour.
 */
#include "app/asset_root.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AssetRoot, AnInstalledClientFindsTheDataFolderBesideItsPrefix) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QDir root(prefix.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("share/hidden-figures/assets/audio")));
    EXPECT_EQ(app::AssetRoot::find(root.filePath(QStringLiteral("bin"))),
              QDir::cleanPath(root.filePath(QStringLiteral("share/hidden-figures"))));
}

TEST(AssetRoot, AClientInTheBuildTreeFindsTheSourceTree) {
    // An empty folder offers no installed data, so the search has to end at CLIENT_SOURCE_DIR.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString found = app::AssetRoot::find(elsewhere.path());
    EXPECT_EQ(found, QDir::cleanPath(QStringLiteral(CLIENT_SOURCE_DIR)));
    EXPECT_TRUE(QDir(found).exists(QStringLiteral("assets/audio")));
}

} // namespace
