#pragma once

#include "match/view_records.h"
#include "panel/game_ui.h"
#include "platform/frame_loop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace panel_testing {

// A lobby seat list built from (session id, nickname, ready) triples; seats
// past the given ones stay empty.
struct SeatSpec {
    QString session_id;
    QString nickname;
    bool ready = false;
};

inline match::LobbySeatList seat_list(std::initializer_list<std::optional<SeatSpec>> seats,
                                      int capacity, int bot_count, const QString& own,
                                      const QString& host) {
    match::LobbySeatList list;
    int i = 0;
    int filled = 0;
    for (const std::optional<SeatSpec>& seat : seats) {
        if (seat) {
            list.seats[static_cast<std::size_t>(i)] =
                match::LobbySeat{seat->session_id, seat->nickname, seat->ready};
            filled += seat->session_id.isEmpty() ? 0 : 1;
        }
        ++i;
    }
    list.capacity = capacity;
    list.bot_count = bot_count;
    list.filled_count = filled;
    list.own_session_id = own;
    list.host_session_id = host;
    return list;
}

inline match::FigureListItem figure(const QString& id, const QString& number, bool me = false,
                                    bool out = false, bool preferred = false,
                                    bool in_range = false) {
    return match::FigureListItem{.entity_id = id,
                                 .publicNumber = number,
                                 .is_me = me,
                                 .is_eliminated = out,
                                 .is_preferred_target = preferred,
                                 .is_in_range = in_range};
}

// A shown panel at its real width, with a frame loop the test steps by hand.
class PanelFixture : public testing::Test {
protected:
    void SetUp() override {
        ui = std::make_unique<panel::GameUI>(loop);
        ui->resize(panel::GameUI::PANEL_WIDTH, 720);
        ui->show();
        settle();
    }

    // Lets posted layout and show events land, as the event loop would
    // between two frames.
    static void settle() {
        // Scroll bars that appear or go away change the list's width, which
        // posts one more round of layout.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
        }
    }

    void next_frame() {
        settle();
        loop.advance(1.0 / 60.0);
    }

    platform::FrameLoop loop;
    std::unique_ptr<panel::GameUI> ui;
};

} // namespace panel_testing
