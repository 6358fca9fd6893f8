// The side panel's row states that colour tells apart, drawn and turned to
// grey: each pair of states must still differ by a measured amount.
#include "panel/list_row.h"
#include "panel/row_look.h"

#include "panel_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using panel::ListRow;
using panel::RowLook;
using panel_testing::figure;
using panel_testing::seat_list;
using panel_testing::SeatSpec;

// The panel's own dark background under the row.
const QColor PANEL = QColor::fromRgbF(0.09, 0.09, 0.11, 1.0);

QImage grey_row(const RowLook& look, const QString& name) {
    ListRow row;
    // The program's sheet gives every text this colour.
    row.setStyleSheet(QStringLiteral("* { color: #ededf2; }"));
    row.show_look(look);
    row.resize(280, 36);
    row.show();
    QCoreApplication::processEvents();
    QImage picture(row.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(PANEL);
    row.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures/grayscale");
    QDir().mkpath(dir);
    EXPECT_TRUE(grey.save(QStringLiteral("%1/row-%2.png").arg(dir, name)));
    return grey;
}

// Pixels whose grey levels differ by at least a fifth of the range.
int pixels_apart(const QImage& a, const QImage& b) {
    int apart = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            apart += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) >= 51 ? 1 : 0;
        }
    }
    return apart;
}

// Enough for a word or a clear change of the row's brightness; a hue
// alone moves no pixel this far.
constexpr int APART_PIXELS = 40;

TEST(GreyRows, FigureStatesStayApart) {
    const QImage plain = grey_row(panel::figure_row_look(figure("e1", "12")), "plain");
    const QImage in_range =
        grey_row(panel::figure_row_look(figure("e1", "12", false, false, false, true)), "in-range");
    const QImage preferred =
        grey_row(panel::figure_row_look(figure("e1", "12", false, false, true, true)), "preferred");
    const QImage eliminated =
        grey_row(panel::figure_row_look(figure("e1", "12", false, true)), "eliminated");
    const struct {
        const char* pair;
        const QImage& a;
        const QImage& b;
    } pairs[] = {{"plain/in_range", plain, in_range},
                 {"plain/preferred", plain, preferred},
                 {"in_range/preferred", in_range, preferred},
                 {"plain/eliminated", plain, eliminated},
                 {"in_range/eliminated", in_range, eliminated}};
    for (const auto& pair : pairs) {
        const int apart = pixels_apart(pair.a, pair.b);
        std::printf("rows %s: %d pixels apart in grey\n", pair.pair, apart);
        EXPECT_GE(apart, APART_PIXELS) << pair.pair;
    }
}

TEST(GreyRows, ReadySeatsStayApartFromWaitingOnes) {
    const auto seat_look = [](bool ready) {
        return panel::seat_row_looks(seat_list({SeatSpec{"x", "别人", ready}}, 8, 1, "me", "h"))[0];
    };
    const int apart = pixels_apart(grey_row(seat_look(false), "seat-waiting"),
                                   grey_row(seat_look(true), "seat-ready"));
    std::printf("seat waiting/ready: %d pixels apart in grey\n", apart);
    EXPECT_GE(apart, APART_PIXELS);
}

} // namespace
