"""The installed client on a clean system, used the way a new player would.
First, before the development server's CA is trusted there, the connection
must fail: the package trusts the system's store and nothing else. Then,
with the CA added to that store and the program started again: the title
menu, the room browser (after choosing a nickname) and a room of the
player's own, with a look at the about screen's version on the way. Each
step leaves a screenshot.

The client is the one the Debian package installed inside a freshly made
Debian system (a chroot); it runs there against the development server
outside it, on the loopback, through the X display and the D-Bus session of
this desk (tools/clean_system_test.sh sets them up), which also hands over
the command that adds the CA to that system's trust store.
"""

import argparse
import os
import re
import subprocess
import sys
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "two_players"))

from desk import BUTTON, LABEL, DevServer, Failure, Player  # noqa: E402

ENTER_LOBBY = "进入大厅"
BACK_TO_MENU = "返回菜单"
CONNECT_FAILED = re.compile(r"^连接失败: ")
ASK_NICKNAME = "请设置昵称"
NICKNAME_WINDOW = "设置昵称"
MAIN_WINDOW = "谁是真人"
CONFIRM = "确定"
ABOUT = "关于"
BACK = "返回"
# The about screen shows the version the package was built as.
VERSION = re.compile(r"^版本 \d+\.\d+\.\d+")
CREATE = "创建并进入"
LEAVE_ROOM = "离开房间"
READY = "就绪"
NICKNAME = "新玩家"
ROOM_NAME = "新系统的房间"


def refused_before_the_ca_is_trusted(args):
    player = Player("untrusting", args.client, args.work, (0, 0, 1280, 720), args.pictures)
    try:
        player.open_window()
        player.click(BUTTON, ENTER_LOBBY)
        failure = player.wait_for(LABEL, CONNECT_FAILED)
        print(f"refused as it should be: {failure.name}", flush=True)
        print(f"picture {player.screenshot('00-untrusted-ca')}", flush=True)
        player.wait_for(BUTTON, BACK_TO_MENU)
    except Failure:
        if player.window is not None:
            print(f"picture {player.screenshot('failure')}", flush=True)
        raise
    finally:
        player.close()


def play(args):
    refused_before_the_ca_is_trusted(args)
    # As a user adds a CA: into the system's store, then start the program.
    subprocess.run([args.trust_ca], check=True, timeout=60)
    player = Player("player", args.client, args.work, (0, 0, 1280, 720), args.pictures)
    try:
        player.open_window()
        player.wait_for(BUTTON, ENTER_LOBBY)
        print(f"picture {player.screenshot('01-title')}", flush=True)

        player.click(BUTTON, ABOUT)
        version = player.wait_for(LABEL, VERSION)
        print(f"the about screen shows {version.name}", flush=True)
        print(f"picture {player.screenshot('01-about')}", flush=True)
        player.click(BUTTON, BACK)

        player.click(BUTTON, ENTER_LOBBY)
        player.wait_for(LABEL, ASK_NICKNAME)
        player.fill(NICKNAME, window=NICKNAME_WINDOW)
        player.click(BUTTON, CONFIRM, window=NICKNAME_WINDOW)
        player.wait_for(LABEL, f"欢迎你：{NICKNAME}")
        print(f"picture {player.screenshot('02-room-browser')}", flush=True)

        player.fill(ROOM_NAME, window=MAIN_WINDOW)
        player.click(BUTTON, CREATE)
        player.wait_for(BUTTON, LEAVE_ROOM)
        player.wait_for(BUTTON, READY)
        # The side panel names the room (with its head count).
        player.wait_for(LABEL, re.compile(re.escape(ROOM_NAME)))
        print(f"picture {player.screenshot('03-room-created')}", flush=True)
    except Failure:
        if player.window is not None:
            print(f"picture {player.screenshot('failure')}", flush=True)
        raise
    finally:
        player.close()


def main():
    parser = argparse.ArgumentParser()
    for option in ("--repo", "--client", "--trust-ca", "--pictures", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--port", type=int, required=True)
    args = parser.parse_args()
    os.makedirs(args.pictures, exist_ok=True)
    server = None
    try:
        server = DevServer(args.repo, args.port, os.path.join(args.work, "server.log"))
        play(args)
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        for log in ("untrusting.log", "player.log", "server.log"):
            path = os.path.join(args.work, log)
            if os.path.exists(path):
                print(f"--- {log}:\n{open(path).read()}")
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        if server is not None:
            server.stop()
    print("the installed client went from the title menu into a room of its own")
    return 0


if __name__ == "__main__":
    sys.exit(main())
