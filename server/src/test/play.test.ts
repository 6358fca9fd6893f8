// Play rules, each in a short scenario on a paused room whose clock the test
// advances: moving, robots, the oath cycle, head texts, bombs, defusing and the hazard.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  advance, collectMessages, controlOk, leaveAll, serverState, startPausedMatch, startServer, waitForReceived,
  waitForState, type RunningServer,
} from "./harness.js";

describe("play", () => {
  let server: RunningServer;
  before(async () => { server = await startServer(["--test-control", "--seed", "21"]); });
  after(async () => { await server.stop(); });

  /** Puts entities at given places through the control channel. */
  const place = (roomId: string, spots: Record<string, [number, number]>) =>
    controlOk(server, `/__test/rooms/${roomId}/state`, {
      entities: Object.fromEntries(Object.entries(spots).map(([id, [x, y]]) => [id, { x, y }])),
    });

  it("moves a human by direction codes at a fixed speed and keeps it inside the world", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 2, 1);
    const me = entityIds[0];
    await place(roomId, { [me]: [100, 100] });
    rooms[0].send("move", { dir: 0 });
    await waitForReceived(server, roomId, "move");
    await advance(server, roomId, 1);
    let e = (await serverState(server, roomId)).entities[me];
    assert.ok(Math.abs(e.x - 170) < 1e-3 && Math.abs(e.y - 100) < 1e-3, `one second east: ${e.x},${e.y}`);
    assert.equal(e.dir, 0);

    rooms[0].send("move", { dir: 3 });
    rooms[0].send("move", { dir: 9 });
    rooms[0].send("move", { dir: "2" });
    await waitForReceived(server, roomId, "move", 3);
    await advance(server, roomId, 1);
    e = (await serverState(server, roomId)).entities[me];
    assert.ok(e.x < 170 && e.y > 100, "south-west; the invalid codes were ignored");
    assert.equal(e.dir, 3);

    await advance(server, roomId, 30);
    e = (await serverState(server, roomId)).entities[me];
    assert.ok(e.x >= 0 && e.y <= 360 && e.x <= 640 && e.y >= 0, "kept inside the world");

    rooms[0].send("move", { dir: 8 });
    await waitForReceived(server, roomId, "move", 4);
    const before = (await serverState(server, roomId)).entities[me];
    await advance(server, roomId, 1);
    e = (await serverState(server, roomId)).entities[me];
    assert.deepEqual([e.x, e.y, e.dir], [before.x, before.y, 8], "stopped");
    await leaveAll(rooms);
  });

  it("lets robots wander inside the world", async () => {
    const { rooms, roomId, robotIds } = await startPausedMatch(server, 2, 6);
    const start = (await serverState(server, roomId)).entities;
    await advance(server, roomId, 8);
    const later = (await serverState(server, roomId)).entities;
    const moved = robotIds.filter((id) => later[id] && (later[id].x !== start[id].x || later[id].y !== start[id].y));
    assert.ok(moved.length >= 3, `robots moved: ${moved.length}`);
    for (const id of robotIds) {
      if (!later[id]) continue;
      assert.ok(later[id].x >= 0 && later[id].x <= 640 && later[id].y >= 0 && later[id].y <= 360);
    }
    await leaveAll(rooms);
  });

  it("runs the oath cycle: robots swear while it is called, then cool-down, then idle", async () => {
    const { rooms, roomId, entityIds, robotIds } = await startPausedMatch(server, 2, 4);
    await controlOk(server, `/__test/rooms/${roomId}/oath`, { phase: "responding" });
    let state = await serverState(server, roomId);
    assert.equal(state.oathPhase, "responding");
    assert.equal(state.oathRemainingSec, 2);
    rooms[0].send("oath");
    await waitForReceived(server, roomId, "oath");
    await advance(server, roomId, 0.5);
    state = await serverState(server, roomId);
    assert.equal(state.entities[entityIds[0]].oathDone, true);
    assert.equal(state.entities[entityIds[0]].headTextKind, "oath");
    assert.ok(state.entities[entityIds[0]].headText.length > 0);
    await advance(server, roomId, 1);
    state = await serverState(server, roomId);
    assert.ok(state.oathRemainingSec > 0 && state.oathRemainingSec < 2, "counts down");
    for (const id of [...robotIds, entityIds[0]]) {
      assert.equal(state.entities[id].oathDone, true, `${id} swore`);
    }
    assert.equal(state.entities[entityIds[1]].oathDone, false, "a human that did not swear");

    await advance(server, roomId, 0.6);
    state = await serverState(server, roomId);
    assert.equal(state.oathPhase, "cd");
    await advance(server, roomId, 10);
    state = await serverState(server, roomId);
    assert.equal(state.oathPhase, "idle");
    assert.equal(state.entities[robotIds[0]].oathDone, false, "oaths are forgotten for the next call");
    await leaveAll(rooms);
  });

  it("shows suspicion and oath head texts for a while, then clears them", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 2, 1);
    await controlOk(server, `/__test/rooms/${roomId}/oath`, { phase: "cd", remainingSec: 100 });
    rooms[0].send("suspicion");
    rooms[1].send("oath");
    await waitForReceived(server, roomId, "oath");
    await waitForReceived(server, roomId, "suspicion");
    const shown = await waitForState(rooms[0], (s) => s.entities.get(entityIds[0]).headTextKind === "suspicion"
      && s.entities.get(entityIds[1]).headTextKind === "oath", "head texts");
    assert.ok(shown.entities.get(entityIds[0]).headTextRemainingSec > 0);
    assert.equal(shown.entities.get(entityIds[1]).oathDone, false, "an oath outside the call is not an answer");
    await advance(server, roomId, 2);
    const state = await serverState(server, roomId);
    assert.deepEqual([state.entities[entityIds[0]].headText, state.entities[entityIds[0]].headTextKind], ["", ""]);
    assert.equal(state.entities[entityIds[0]].headTextRemainingSec, 0);
    await leaveAll(rooms);
  });

  it("places a bomb within range only, one per placer, and exposes it in time", async () => {
    const { rooms, roomId, entityIds, robotIds } = await startPausedMatch(server, 2, 2, ["炸弹人", "路人"]);
    const [me] = entityIds;
    const [near, far] = robotIds;
    await place(roomId, { [me]: [100, 100], [near]: [150, 100], [far]: [300, 300] });
    rooms[0].send("placeBomb", { targetId: far });
    rooms[0].send("placeBomb", { targetId: me });
    rooms[0].send("placeBomb", { targetId: 17 });
    rooms[0].send("placeBomb", { targetId: near });
    rooms[0].send("placeBomb", { targetId: near });
    await waitForReceived(server, roomId, "placeBomb", 5);
    const state = await waitForState(rooms[0], (s) => s.bombs.length > 0, "bomb placed");
    assert.equal(state.bombs.length, 1);
    const bomb = state.bombs[0];
    assert.deepEqual([bomb.placerId, bomb.targetId, bomb.exposed, bomb.placerNickname], [me, near, false, "炸弹人"]);
    assert.equal(bomb.placerPublicNumber, state.entities.get(me).publicNumber);
    assert.equal(bomb.placedAtMs, state.serverTimeMs);
    await advance(server, roomId, 4.9);
    assert.equal((await serverState(server, roomId)).bombs[0].exposed, false);
    await advance(server, roomId, 0.1);
    assert.equal((await serverState(server, roomId)).bombs[0].exposed, true, "exposed after bombExposeSec");
    await leaveAll(rooms);
  });

  it("punishes a bomb on a robot: the robot dies and its placer is out", async () => {
    const { rooms, roomId, entityIds, robotIds } = await startPausedMatch(server, 3, 1);
    const eliminated = collectMessages(rooms[0], "eliminated");
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: robotIds[0] });
    await advance(server, roomId, 7);
    const state = await serverState(server, roomId);
    assert.equal(state.entities[robotIds[0]], undefined);
    assert.equal(state.entities[entityIds[0]], undefined);
    assert.equal(state.bombs.length, 0);
    assert.ok(state.killFeed.some((l: string) => l.includes("炸弹爆炸") && l.includes("因为试图谋杀机器人")), state.killFeed.join("|"));
    const message = (await eliminated.next()) as any;
    assert.match(message.message, /因为试图谋杀机器人/);
    assert.equal(message.reason, "murder");
    assert.equal(typeof message.targetNumber, "string");
    assert.equal(state.phase, "playing", "two humans are left");
    await leaveAll(rooms);
  });

  it("blows up a human carrier with the kill feed line and the eliminated message", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 3, 1, ["甲", "乙", "丙"]);
    const eliminated = collectMessages(rooms[1], "eliminated");
    const before = await serverState(server, roomId);
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: entityIds[1], ageSec: 6.9 });
    await advance(server, roomId, 0.1);
    const state = await serverState(server, roomId);
    const victim = before.entities[entityIds[1]].publicNumber;
    assert.ok(state.killFeed.includes(`炸弹爆炸，被炸的#${victim}是人类，出局！`), state.killFeed.join("|"));
    assert.equal(state.entities[entityIds[1]], undefined);
    assert.deepEqual(await eliminated.next(), {
      message: `你被#${before.entities[entityIds[0]].publicNumber}的炸弹炸死了，出局！`,
      reason: "bomb",
      killerNumber: before.entities[entityIds[0]].publicNumber,
      killerName: "甲",
      targetNumber: victim,
    });
    await leaveAll(rooms);
  });

  it("answers defuse: blocked in the countdown, punished without a bomb, removes exposed bombs", async () => {
    const { rooms, roomId, entityIds, robotIds } = await startPausedMatch(server, 2, 1);
    const blocked = collectMessages(rooms[0], "defuse_blocked");
    const punished = collectMessages(rooms[0], "defuse_punishment");
    await controlOk(server, `/__test/rooms/${roomId}/state`, { set: { countdownRemainingSec: 2 } });
    rooms[0].send("defuse");
    assert.match(((await blocked.next()) as any).message, /不能拆弹/);
    await controlOk(server, `/__test/rooms/${roomId}/state`, { set: { countdownRemainingSec: 0 } });

    rooms[0].send("defuse");
    assert.ok(((await punished.next()) as any).message.length > 0);
    await advance(server, roomId, 4);

    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: robotIds[0], targetId: entityIds[0] });
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[1], targetId: entityIds[0], exposed: true });
    // The two bombs may reach the player in separate patches; until both have,
    // one bomb in view is the first one, not what the defuse left.
    await waitForState(rooms[0], (s) => s.bombs.length === 2, "both bombs in view");
    rooms[0].send("defuse");
    const state = await waitForState(rooms[0], (s) => s.bombs.length === 1, "exposed bomb removed");
    assert.equal(state.bombs[0].placerId, robotIds[0], "the unexposed bomb stays");
    assert.equal(state.entities.get(entityIds[0]).headTextKind, "defuse");
    assert.equal(punished.payloads.length, 1);
    await leaveAll(rooms);
  });

  it("runs the hazard: warning lists shelters, robots head for them, the disaster kills those outside", async () => {
    const { rooms, roomId, entityIds, robotIds } = await startPausedMatch(server, 3, 4);
    const eliminated = collectMessages(rooms[2], "eliminated");
    await controlOk(server, `/__test/rooms/${roomId}/hazard`, { phase: "warning" });
    let state = await serverState(server, roomId);
    assert.equal(state.disasterPhase, "warning");
    assert.equal(state.disasterRemainingSec, 5);
    assert.equal(state.shelters.length, 3);
    const [shelter] = state.shelters;
    const spots: Record<string, [number, number]> = {
      [entityIds[0]]: [shelter.x, shelter.y], [entityIds[1]]: [shelter.x + 5, shelter.y], [entityIds[2]]: [-1, -1],
    };
    spots[entityIds[2]] = shelter.x > 320 ? [20, shelter.y < 180 ? 340 : 20] : [620, shelter.y < 180 ? 340 : 20];
    const distance = (e: any) => Math.min(...state.shelters.map((s: any) => Math.hypot(e.x - s.x, e.y - s.y)));
    await place(roomId, spots);
    state = await serverState(server, roomId);
    const robotDistance = Object.fromEntries(robotIds.map((id) => [id, distance(state.entities[id])]));
    await advance(server, roomId, 2);
    state = await serverState(server, roomId);
    for (const id of robotIds) {
      assert.ok(distance(state.entities[id]) <= Math.max(robotDistance[id], 46 * 0.6 + 4), `robot ${id} heads for a shelter`);
    }
    await advance(server, roomId, 3);
    assert.equal((await serverState(server, roomId)).disasterPhase, "disaster");
    await advance(server, roomId, 5);
    state = await serverState(server, roomId);
    assert.equal(state.disasterPhase, "calm");
    assert.equal(state.shelters.length, 0);
    assert.equal(state.entities[entityIds[2]], undefined, "the human outside is out");
    assert.ok(state.entities[entityIds[0]] && state.entities[entityIds[1]], `the sheltered humans live: ${JSON.stringify(state.killFeed)} ${JSON.stringify(spots)}`);
    assert.ok(state.killFeed.some((l: string) => l.includes("被灾害杀死")), state.killFeed.join("|"));
    const message = (await eliminated.next()) as any;
    assert.equal(message.reason, "disaster");
    assert.match(message.message, /灾害/);
    await leaveAll(rooms);
  });
});
