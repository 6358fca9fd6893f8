// Client messages with payloads of the wrong shape, type or range are ignored:
// they change nothing, and neither the room nor the process goes down.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  PLAYER_ID, advance, controlOk, createOptions, leaveAll, serverState, startPausedMatch, startServer,
  waitForReceived, waitForRoom, type RunningServer,
} from "./harness.js";

const HUGE = "长".repeat(1200);
/** Payloads that are not a dictionary at all. */
const NOT_DICTIONARIES: unknown[] = [null, [], [1, 2], "x", HUGE, 7, 2.5, NaN, true];
/** Values of a payload field that no message takes where it wants a number or an id. */
const BAD_VALUES: unknown[] = [null, NaN, Infinity, -1, 2.5, 1e300, "3", [3], {}, true];

function junk(field: string, values = BAD_VALUES): unknown[] {
  return [...NOT_DICTIONARIES, {}, ...values.map((value) => ({ [field]: value }))];
}

describe("bad client input", () => {
  let server: RunningServer;
  before(async () => { server = await startServer(["--test-control", "--seed", "51"]); });
  after(async () => { await server.stop(); });

  async function sendAll(room: { send(type: string, payload?: unknown): void }, roomId: string,
    table: Array<[string, unknown[]]>): Promise<void> {
    const before = (await server.control("GET", `/__test/rooms/${roomId}/received`)).body as Array<{ type: string }>;
    for (const [type, payloads] of table) for (const payload of payloads) room.send(type, payload);
    for (const [type, payloads] of table) {
      await waitForReceived(server, roomId, type, before.filter((m) => m.type === type).length + payloads.length);
    }
  }

  it("ignores bad lobby settings and nicknames from the host", async () => {
    const host = await server.client().create("game", createOptions({ maxClients: 3, botCount: 2 }));
    const guest = await server.client().joinById(host.roomId, { player_id: PLAYER_ID });
    host.send("setNickname", { nickname: "房主" });
    await waitForRoom(server, host.roomId, (r) => r.state.humanSlotInfos[0].nickname === "房主", "nickname set");
    await sendAll(host, host.roomId, [
      ["setCapacity", junk("capacity", [...BAD_VALUES, 1, 9, 1.0000001])],
      ["setBotCount", junk("botCount", [...BAD_VALUES, 0, 9])],
      ["setNickname", junk("nickname", [null, 12, ["阿"], { a: 1 }, true, "", "  \t\n", "\u0007\u0000"])],
      ["move", junk("dir")],
      ["placeBomb", junk("targetId")],
    ]);
    const room = await waitForRoom(server, host.roomId, () => true);
    assert.deepEqual([room.state.phase, room.state.humanCount, room.state.botCount, room.maxClients], ["lobby", 3, 2, 3]);
    assert.equal(room.state.humanSlotInfos[0].nickname, "房主");
    assert.deepEqual(room.clients, [host.sessionId, guest.sessionId], "nobody was dropped");
    await leaveAll([host, guest]);
  });

  it("ignores bad moves and bomb targets during play", async () => {
    const { rooms, roomId, entityIds, robotIds } = await startPausedMatch(server, 2, 1);
    const [me, other] = entityIds;
    await controlOk(server, `/__test/rooms/${roomId}/state`, {
      entities: { [me]: { x: 100, y: 100 }, [other]: { x: 120, y: 100 }, [robotIds[0]]: { x: 100, y: 120 } },
    });
    await sendAll(rooms[0], roomId, [
      ["move", junk("dir", [...BAD_VALUES, 9, 255])],
      ["placeBomb", junk("targetId", [...BAD_VALUES, "", "__proto__", "constructor", HUGE, me])],
      ["defuse", NOT_DICTIONARIES],
      ["oath", NOT_DICTIONARIES],
      ["suspicion", NOT_DICTIONARIES],
    ]);
    await advance(server, roomId, 1);
    const state = await serverState(server, roomId);
    assert.deepEqual([state.phase, state.bombs.length], ["playing", 0]);
    assert.deepEqual([state.entities[me].x, state.entities[me].y], [100, 100], "no bad direction moved the figure");
    const room = await waitForRoom(server, roomId, () => true);
    assert.equal(room.clients.length, 2, "nobody was dropped");
    await leaveAll(rooms);
  });
});
