"""A client killed in the middle of a match (SIGKILL, as a crash) and started
again on the same data folder: its title menu offers the kept seat with the
seconds it is still kept, 重新加入 takes it, and the player has the same
figure again: marked as its own, and its moves and oath reach the server,
where the same figure moves.

Both clients share one data folder, as ./run and ./run --second do; the one
killed is the second, so its own rejoin ticket is the one that brings it back.
Runs inside an X display and a D-Bus session of its own (two_players_test.sh).
"""

import argparse
import os
import re
import sys
import traceback

from desk import BUTTON, LABEL, DevServer, Failure, Player, wait_until

MAIN_WINDOW = "谁是真人"
ENTER_LOBBY = "进入大厅"
ASK_NICKNAME = "请设置昵称"
NICKNAME_WINDOW = "设置昵称"
CREATE = "创建并进入"
REFRESH = "刷新"
JOIN = "进入"
LEAVE_ROOM = "离开房间"
READY = "就绪"
REJOIN = "重新加入"
OWN_MARK = "（我）"
SEAT_KEPT = re.compile(r"座位还保留 (\d+) 秒")
ROOM_NAME = "重连测试房"


def figure_of(described, nickname):
    for figure in described["figures"]:
        if figure["nickname"] == nickname:
            return figure
    raise Failure(f"no figure of {nickname!r} among {described['figures']}")


def position(described, entity_id):
    entity = described["state"]["entities"][entity_id]
    return entity["x"], entity["y"]


def sent_by(server, room_id, session_id, kind):
    return [m for m in server.control(f"/__test/rooms/{room_id}/received") if m["sessionId"] == session_id and m["type"] == kind]


def play(args):
    home = os.path.join(args.work, "desk")
    one = Player("one", args.client, args.work, (0, 0, 1280, 720), args.pictures, home=home)
    two = Player("two", args.client, args.work, (1280, 0, 960, 540), args.pictures, home=home)
    players = (one, two)
    server = DevServer(args.repo, args.port, os.path.join(args.work, "server.log"), ("--seed", "11", "--test-control"))

    def shot(name, player):
        print(f"picture {player.screenshot(name)}", flush=True)

    try:
        for player in players:
            player.open_window()
        for player, nickname in ((one, "玩家甲"), (two, "Bob")):
            player.click(BUTTON, ENTER_LOBBY)
            player.wait_for(LABEL, ASK_NICKNAME)
            player.fill(nickname, window=NICKNAME_WINDOW)
            player.keys("Return")
            player.wait_for(LABEL, f"欢迎你：{nickname}")
        one.fill(ROOM_NAME, window=MAIN_WINDOW)
        one.click(BUTTON, CREATE)
        one.wait_for(BUTTON, READY)
        two.click(BUTTON, REFRESH)
        two.wait_for(LABEL, ROOM_NAME)
        two.click(BUTTON, JOIN)
        two.wait_for(BUTTON, READY)
        for player in players:
            player.click(BUTTON, READY)
        for player in players:
            player.wait_for(LABEL, OWN_MARK, timeout=60)
        described = server.only_room()
        room_id = described["roomId"]
        # No hazard during the test: the figure must live through it.
        server.control(f"/__test/rooms/{room_id}/hazard", {"phase": "calm", "remainingSec": 600})
        figure = figure_of(described, "Bob")
        session_id, entity_id = figure["sessionId"], figure["id"]
        # Two plays a moment (the client saves its rejoin ticket at most once
        # a second, so a crash in the very first second may find the figure
        # not yet kept), then crashes.
        two.hold_for("s", seconds=1.5)
        shot("01-playing-before-the-kill", two)
        moves_before = len(sent_by(server, room_id, session_id, "move"))
        oaths_before = len(sent_by(server, room_id, session_id, "oath"))
        two.kill_hard()
        wait_until("the server to keep two's seat", lambda: session_id in server.only_room()["away"], timeout=10)
        two.start()
        two.open_window()
        offer = two.wait_for(LABEL, SEAT_KEPT)
        seconds = int(SEAT_KEPT.search(offer.name).group(1))
        if not 1 <= seconds <= 20:
            raise Failure(f"the title says the seat is kept {seconds} s more")
        shot("02-title-offers-the-seat", two)
        wait_until("the countdown to count", lambda: any(int(SEAT_KEPT.search(w.name).group(1)) < seconds for w in two.widgets(LABEL, SEAT_KEPT)) or not two.widgets(LABEL, SEAT_KEPT), timeout=5)

        two.click(BUTTON, REJOIN)
        two.wait_for(BUTTON, LEAVE_ROOM, timeout=30)
        two.wait_for(LABEL, OWN_MARK, timeout=30)
        described = server.only_room()
        if session_id not in described["clients"] or session_id in described["away"]:
            raise Failure(f"two is not back in its seat: clients {described['clients']}, away {described['away']}")
        if figure_of(described, "Bob")["id"] != entity_id:
            raise Failure("two came back with another figure")
        shot("03-back-with-its-figure", two)

        # Walk toward the middle of the world, then swear the oath.
        width = described["state"].get("worldWidth", 640)
        x_before, y_before = position(described, entity_id)
        key, sign = ("d", 1) if x_before < width / 2 else ("a", -1)
        two.hold_for(key, seconds=1.5)
        two.keys_paced("j", count=2, every_ms=300)
        x_after, y_after = position(server.only_room(), entity_id)
        if sign * (x_after - x_before) < 20:
            raise Failure(f"the figure did not walk: x {x_before:.1f} -> {x_after:.1f}")
        if len(sent_by(server, room_id, session_id, "move")) <= moves_before:
            raise Failure("no move of two's reached the server after the rejoin")
        if len(sent_by(server, room_id, session_id, "oath")) <= oaths_before:
            raise Failure("no oath of two's reached the server after the rejoin")
        shot("04-walked-after-the-rejoin", two)
        print(f"figure {entity_id} walked from x {x_before:.1f} to {x_after:.1f} after the rejoin", flush=True)
    except Failure:
        for player in players:
            if player.window is not None:
                print(f"picture {player.screenshot('failure')}", flush=True)
        raise
    finally:
        for player in players:
            player.close()
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    for option in ("--repo", "--client", "--pictures", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--port", type=int, required=True)
    args = parser.parse_args()
    try:
        play(args)
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        for name in sorted(os.listdir(args.work)):
            if name.endswith(".log"):
                print(f"--- {name}:\n{open(os.path.join(args.work, name)).read()}")
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    print("the killed client came back into its seat and played its own figure")
    return 0


if __name__ == "__main__":
    sys.exit(main())
