// The room type, its options and metadata, the listing route and the test
// control channel's state, send, kick and received endpoints.
import assert from "node:assert/strict";
import { request } from "node:http";
import { after, before, describe, it } from "node:test";
import {
  PLAYER_ID, collectMessages, controlOk, createOptions, leaveCode, startServer, waitForState,
  type RunningServer,
} from "./harness.js";

describe("game room and control channel", () => {
  let server: RunningServer;
  before(async () => { server = await startServer(["--test-control", "--seed", "7"]); });
  after(async () => { await server.stop(); });

  it("lists nothing on a fresh server", async () => {
    const answer = await fetch(`${server.httpUrl}/matchmake/game`);
    assert.equal(answer.status, 200);
    assert.deepEqual(await answer.json(), []);
  });

  it("creates a room from the create options, lists it and lets a second client join by id", async () => {
    const host = await server.client().create("game", createOptions({ roomName: "  夜宵局 ", maxClients: 3, botCount: 5 }));
    const state = await waitForState(host, (s) => s.hostSessionId === host.sessionId, "host seated");
    assert.equal(state.phase, "lobby");
    assert.equal(state.roomDisplayName, "夜宵局");
    assert.equal(state.humanCount, 3);
    assert.equal(state.botCount, 5);
    assert.equal(state.humanSlotInfos.length, 3);
    assert.equal(state.humanSlotInfos[0].sessionId, host.sessionId);
    assert.equal(state.humanSlotInfos[1].sessionId, undefined);
    assert.equal(state.worldW, 640);
    assert.equal(state.worldH, 360);

    const listing = await (await fetch(`${server.httpUrl}/matchmake/game`)).json();
    const entry = listing.find((r: any) => r.roomId === host.roomId);
    assert.ok(entry, "the room is listed");
    assert.equal(entry.clients, 1);
    assert.equal(entry.maxClients, 3);
    assert.deepEqual(entry.metadata, { roomName: "夜宵局", botCount: 5, isPlaying: false });

    const guest = await server.client().joinById(host.roomId, { player_id: PLAYER_ID });
    await waitForState(host, (s) => s.clientCount === 2 && s.humanSlotInfos[1].sessionId === guest.sessionId, "guest seated");
    await guest.leave();
    await host.leave();
  });

  it("applies state edits from the control channel, including unsetting fields", async () => {
    const room = await server.client().create("game", createOptions());
    await waitForState(room, (s) => s.hostSessionId === room.sessionId);
    await controlOk(server, `/__test/rooms/${room.roomId}/state`, {
      set: { phase: "playing", serverTimeMs: 1234.5, roomDisplayName: null },
      entities: { e1: { publicNumber: "", x: 10, y: 20, dir: 8 }, e2: { publicNumber: "7" } },
      bombs: [{ placerId: "e1", targetId: "e2", placedAtMs: 1000, exposed: true }],
      killFeed: ["一", "二"],
      humanSlotInfos: Array.from({ length: 10 }, (_, i) => ({ sessionId: `s${i}`, nickname: "  ", ready: i % 2 === 0 })),
      config: { oathResponseSec: 3 },
    });
    const state = await waitForState(room, (s) => s.phase === "playing" && s.entities.size === 2, "edited state");
    assert.equal(state.serverTimeMs, 1234.5);
    assert.equal(state.roomDisplayName, undefined);
    assert.equal(state.entities.get("e1").publicNumber, "");
    assert.equal(state.entities.get("e1").dir, 8);
    assert.equal(state.bombs[0].exposed, true);
    assert.deepEqual([...state.killFeed], ["一", "二"]);
    assert.equal(state.humanSlotInfos.length, 10);
    assert.equal(state.config.oathResponseSec, 3);
    assert.equal(state.config.oathCdSec, undefined);

    await controlOk(server, `/__test/rooms/${room.roomId}/state`, {
      set: { phase: "rätsel" }, entities: { e1: { x: null }, e2: null }, config: null, killFeed: ["三"],
    });
    const edited = await waitForState(room, (s) => s.phase === "rätsel", "second edit");
    assert.equal(edited.entities.size, 1);
    assert.equal(edited.entities.get("e1").x, undefined);
    assert.equal(edited.entities.get("e1").y, 20);
    assert.equal(edited.config, undefined);
    assert.deepEqual([...edited.killFeed], ["三"]);

    await controlOk(server, `/__test/rooms/${room.roomId}/state`, { entities: null, bombs: null });
    const emptied = await waitForState(room, (s) => s.entities === undefined, "entities removed");
    assert.equal(emptied.bombs, undefined);
    await room.leave();
  });

  it("refuses bad edits with a readable error and changes nothing", async () => {
    const room = await server.client().create("game", createOptions());
    const cases: Array<[unknown, RegExp]> = [
      [{ set: { phase: 3 } }, /phase must be a string/],
      [{ set: { humanCount: 300 } }, /0 to 255/],
      [{ set: { nope: 1 } }, /no primitive field "nope"/],
      [JSON.parse('{"set": {"__proto__": {"phase": "x"}}}'), /no primitive field "__proto__"/],
      [{ entities: { e1: { constructor: 1 } } }, /no primitive field "constructor"/],
      [{ entities: { e1: { x: "left" } } }, /must be a finite number/],
      [{ killFeed: [1] }, /list of strings/],
      [{ bogus: true }, /unknown key "bogus"/],
      [{ set: { phase: "finished" }, bombs: [{ exposed: "yes" }] }, /must be a boolean/],
    ];
    for (const [body, error] of cases) {
      const answer = await server.control("POST", `/__test/rooms/${room.roomId}/state`, body);
      assert.equal(answer.status, 400, JSON.stringify(body));
      assert.match(answer.body.error, error);
    }
    const described = (await server.control("GET", `/__test/rooms/${room.roomId}/state`)).body;
    assert.equal(described.state.phase, "lobby", "a refused edit applies none of its parts");
    assert.equal((await server.control("POST", "/__test/rooms/nosuchroom/state", {})).status, 404);
    await room.leave();
  });

  it("sends server messages with any payload and records every client message", async () => {
    const room = await server.client().create("game", createOptions());
    await waitForState(room, (s) => s.hostSessionId === room.sessionId);
    const numbers = collectMessages(room, "numbers");
    const bare = collectMessages(room, "bare");
    await controlOk(server, `/__test/rooms/${room.roomId}/send`, { sessionId: room.sessionId, type: "numbers", payload: [1, 2.5, "x"] });
    await controlOk(server, `/__test/rooms/${room.roomId}/send`, { type: "bare" });
    assert.deepEqual(await numbers.next(), [1, 2.5, "x"]);
    assert.equal(await bare.next(), undefined);

    room.send("setNickname", { nickname: "阿明" });
    room.send("whatever", 42);
    room.send("oath");
    await waitForState(room, (s) => s.humanSlotInfos[0].nickname === "阿明", "nickname applied");
    let received: any[] = [];
    for (let i = 0; i < 100 && received.length < 3; i++) {
      received = (await server.control("GET", `/__test/rooms/${room.roomId}/received`)).body;
    }
    assert.deepEqual(received, [
      { sessionId: room.sessionId, type: "setNickname", payload: { nickname: "阿明" } },
      { sessionId: room.sessionId, type: "whatever", payload: 42 },
      { sessionId: room.sessionId, type: "oath" },
    ]);
    const unknownSession = await server.control("POST", `/__test/rooms/${room.roomId}/send`, { sessionId: "nobody", type: "x" });
    assert.equal(unknownSession.status, 404);
    await room.leave();
  });

  it("ends a membership from the server side with the given close code", async () => {
    const room = await server.client().create("game", createOptions());
    await waitForState(room, (s) => s.hostSessionId === room.sessionId);
    const left = leaveCode(room);
    await controlOk(server, `/__test/rooms/${room.roomId}/kick`, { sessionId: room.sessionId, code: 4321 });
    assert.equal(await left, 4321);
  });

  it("refuses web pages, foreign Host headers and bodies that are not JSON", async () => {
    const room = await server.client().create("game", createOptions());
    await waitForState(room, (s) => s.hostSessionId === room.sessionId);
    const send = (method: string, headers: Record<string, string>): Promise<number> => new Promise((resolve, reject) => {
      const req = request({ host: "127.0.0.1", port: server.port, method, path: `/__test/rooms/${room.roomId}/start`, headers },
        (res) => { res.resume(); res.on("end", () => resolve(res.statusCode ?? 0)); });
      req.on("error", reject);
      req.end(method === "POST" ? "{}" : undefined);
    });
    const json = { "Content-Type": "application/json" };
    const cases: Array<[string, Record<string, string>, number]> = [
      ["POST", { ...json, Origin: "http://evil.example" }, 403],
      ["POST", { ...json, Origin: "null" }, 403],
      ["POST", { ...json, Host: "evil.example" }, 403],
      ["POST", { "Content-Type": "text/plain" }, 415],
      ["POST", { "Content-Type": "application/x-www-form-urlencoded" }, 415],
    ];
    for (const [method, headers, status] of cases) assert.equal(await send(method, headers), status, JSON.stringify(headers));
    const described = (await server.control("GET", `/__test/rooms/${room.roomId}/state`)).body;
    assert.equal(described.state.phase, "lobby", "no refused request started the match");
    await room.leave();
  });

  it("lists the live rooms", async () => {
    const room = await server.client().create("game", createOptions());
    const ids = (await server.control("GET", "/__test/rooms")).body;
    assert.ok(ids.includes(room.roomId));
    await room.leave();
  });
});

describe("server without the test control flag", () => {
  let server: RunningServer;
  before(async () => { server = await startServer([]); });
  after(async () => { await server.stop(); });

  it("has no control channel", async () => {
    const room = await server.client().create("game", createOptions());
    assert.equal((await server.control("GET", "/__test/rooms")).status, 404);
    assert.equal((await server.control("POST", `/__test/rooms/${room.roomId}/state`, { set: { phase: "x" } })).status, 404);
    await room.leave();
  });

  it("closes the connection of a client that sends an unknown message type", async () => {
    const room = await server.client().create("game", createOptions());
    await waitForState(room, (s) => s.hostSessionId === room.sessionId);
    const left = leaveCode(room);
    room.send("noSuchType", {});
    assert.equal(await left, 4002);
  });
});
