// The end of a match (winner, result table), leaving during play, the rematch
// back to the lobby, and a whole match played by two SDK clients.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  PLAYER_ID, advance, collectMessages, controlOk, createOptions, leaveAll, serverState, startPausedMatch,
  startServer, waitForRoom, waitForState, type RunningServer,
} from "./harness.js";

describe("end and rematch", () => {
  let server: RunningServer;
  before(async () => { server = await startServer(["--test-control", "--seed", "31", "--time-scale", "20"]); });
  after(async () => { await server.stop(); });

  it("finishes when one human is left, with the winner and a result row per human", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 3, 2, ["赢家", "次席", "先走"]);
    const numbers = (await serverState(server, roomId)).entities;
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: entityIds[2], ageSec: 7 });
    await advance(server, roomId, 2);
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: entityIds[1], ageSec: 7 });
    await advance(server, roomId, 0.05);
    const state = await waitForState(rooms[0], (s) => s.phase === "finished", "finished");
    assert.equal(state.winnerEntityId, entityIds[0]);
    assert.equal(state.winnerPublicNumber, numbers[entityIds[0]].publicNumber);
    assert.equal(state.winnerNickname, "赢家");
    const rows = state.resultRows.map((r: any) => r.toJSON());
    assert.deepEqual(rows.map((r: any) => [r.entityId, r.nickname, r.outcome]), [
      [entityIds[0], "赢家", "胜利"], [entityIds[1], "次席", "出局"], [entityIds[2], "先走", "出局"],
    ]);
    assert.ok(rows[0].survivalSec >= rows[1].survivalSec && rows[1].survivalSec > rows[2].survivalSec);
    assert.equal(rows[1].publicNumber, numbers[entityIds[1]].publicNumber);
    assert.equal(state.bombs.length, 0);
    await leaveAll(rooms);
  });

  it("counts a human who leaves during play as out", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 2, 1);
    const number = (await serverState(server, roomId)).entities[entityIds[1]].publicNumber;
    await rooms[1].leave();
    const state = await waitForState(rooms[0], (s) => s.phase === "finished", "finished after the leave");
    assert.equal(state.winnerEntityId, entityIds[0]);
    assert.ok([...state.killFeed].includes(`#${number}是人类，离开了游戏`));
    assert.equal(state.resultRows.find((r: any) => r.entityId === entityIds[1]).outcome, "离开");
    assert.equal(state.humanSlotInfos[1].sessionId, undefined);
    await leaveAll(rooms);
  });

  it("keeps the outcome of a human who was out before leaving", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 3, 1);
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: entityIds[2], ageSec: 7 });
    await advance(server, roomId, 0.05);
    await rooms[2].leave();
    await waitForRoom(server, roomId, (r) => r.clients.length === 2, "the bombed player gone");
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: entityIds[1], ageSec: 7 });
    await advance(server, roomId, 0.05);
    const state = await waitForState(rooms[0], (s) => s.phase === "finished", "finished");
    assert.deepEqual(state.resultRows.map((r: any) => [r.entityId, r.outcome]), [
      [entityIds[0], "胜利"], [entityIds[1], "出局"], [entityIds[2], "出局"],
    ]);
    assert.ok(![...state.killFeed].some((l: string) => l.includes("离开了游戏")), state.killFeed.join("|"));
    await leaveAll(rooms);
  });

  it("takes the bombs of a placer or carrier who leaves, and the match goes on", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 4, 1);
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: entityIds[1], ageSec: 6 });
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[2], targetId: entityIds[3], ageSec: 6 });
    await rooms[0].leave();
    await rooms[3].leave();
    let state = await waitForState(rooms[1], (s) => s.bombs.length === 0 && s.entities.size === 3, "both bombs gone");
    assert.equal(state.phase, "playing", "two humans are left");
    await advance(server, roomId, 2);
    state = await serverState(server, roomId);
    assert.equal(state.phase, "playing");
    assert.ok(state.entities[entityIds[1]] && state.entities[entityIds[2]], "no bomb went off");
    assert.equal(state.hostSessionId, rooms[1].sessionId, "the host passed on");
    await leaveAll(rooms);
  });

  it("two clients play from the lobby to the result table and back with a rematch", async () => {
    const a = await server.client().create("game", createOptions({ maxClients: 2, botCount: 2 }));
    const b = await server.client().joinById(a.roomId, { player_id: PLAYER_ID });
    const assignA = collectMessages(a, "assign");
    const assignB = collectMessages(b, "assign");
    a.send("setNickname", { nickname: "甲" });
    b.send("setNickname", { nickname: "乙" });
    a.send("ready");
    b.send("ready");
    const idA = ((await assignA.next()) as any).entityId;
    const idB = ((await assignB.next()) as any).entityId;
    await waitForState(a, (s) => s.phase === "playing" && s.countdownRemainingSec === 0, "play begins");
    // Hold the hazard off, so that at this speed no disaster ends the match first.
    await controlOk(server, `/__test/rooms/${a.roomId}/hazard`, { phase: "calm", remainingSec: 3600 });

    // Walk b next to a and plant a bomb on it; with b's bomb on a human, a is out and b wins.
    await controlOk(server, `/__test/rooms/${a.roomId}/state`, { entities: { [idA]: { x: 300, y: 200 }, [idB]: { x: 330, y: 200 } } });
    b.send("placeBomb", { targetId: idA });
    const eliminated = collectMessages(a, "eliminated");
    await waitForState(b, (s) => s.bombs.length === 1, "bomb placed");
    const finished = await waitForState(b, (s) => s.phase === "finished", "match over");
    assert.equal(finished.winnerEntityId, idB);
    assert.equal(((await eliminated.next()) as any).reason, "bomb");
    assert.equal(finished.resultRows.length, 2);
    const described = await waitForRoom(server, a.roomId, (r) => r.metadata.isPlaying === true, "still playing");
    assert.equal(described.locked, true);

    a.send("rematch");
    const lobby = await waitForState(b, (s) => s.phase === "lobby", "back in the lobby");
    assert.deepEqual(lobby.humanSlotInfos.map((s: any) => [s.sessionId, s.ready]), [[a.sessionId, false], [b.sessionId, false]]);
    assert.equal(lobby.entities.size, 0);
    assert.equal(lobby.resultRows.length, 0);
    assert.equal(lobby.winnerEntityId, "");
    const reopened = await waitForRoom(server, a.roomId, (r) => r.metadata.isPlaying === false, "open again");
    assert.equal(reopened.locked, true, "full rooms stay closed");

    // A second match starts with new figures.
    a.send("ready");
    b.send("ready");
    const second = ((await assignA.next()) as any).entityId;
    assert.notEqual(second, idA);
    await waitForState(a, (s) => s.phase === "playing" && s.entities.has(second), "second match");
    await leaveAll([a, b]);
  });

  it("reopens a room that is not full for joining after the rematch", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 2, 1, [], 3);
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: entityIds[1], ageSec: 7 });
    await advance(server, roomId, 0.05);
    await waitForState(rooms[0], (s) => s.phase === "finished");
    await assert.rejects(server.client().joinById(roomId, { player_id: PLAYER_ID }), /locked|not found/);
    // Only a seated player may ask; the first request wins.
    rooms[1].send("rematch");
    rooms[0].send("rematch");
    await waitForState(rooms[0], (s) => s.phase === "lobby");
    await waitForRoom(server, roomId, (r) => r.metadata.isPlaying === false && r.locked === false, "unlocked");
    const joined = await server.client().joinById(roomId, { player_id: PLAYER_ID });
    await waitForState(joined, (s) => s.humanSlotInfos[2].sessionId === joined.sessionId, "seated after the rematch");
    await leaveAll([...rooms, joined]);
  });
});
