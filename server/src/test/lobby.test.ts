// Lobby rules: seats, host, nicknames, the host's settings, ready and start,
// quick match, and refusing joins into a full room or a running match.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  PLAYER_ID, collectMessages, createOptions, leaveAll, startServer, waitForReceived, waitForRoom, waitForState,
  type RunningServer,
} from "./harness.js";

async function listed(server: RunningServer, roomId: string): Promise<any> {
  const rooms = await (await fetch(`${server.httpUrl}/matchmake/game`)).json();
  return rooms.find((r: any) => r.roomId === roomId);
}

describe("lobby", () => {
  let server: RunningServer;
  before(async () => { server = await startServer(["--test-control", "--seed", "11", "--time-scale", "10"]); });
  after(async () => { await server.stop(); });

  it("seats players in order, refuses a full room and passes the host on", async () => {
    const a = await server.client().create("game", createOptions({ maxClients: 2 }));
    const b = await server.client().joinById(a.roomId, { player_id: PLAYER_ID });
    await waitForState(a, (s) => s.clientCount === 2);
    await assert.rejects(server.client().joinById(a.roomId, { player_id: PLAYER_ID }), /locked|full/);
    assert.equal(a.state.hostSessionId, a.sessionId);
    await a.leave();
    const state = await waitForState(b, (s) => s.hostSessionId === b.sessionId && s.clientCount === 1, "host passed on");
    assert.equal(state.humanSlotInfos[0].sessionId, undefined, "the leaver's seat is free");
    assert.equal(state.humanSlotInfos[1].sessionId, b.sessionId);
    const third = await server.client().joinById(a.roomId, { player_id: PLAYER_ID });
    await waitForState(b, (s) => s.humanSlotInfos[0].sessionId === third.sessionId, "free seat taken");
    await leaveAll([b, third]);
  });

  it("takes nicknames trimmed and cut to 12 characters, and ignores blank or wrong ones", async () => {
    const room = await server.client().create("game", createOptions());
    const seat = () => room.state.humanSlotInfos[0];
    const cases: Array<[unknown, string | undefined]> = [
      [{ nickname: "  小明\t" }, "小明"],
      [{ nickname: "一二三四五六七八九十壹贰叁" }, "一二三四五六七八九十壹贰"],
      [{ nickname: "   " }, "一二三四五六七八九十壹贰"],
      [{ nickname: 12 }, "一二三四五六七八九十壹贰"],
      ["阿强", "一二三四五六七八九十壹贰"],
      [{ nickname: "\u0007阿强\n" }, "阿强"],
    ];
    for (const [i, [payload, expected]] of cases.entries()) {
      room.send("setNickname", payload);
      await waitForReceived(server, room.roomId, "setNickname", i + 1);
      await waitForState(room, () => seat().nickname === expected, `nickname ${JSON.stringify(payload)}`);
    }
    await room.leave();
  });

  it("lets only the host change capacity and robot count, within range", async () => {
    const host = await server.client().create("game", createOptions({ maxClients: 4, botCount: 2 }));
    const guest = await server.client().joinById(host.roomId, { player_id: PLAYER_ID });
    const ignored: Array<[typeof host, string, unknown]> = [
      [guest, "setCapacity", { capacity: 6 }],
      [guest, "setBotCount", { botCount: 6 }],
      [host, "setCapacity", { capacity: 9 }],
      [host, "setCapacity", { capacity: 1 }],
      [host, "setCapacity", { capacity: "6" }],
      [host, "setCapacity", { capacity: 5.5 }],
      [host, "setBotCount", { botCount: 0 }],
      [host, "setBotCount", [3]],
    ];
    for (const [sender, type, payload] of ignored) sender.send(type, payload);
    await waitForReceived(server, host.roomId, "setBotCount", 3);
    let room = await waitForRoom(server, host.roomId, () => true);
    assert.equal(room.state.humanCount, 4);
    assert.equal(room.state.botCount, 2);

    host.send("setCapacity", { capacity: 6 });
    host.send("setBotCount", { botCount: 7 });
    room = await waitForRoom(server, host.roomId, (r) => r.state.humanCount === 6 && r.state.botCount === 7, "settings applied");
    assert.equal(room.state.humanSlotInfos.length, 6);
    assert.equal(room.maxClients, 6);
    const entry = await listed(server, host.roomId);
    assert.equal(entry.maxClients, 6);
    assert.equal(entry.metadata.botCount, 7);

    // Never below the number of seated players; shrinking keeps the players' seats.
    host.send("setCapacity", { capacity: 2 });
    room = await waitForRoom(server, host.roomId, (r) => r.state.humanCount === 2, "capacity 2");
    assert.deepEqual(room.state.humanSlotInfos.map((s: any) => s.sessionId), [host.sessionId, guest.sessionId]);
    const third = server.client().joinById(host.roomId, { player_id: PLAYER_ID });
    await assert.rejects(third, /locked|full/);
    await leaveAll([host, guest]);
  });

  it("toggles ready and starts once every seated player is ready", async () => {
    const a = await server.client().create("game", createOptions({ maxClients: 3, botCount: 3 }));
    const b = await server.client().joinById(a.roomId, { player_id: PLAYER_ID });
    const assigns = [collectMessages(a, "assign"), collectMessages(b, "assign")];
    a.send("ready");
    a.send("ready");
    a.send("ready");
    await waitForReceived(server, a.roomId, "ready", 3);
    let state = await waitForState(a, (s) => s.humanSlotInfos[0].ready === true, "a ready");
    assert.equal(state.phase, "lobby", "one ready player of two does not start");
    b.send("ready");
    state = await waitForState(a, (s) => s.phase === "playing", "match started");
    assert.ok(state.countdownRemainingSec > 0 && state.countdownRemainingSec <= 3);
    assert.equal(state.entities.size, 5);

    const ids = [((await assigns[0].next()) as any).entityId, ((await assigns[1].next()) as any).entityId];
    assert.notEqual(ids[0], ids[1]);
    for (const id of ids) assert.ok(state.entities.has(id), "assign names an entity of the state");
    const numbers = [...state.entities.values()].map((e: any) => e.publicNumber);
    assert.equal(new Set(numbers).size, numbers.length, "public numbers are unique");
    for (const e of state.entities.values() as Iterable<any>) {
      assert.ok(e.x >= 0 && e.x <= 640 && e.y >= 0 && e.y <= 360, "inside the world");
      assert.ok(e.dir >= 0 && e.dir <= 8);
    }
    assert.equal(state.worldW, 640);
    assert.equal(state.worldH, 360);
    assert.ok(state.suspicionRadius > 0 && state.bombPlaceRange === 53 && state.bombPlaceTolerance >= 0);
    assert.deepEqual(Object.keys(state.config.toJSON()).sort(), [
      "bombArmSec", "bombDurationSec", "bombExposeSec", "defuseWindowSec", "disasterSafeSec", "disasterSec",
      "disasterWarningSec", "oathCdSec", "oathResponseSec",
    ]);

    // The countdown runs out and the server clock advances tick by tick.
    const clock = state.serverTimeMs;
    state = await waitForState(a, (s) => s.countdownRemainingSec === 0 && s.serverTimeMs > clock + 3000, "countdown over");
    const room = await waitForRoom(server, a.roomId, () => true);
    assert.equal(room.metadata.isPlaying, true);
    assert.equal(room.locked, true);
    assert.equal(await listed(server, a.roomId), undefined, "a running match is not listed");
    await assert.rejects(server.client().joinById(a.roomId, { player_id: PLAYER_ID }), /locked|not found/);
    await leaveAll([a, b]);
  });

  it("replaces create options of the wrong type or out of range by the defaults", async () => {
    const room = await server.client().create("game", { mode: "custom", roomName: 5, maxClients: 20, botCount: "3", player_id: PLAYER_ID });
    const state = await waitForState(room, (s) => s.hostSessionId === room.sessionId);
    assert.equal(state.roomDisplayName, "游戏房间");
    assert.equal(state.humanCount, 4);
    assert.equal(state.botCount, 4);
    await room.leave();
  });
});

describe("quick match", () => {
  let server: RunningServer;
  before(async () => { server = await startServer(["--test-control", "--seed", "12"]); });
  after(async () => { await server.stop(); });

  it("quick match joins an open lobby or creates one with the defaults", async () => {
    const first = await server.client().joinOrCreate("game", { mode: "quick", player_id: PLAYER_ID });
    const state = await waitForState(first, (s) => s.hostSessionId === first.sessionId);
    assert.equal(state.roomDisplayName, "快速匹配");
    assert.equal(state.humanCount, 4);
    assert.equal(state.botCount, 4);
    const second = await server.client().joinOrCreate("game", { mode: "quick", player_id: PLAYER_ID });
    assert.equal(second.roomId, first.roomId);
    await leaveAll([first, second]);
  });
});
