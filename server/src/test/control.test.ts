// The control channel's game endpoints: forcing a start, bombs, exposure,
// explosions, hazard and oath phases, edge values, and the kill feed trimming.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  advance, controlOk, createOptions, leaveAll, serverState, startPausedMatch, startServer, waitForState,
  type RunningServer,
} from "./harness.js";

describe("control channel for game situations", () => {
  let server: RunningServer;
  before(async () => { server = await startServer(["--test-control", "--seed", "41"]); });
  after(async () => { await server.stop(); });

  it("starts a match at once, even with one player who is not ready", async () => {
    const room = await server.client().create("game", createOptions({ botCount: 3 }));
    await waitForState(room, (s) => s.hostSessionId === room.sessionId);
    await controlOk(server, `/__test/rooms/${room.roomId}/start`, { countdownSec: 1.5 });
    const state = await waitForState(room, (s) => s.phase === "playing", "started");
    assert.equal(state.entities.size, 4);
    assert.ok(state.countdownRemainingSec <= 1.5);
    const again = await server.control("POST", `/__test/rooms/${room.roomId}/start`, {});
    assert.equal(again.status, 409);
    await room.leave();
  });

  it("tells which player id each session joined with", async () => {
    const host = await server.client().create("game", createOptions({ player_id: "hostPlayerId0001" }));
    const guest = await server.client().joinById(host.roomId, { player_id: "guestPlayerId002" });
    const described = (await server.control("GET", `/__test/rooms/${host.roomId}/state`)).body;
    assert.deepEqual(described.playerIds, { [host.sessionId]: "hostPlayerId0001", [guest.sessionId]: "guestPlayerId002" });
    await leaveAll([guest, host]);
  });

  it("places, exposes and explodes bombs on demand", async () => {
    const { rooms, roomId, entityIds, robotIds } = await startPausedMatch(server, 2, 3);
    const far = await server.control("POST", `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: robotIds[0] });
    assert.deepEqual(far.body, { ok: true, index: 0 });
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: robotIds[1], targetId: robotIds[2], ageSec: 1 });
    const state = await waitForState(rooms[0], (s) => s.bombs.length === 2, "two bombs");
    assert.equal(state.bombs[1].placedAtMs, state.serverTimeMs - 1000);
    const exposed = await server.control("POST", `/__test/rooms/${roomId}/expose`, { targetId: robotIds[2] });
    assert.equal(exposed.body.count, 1);
    await waitForState(rooms[0], (s) => s.bombs[1].exposed === true && s.bombs[0].exposed === false, "one exposed");
    const exploded = await server.control("POST", `/__test/rooms/${roomId}/explode`, { targetId: robotIds[2] });
    assert.equal(exploded.body.count, 1);
    const after = await waitForState(rooms[0], (s) => s.bombs.length === 1 && !s.entities.has(robotIds[2]), "exploded");
    assert.equal(after.bombs[0].targetId, robotIds[0]);
    const missing = await server.control("POST", `/__test/rooms/${roomId}/bomb`, { placerId: "nobody", targetId: robotIds[0] });
    assert.equal(missing.status, 404);
    await leaveAll(rooms);
  });

  it("begins hazard and oath phases with the given seconds", async () => {
    const { rooms, roomId } = await startPausedMatch(server, 2, 1);
    await controlOk(server, `/__test/rooms/${roomId}/hazard`, { phase: "disaster", remainingSec: 2.5 });
    await controlOk(server, `/__test/rooms/${roomId}/oath`, { phase: "responding", remainingSec: 1 });
    let state = await waitForState(rooms[0], (s) => s.disasterPhase === "disaster" && s.oathPhase === "responding");
    assert.equal(state.disasterRemainingSec, 2.5);
    assert.equal(state.oathRemainingSec, 1);
    assert.equal(state.shelters.length, 3, "a disaster begun directly gets shelters too");
    await controlOk(server, `/__test/rooms/${roomId}/hazard`, { phase: "calm" });
    state = await waitForState(rooms[0], (s) => s.disasterPhase === "calm");
    assert.equal(state.shelters.length, 0);
    assert.equal((await server.control("POST", `/__test/rooms/${roomId}/hazard`, { phase: "storm" })).status, 400);
    assert.equal((await server.control("POST", `/__test/rooms/${roomId}/advance`, { sec: -1 })).status, 400);
    await leaveAll(rooms);
  });

  it("adds robots beyond the bot count, numbered after the others, that wander", async () => {
    const { rooms, roomId } = await startPausedMatch(server, 1, 2);
    const added = await server.control("POST", `/__test/rooms/${roomId}/robots`, { count: 40 });
    assert.equal(added.status, 200);
    const ids: string[] = added.body.ids;
    assert.equal(new Set(ids).size, 40);
    const state = await waitForState(rooms[0], (s) => s.entities.size === 43, "43 figures");
    const numbers = [...state.entities.values()].map((e: any) => Number(e.publicNumber));
    assert.equal(new Set(numbers).size, 43, "every figure has a number of its own");
    const first = [...state.entities.keys()].filter((id) => !ids.includes(id)).map((id) => Number(state.entities.get(id).publicNumber));
    assert.ok(ids.every((id) => Number(state.entities.get(id).publicNumber) > Math.max(...first)));
    const before = (await serverState(server, roomId)).entities;
    await advance(server, roomId, 3);
    const after = (await serverState(server, roomId)).entities;
    const moved = ids.filter((id) => after[id].x !== before[id].x || after[id].y !== before[id].y);
    assert.ok(moved.length >= 20, `only ${moved.length} of 40 added robots walked in 3 s`);
    for (const count of [0, 1.5, "3", 1025]) {
      assert.equal((await server.control("POST", `/__test/rooms/${roomId}/robots`, { count })).status, 400, `count ${count}`);
    }
    await leaveAll(rooms);
    const lobby = await server.client().create("game", createOptions({}));
    await waitForState(lobby, (s) => s.hostSessionId === lobby.sessionId);
    assert.equal((await server.control("POST", `/__test/rooms/${lobby.roomId}/robots`, { count: 1 })).status, 409);
    await lobby.leave();
  });

  it("adds robots that keep wandering through a hazard when asked", async () => {
    const { rooms, roomId } = await startPausedMatch(server, 1, 1);
    const seeking: string[] = (await server.control("POST", `/__test/rooms/${roomId}/robots`, { count: 20 })).body.ids;
    const wandering: string[] = (await server.control("POST", `/__test/rooms/${roomId}/robots`, { count: 20, ignoreShelters: true })).body.ids;
    await controlOk(server, `/__test/rooms/${roomId}/hazard`, { phase: "warning", remainingSec: 3600 });
    // Long enough for every robot that seeks shelter to reach one.
    await advance(server, roomId, 15);
    const before = (await serverState(server, roomId)).entities;
    await advance(server, roomId, 2);
    const after = (await serverState(server, roomId)).entities;
    const moved = (ids: string[]) => ids.filter((id) => after[id].x !== before[id].x || after[id].y !== before[id].y).length;
    assert.ok(moved(seeking) <= 2, `${moved(seeking)} of 20 robots still walk after reaching shelter`);
    assert.ok(moved(wandering) >= 10, `only ${moved(wandering)} of 20 wandering robots walked`);
    assert.equal((await server.control("POST", `/__test/rooms/${roomId}/robots`, { count: 1, ignoreShelters: 1 })).status, 400);
    await leaveAll(rooms);
  });

  it("puts fields at edge values: unknown phase, empty public number, ten seats, no config", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 2, 1);
    await controlOk(server, `/__test/rooms/${roomId}/edge`, { case: "emptyPublicNumber", entityId: entityIds[1] });
    await controlOk(server, `/__test/rooms/${roomId}/edge`, { case: "tenSeats" });
    await controlOk(server, `/__test/rooms/${roomId}/edge`, { case: "noConfig" });
    let state = await waitForState(rooms[0], (s) => s.config === undefined && s.humanSlotInfos.length === 10, "edges");
    assert.equal(state.entities.get(entityIds[1]).publicNumber, "");
    assert.equal(state.humanSlotInfos[9].nickname, "座位9");
    assert.equal(state.humanSlotInfos[0].sessionId, rooms[0].sessionId, "the real seats come first");

    // Without config the rules keep the default timing: a bomb is exposed after 5 s.
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: entityIds[1] });
    await advance(server, roomId, 5);
    assert.equal((await serverState(server, roomId)).bombs[0].exposed, true);

    await controlOk(server, `/__test/rooms/${roomId}/edge`, { case: "unknownPhase" });
    state = await waitForState(rooms[0], (s) => s.phase === "intermission", "unknown phase");
    assert.equal((await server.control("POST", `/__test/rooms/${roomId}/advance`, { sec: 1 })).status, 409,
      "the rules stand still outside the known phases");
    await leaveAll(rooms);
  });

  it("keeps the latest kill feed lines, replacing the list so every client decodes the same", async () => {
    const { rooms, roomId, robotIds } = await startPausedMatch(server, 2, 6);
    const old = Array.from({ length: 19 }, (_, i) => `旧${i + 1}`);
    await controlOk(server, `/__test/rooms/${roomId}/state`, { killFeed: old });
    for (let i = 0; i < 3; i++) {
      await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: robotIds[2 * i], targetId: robotIds[2 * i + 1], ageSec: 7 });
    }
    await advance(server, roomId, 0.05);
    const expected = (await serverState(server, roomId)).killFeed;
    assert.equal(expected.length, 20);
    assert.deepEqual(expected.slice(0, 17), old.slice(2));
    assert.ok(expected.slice(17).every((l: string) => l.startsWith("炸弹爆炸，被炸的#")));
    for (const room of rooms) await waitForState(room, (s) => JSON.stringify([...s.killFeed]) === JSON.stringify(expected), "same feed");
    await leaveAll(rooms);
  });
});
