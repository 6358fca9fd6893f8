// The same seed gives the same match; the time scale speeds up the game clock.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, collectMessages, createOptions, serverState, startPausedMatch, startServer, waitForState } from "./harness.js";

/** Figures (without session ids) after a fixed script on a fresh server with `seed`. */
async function scriptedMatch(seed: number): Promise<unknown> {
  const server = await startServer(["--test-control", "--seed", String(seed)]);
  try {
    const { rooms, roomId } = await startPausedMatch(server, 2, 5);
    await advance(server, roomId, 6);
    const state = await serverState(server, roomId);
    await Promise.all(rooms.map((r) => r.leave()));
    return state.entities;
  } finally {
    await server.stop();
  }
}

describe("determinism", () => {
  it("makes the same choices from the same seed and different ones from another", async () => {
    const [first, second, other] = await Promise.all([scriptedMatch(5), scriptedMatch(5), scriptedMatch(6)]);
    assert.deepEqual(first, second);
    assert.notDeepEqual(first, other);
  });

  it("advances the game clock by the scaled step at every tick", async () => {
    const server = await startServer(["--test-control", "--seed", "3", "--time-scale", "20"]);
    try {
      const a = await server.client().create("game", createOptions({ maxClients: 2 }));
      const b = await server.client().joinOrCreate("game", { mode: "quick" });
      assert.equal(b.roomId, a.roomId);
      const assign = collectMessages(a, "assign");
      a.send("ready");
      b.send("ready");
      await assign.next();
      const times: number[] = [];
      a.onStateChange((s: any) => times.push(s.serverTimeMs));
      await waitForState(a, (s) => s.countdownRemainingSec === 0 && times.length >= 5, "countdown over at 20x");
      // 50 ms ticks become 10 ms of real time carrying 200 ms of game time each.
      assert.ok(times.every((t) => t % 200 === 0), times.join(","));
      await Promise.all([a.leave(), b.leave()]);
    } finally {
      await server.stop();
    }
  });
});
