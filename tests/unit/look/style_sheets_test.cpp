#include "look/style_sheets.h"

#include <gtest/gtest.h>

namespace {

struct SheetCase {
    const char* name;
    QColor colour;
    QString more;
    QString expected;
};

TEST(OwnTextSheet, WritesTheColourThenTheRest) {
    const SheetCase cases[] = {
        {"opaque", QColor(240, 198, 116), QString(),
         QStringLiteral("color: rgba(240, 198, 116, 1.000);")},
        {"translucent", QColor::fromRgbF(0.7, 0.15, 0.15, 0.95), QString(),
         QStringLiteral("color: rgba(179, 38, 38, 0.950);")},
        {"with_more", QColor(0, 0, 0), QStringLiteral("font-weight: bold;"),
         QStringLiteral("color: rgba(0, 0, 0, 1.000); font-weight: bold;")},
    };
    for (const SheetCase& c : cases) {
        EXPECT_EQ(look::own_text_sheet(c.colour, c.more), c.expected) << c.name;
    }
}

TEST(StyleSheetResource, MissingResourceReadsEmpty) {
    EXPECT_TRUE(look::style_sheet_resource(QStringLiteral(":/look/no-such.qss")).isEmpty());
}

} // namespace
