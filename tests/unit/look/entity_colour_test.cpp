#include "look/entity_colour.h"

#include <gtest/gtest.h>

#include <QSet>

#include <string>

namespace {

using look::color_from_entity_id;
using look::EntityColourCache;

TEST(EntityColour, SameIdSameColourEmptyIdIncluded) {
    for (const QString& id : {QStringLiteral("e0"), QStringLiteral("abcXYZ_19"), QString()}) {
        const QColor first = color_from_entity_id(id);
        EXPECT_TRUE(first.isValid()) << id.toStdString();
        EXPECT_EQ(color_from_entity_id(id), first) << id.toStdString();
        EXPECT_NEAR(first.hsvSaturationF(), look::ENTITY_SATURATION, 0.01);
        EXPECT_NEAR(first.valueF(), look::ENTITY_VALUE, 0.01);
        EXPECT_DOUBLE_EQ(first.alphaF(), 1.0);
    }
}

TEST(EntityColour, IdsSpreadOverTheHueCircle) {
    // Ids of one room differ by a counter; their hues must not bunch up.
    QSet<int> twelfths;
    for (int i = 0; i < 64; ++i) {
        const QColor colour = color_from_entity_id(QStringLiteral("e%1").arg(i));
        twelfths.insert(static_cast<int>(colour.hsvHueF() * 12.0) % 12);
    }
    EXPECT_GE(twelfths.size(), 10);
    EXPECT_NE(color_from_entity_id(QStringLiteral("e1")),
              color_from_entity_id(QStringLiteral("e2")));
}

// Ids of the shapes a server hands out, and some it should not: each must
// come back from the cache as the colour worked out afresh, on the first ask
// and on every later one.
TEST(EntityColourCache, GivesTheColourWorkedOutAfreshForEveryId) {
    const QStringList ids{QString(),
                          QStringLiteral("e0"),
                          QStringLiteral("e1"),
                          QStringLiteral("E1"),
                          QStringLiteral("e1 "),
                          QStringLiteral("bot_17"),
                          QStringLiteral("aB3dE6gH9"),
                          QStringLiteral("人类玩家"),
                          QStringLiteral("🙂"),
                          QString(300, QLatin1Char('x')),
                          QStringLiteral("-1"),
                          QStringLiteral("2147483647")};
    EntityColourCache cache;
    for (int round = 0; round < 3; ++round) {
        for (const QString& id : ids) {
            EXPECT_EQ(cache.of(id), color_from_entity_id(id))
                << "round " << round << " id " << id.toStdString();
        }
    }
    EXPECT_EQ(cache.size(), ids.size());
}

// A server that keeps making new ids cannot grow the cache past its bound,
// and the colours stay right across each fresh start.
TEST(EntityColourCache, StaysBoundedAndRightAcrossFreshStarts) {
    EntityColourCache cache;
    for (int i = 0; i < 3 * EntityColourCache::MAX_KEPT; ++i) {
        const QString id = QStringLiteral("x%1").arg(i);
        ASSERT_EQ(cache.of(id), color_from_entity_id(id)) << i;
        ASSERT_LE(cache.size(), EntityColourCache::MAX_KEPT);
        // An id asked for earlier, perhaps forgotten since.
        const QString earlier = QStringLiteral("x%1").arg(i / 2);
        ASSERT_EQ(cache.of(earlier), color_from_entity_id(earlier)) << i;
    }
    EXPECT_GT(cache.size(), 0);
}

} // namespace
