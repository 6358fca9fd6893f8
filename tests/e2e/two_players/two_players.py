"""Two players at one desk: from the title menu through the connection screen
and the room browser into one room, both ready, a match played to its result
table, and both back in the room browser. Player one's window is 1280x720,
player two's 960x540; each step leaves a screenshot of both windows.

Both clients run for one user and share one data folder, as ./run and
./run --second do: they must still be two players (two player ids on the
server), and the second must neither offer a rejoin into the first one's room
nor disturb the first one's seat by checking it.

Runs inside an X display and a D-Bus session of its own (two_players_test.sh).
"""

import argparse
import os
import re
import sys
import traceback

import time

from desk import BUTTON, LABEL, TEXT, DevServer, Failure, Player, wait_until

# What the screens show, as the player reads it.
MAIN_WINDOW = "谁是真人"
ENTER_LOBBY = "进入大厅"
BACK_TO_MENU = "返回菜单"
CONNECT_FAILED = re.compile(r"^连接失败: ")
ASK_NICKNAME = "请设置昵称"
NICKNAME_EMPTY = "昵称不能为空或全为空格"
NICKNAME_WINDOW = "设置昵称"
CONFIRM = "确定"
CREATE = "创建并进入"
REFRESH = "刷新"
JOIN = "进入"
LEAVE_ROOM = "离开房间"
READY = "就绪"
UNREADY = "取消"
RESULT_HEADER = "存活时间"
RESULT_LEAVE = re.compile(r"^(离开房间|返回大厅|返回房间列表)$")
ROOM_NAME = "双人测试房"
BACK = "返回"
REJOIN = "重新加入"
LEFT_ROOM = re.compile(r"^已退出房间")


def welcome(nickname):
    return f"欢迎你：{nickname}"


def stays_true(what, probe, seconds):
    """Fails as soon as probe() is false within the next `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        # A timeout of 0 looks once and fails at once.
        wait_until(what, probe, timeout=0)
        time.sleep(0.1)


class Steps:
    """Numbered screenshots of both windows."""

    def __init__(self, players):
        self.players = players
        self.number = 0

    def shot(self, name, *who):
        self.number += 1
        for player in who or self.players:
            path = player.screenshot(f"{self.number:02d}-{name}")
            print(f"picture {path}", flush=True)


def play(args):
    # One user's home, so one data folder for both clients.
    home = os.path.join(args.work, "desk")
    one = Player("one", args.client, args.work, (0, 0, 1280, 720), args.pictures, home=home)
    two = Player("two", args.client, args.work, (1280, 0, 960, 540), args.pictures, home=home)
    players = (one, two)
    server = None
    steps = Steps(players)
    try:
        for player in players:
            player.open_window()
        for player in players:
            player.wait_for(BUTTON, ENTER_LOBBY)
        steps.shot("title")

        # No server yet: the connection screen fails and leads back.
        two.click(BUTTON, ENTER_LOBBY)
        two.wait_for(LABEL, CONNECT_FAILED)
        steps.shot("connection-failed", two)
        two.click(BUTTON, BACK_TO_MENU)
        two.wait_for(BUTTON, ENTER_LOBBY)

        server = DevServer(
            args.repo, args.port, os.path.join(args.work, "server.log"), ("--seed", "7", "--time-scale", "3", "--test-control")
        )

        # One enters with the mouse, two with the keyboard.
        one.click(BUTTON, ENTER_LOBBY)
        two.keys("Return")
        for player in players:
            player.wait_for(LABEL, ASK_NICKNAME)
        steps.shot("room-browser-asks-nickname")

        # An empty nickname is refused; then each types one.
        two.click(BUTTON, CONFIRM, window=NICKNAME_WINDOW)
        two.wait_for(LABEL, NICKNAME_EMPTY)
        steps.shot("nickname-empty", two)
        one.fill("玩家甲", window=NICKNAME_WINDOW)
        two.fill("Bob", window=NICKNAME_WINDOW)
        steps.shot("nicknames-typed")
        one.keys("Return")
        two.click(BUTTON, CONFIRM, window=NICKNAME_WINDOW)
        one.wait_for(LABEL, welcome("玩家甲"))
        two.wait_for(LABEL, welcome("Bob"))
        steps.shot("room-browser")

        # One creates the room under a name of its own.
        one.fill(ROOM_NAME, window=MAIN_WINDOW)
        one.click(BUTTON, CREATE)
        one.wait_for(BUTTON, LEAVE_ROOM)
        one.wait_for(BUTTON, READY)
        steps.shot("room-created", one)

        # Two goes back to the menu and into the room browser again: the
        # room that one is in is not two's to go back into, and looking at
        # the list leaves one's seat alone.
        two.click(BUTTON, BACK)
        two.wait_for(BUTTON, ENTER_LOBBY)
        if two.widgets(BUTTON, REJOIN):
            raise Failure("two's title menu offers a rejoin into one's room")
        two.click(BUTTON, ENTER_LOBBY)
        two.wait_for(LABEL, welcome("Bob"))
        two.wait_for(LABEL, ROOM_NAME)
        stays_true(
            "two offering no rejoin and one still in its room",
            lambda: not two.widgets(BUTTON, REJOIN)
            and one.widgets(BUTTON, LEAVE_ROOM)
            and not one.widgets(LABEL, LEFT_ROOM),
            seconds=3,
        )
        steps.shot("two-sees-no-rejoin-offer")

        # Two finds it in the list and joins.
        two.click(BUTTON, REFRESH)
        two.wait_for(LABEL, ROOM_NAME)
        two.click(BUTTON, JOIN)
        two.wait_for(BUTTON, LEAVE_ROOM)
        two.wait_for(BUTTON, READY)
        steps.shot("both-in-room")
        player_ids = server.only_room()["playerIds"]
        if len(player_ids) != 2 or len(set(player_ids.values())) != 2:
            raise Failure(f"the two clients did not join as two players: {player_ids}")

        # Both ready: the match starts.
        one.click(BUTTON, READY)
        one.wait_for(BUTTON, UNREADY)
        steps.shot("one-ready", one)
        two.click(BUTTON, READY)
        for player in players:
            player.wait_for(LABEL, "（我）", timeout=60)
        steps.shot("playing")

        # Play. One keyboard serves both windows, so the players take turns:
        # one walks east through the end of the start countdown, then two
        # swears the oath at a player's pace and voices suspicion.
        one.hold_for("d", seconds=3)
        steps.shot("one-walked", one)
        two.keys_paced("j", count=4, every_ms=300)
        two.keys("k")
        steps.shot("two-swore", two)

        # The hazard ends the match for at least one of the two.
        for player in players:
            player.wait_for(LABEL, RESULT_HEADER, timeout=120)
        steps.shot("result-table")

        for player in players:
            player.click(BUTTON, RESULT_LEAVE)
        one.wait_for(BUTTON, CREATE)
        two.wait_for(BUTTON, CREATE)
        for player in players:
            wait_until(f"{player.label} back in the room browser", lambda p=player: not p.widgets(BUTTON, LEAVE_ROOM))
        steps.shot("back-in-room-browser")
    except Failure:
        # What the players saw when it went wrong.
        for player in players:
            if player.window is not None:
                print(f"picture {player.screenshot('failure')}", flush=True)
        raise
    finally:
        for player in players:
            player.close()
        if server is not None:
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
        for name in ("one", "two"):
            log = os.path.join(args.work, f"{name}.log")
            if os.path.exists(log):
                print(f"--- {name}'s output:\n{open(log).read()}")
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    print("the two players went from the title menu to the result table and back")
    return 0


if __name__ == "__main__":
    sys.exit(main())
