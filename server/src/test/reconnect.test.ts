// A dropped connection keeps the player's seat for the reconnection window;
// a kick, a protocol error and a consented leave keep none.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import type { Room } from "@colyseus/sdk";
import {
  PLAYER_ID, advance, collectMessages, controlOk, createOptions, leaveAll, leaveCode, startPausedMatch, startServer,
  waitForRoom, waitForState, type RunningServer,
} from "./harness.js";

async function hostAndGuest(server: RunningServer): Promise<{ host: Room; guest: Room }> {
  const host = await server.client().create("game", createOptions());
  const guest = await server.client().joinById(host.roomId, { player_id: PLAYER_ID });
  await waitForState(host, (s) => s.humanSlotInfos.filter((seat: any) => seat.sessionId).length === 2, "two seated");
  return { host, guest };
}

function seatOf(state: any, sessionId: string): number {
  return [...state.humanSlotInfos].findIndex((seat: any) => seat.sessionId === sessionId);
}

describe("reconnection window", () => {
  let server: RunningServer;
  before(async () => { server = await startServer(); });
  after(async () => { await server.stop(); });

  it("keeps a dropped player's seat and takes the same session back with its token", async () => {
    const { host, guest } = await hostAndGuest(server);
    const seat = seatOf(host.state, guest.sessionId);
    const token = guest.reconnectionToken;
    await controlOk(server, `/__test/rooms/${host.roomId}/drop`, { sessionId: guest.sessionId });
    const away = await waitForRoom(server, host.roomId, (r) => r.away.includes(guest.sessionId), "guest away");
    assert.deepEqual(away.clients, [host.sessionId]);
    assert.equal(seatOf(away.state, guest.sessionId), seat, "the seat is kept while the guest is away");

    const back = await server.client().reconnect(token);
    assert.equal(back.sessionId, guest.sessionId);
    const described = await waitForRoom(server, host.roomId, (r) => r.clients.length === 2 && r.away.length === 0, "back");
    assert.equal(seatOf(described.state, guest.sessionId), seat);
    assert.equal(described.state.clientCount, 2);
    await leaveAll([host, back]);
  });

  it("hands a player who was away the messages sent meanwhile, in order", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 2, 1);
    const [, guest] = rooms;
    const token = guest.reconnectionToken;
    await controlOk(server, `/__test/rooms/${roomId}/drop`, { sessionId: guest.sessionId });
    await waitForRoom(server, roomId, (r) => r.away.includes(guest.sessionId), "guest away");
    // A bomb on the away player goes off: it is out, and its "eliminated" waits.
    await controlOk(server, `/__test/rooms/${roomId}/bomb`, { placerId: entityIds[0], targetId: entityIds[1], ageSec: 7 });
    await advance(server, roomId, 0.05);
    await waitForRoom(server, roomId, (r) => r.state.phase === "finished", "the match over");

    const back = await server.client().reconnect(token);
    const eliminated = collectMessages(back, "eliminated");
    const payload = (await eliminated.next()) as { reason: string };
    assert.equal(payload.reason, "bomb");
    await leaveAll([rooms[0], back]);
  });

  it("keeps the figure of a player dropped during play, who stays in the match", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 2, 1);
    const token = rooms[1].reconnectionToken;
    await controlOk(server, `/__test/rooms/${roomId}/drop`, { sessionId: rooms[1].sessionId });
    await waitForRoom(server, roomId, (r) => r.away.length === 1, "guest away");
    await advance(server, roomId, 1);
    const back = await server.client().reconnect(token);
    const state = await waitForState(back, (s) => s.entities?.size === 3, "the figures");
    assert.equal(state.phase, "playing");
    assert.ok(state.entities.has(entityIds[1]), "the returning player's figure is still there");
    await leaveAll([rooms[0], back]);
  });

  it("replaces a connection that still looks open when the same session reconnects", async () => {
    const { host, guest } = await hostAndGuest(server);
    const oldLeft = leaveCode(guest);
    const back = await server.client().reconnect(guest.reconnectionToken);
    assert.equal(back.sessionId, guest.sessionId);
    assert.equal(await oldLeft, 4002);
    const described = await waitForRoom(server, host.roomId, (r) => r.clients.length === 2, "the new connection in");
    assert.ok(described.clients.includes(guest.sessionId));
    assert.ok(seatOf(described.state, guest.sessionId) >= 0);
    await leaveAll([host, back]);
  });

  const noWindow: Array<[string, (server: RunningServer, roomId: string, guest: Room) => Promise<void>]> = [
    ["a kick with a game code", (s, roomId, guest) => controlOk(s, `/__test/rooms/${roomId}/kick`, { sessionId: guest.sessionId, code: 4321 })],
    ["a kick with the error code", (s, roomId, guest) => controlOk(s, `/__test/rooms/${roomId}/kick`, { sessionId: guest.sessionId, code: 4002 })],
    ["a consented leave", async (_s, _roomId, guest) => { await guest.leave(); }],
  ];
  for (const [what, end] of noWindow) {
    it(`keeps no seat after ${what}`, async () => {
      const { host, guest } = await hostAndGuest(server);
      const token = guest.reconnectionToken;
      await end(server, host.roomId, guest);
      const described = await waitForRoom(server, host.roomId, (r) => r.clients.length === 1, "the guest gone");
      assert.deepEqual(described.away, []);
      assert.equal(seatOf(described.state, guest.sessionId), -1, "the seat is free at once");
      await assert.rejects(server.client().reconnect(token), (error: any) => error.code === 524);
      await host.leave();
    });
  }
});

describe("reconnection window running out", () => {
  let server: RunningServer;
  before(async () => { server = await startServer(["--test-control", "--reconnect-window", "0.5"]); });
  after(async () => { await server.stop(); });

  it("frees the seat and counts the player as left once the window is over", async () => {
    const { rooms, roomId, entityIds } = await startPausedMatch(server, 2, 1);
    const token = rooms[1].reconnectionToken;
    await controlOk(server, `/__test/rooms/${roomId}/drop`, { sessionId: rooms[1].sessionId });
    const state = await waitForState(rooms[0], (s) => s.phase === "finished", "finished after the window");
    assert.equal(state.winnerEntityId, entityIds[0]);
    assert.equal(state.resultRows.find((r: any) => r.entityId === entityIds[1]).outcome, "离开");
    await assert.rejects(server.client().reconnect(token), (error: any) => error.code === 524);
    await leaveAll([rooms[0]]);
  });
});

describe("server without the test control flag, on a protocol error", () => {
  let server: RunningServer;
  before(async () => { server = await startServer([]); });
  after(async () => { await server.stop(); });

  it("keeps no seat for a client closed over an unknown message type", async () => {
    const host = await server.client().create("game", createOptions());
    const guest = await server.client().joinById(host.roomId, { player_id: PLAYER_ID });
    await waitForState(host, (s) => seatOf(s, guest.sessionId) >= 0, "guest seated");
    const left = leaveCode(guest);
    guest.send("noSuchType", {});
    assert.equal(await left, 4002);
    await waitForState(host, (s) => seatOf(s, guest.sessionId) === -1, "the guest's seat free at once", 3000);
    await host.leave();
  });
});
