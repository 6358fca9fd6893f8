/*
 * Pins down the text built for Qt style sheets: a colour rule with an optional tail, and a
 * resource whose @name@ marks give way to colours. Both write a colour as rgba with whole channels
 * and an alpha of three decimals, and the expected strings hold that format to the character.
 */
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
    // Fractional channels are scaled to 255 and rounded: 0.7 gives 178.5, written as 179, and 0.15
    // gives 38.25, written as 38.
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

TEST(StyleSheetResource, FillsEveryNamedColourAndLeavesOtherNames) {
    const QString sheet = look::style_sheet_resource(
        QStringLiteral(":/look_test/sample.qss"),
        {{QStringLiteral("fill"), QColor(10, 20, 30)},
         {QStringLiteral("rim"), QColor::fromRgbF(1.0, 1.0, 1.0, 0.25)}});
    EXPECT_TRUE(sheet.contains(QStringLiteral(
        "QFrame#A { background: rgba(10, 20, 30, 1.000); border: 1px solid rgba(255, 255, 255, "
        "0.250); }")))
        << sheet.toStdString();
    // No colour is given for "unknown", so its mark stays in the text, signs included.
    EXPECT_TRUE(sheet.contains(
        QStringLiteral("QFrame#B { color: rgba(10, 20, 30, 1.000); background: @unknown@; }")))
        << sheet.toStdString();
    // Without colours the text is the resource's own.
    EXPECT_TRUE(look::style_sheet_resource(QStringLiteral(":/look_test/sample.qss"))
                    .contains(QStringLiteral("background: @fill@;")));
}

TEST(StyleSheetResource, MissingResourceReadsEmpty) {
    // A path that names no resource yields an empty sheet.
    EXPECT_TRUE(look::style_sheet_resource(QStringLiteral(":/look/no-such.qss")).isEmpty());
}

} // namespace
