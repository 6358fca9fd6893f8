// The load script works end to end in a tiny bounded run (the full run is `npm run load`).
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { describe, it } from "node:test";

const SCRIPT = join(dirname(fileURLToPath(import.meta.url)), "..", "load", "load_test.js");

describe("load script", () => {
  it("reports patch bytes, CPU and memory for a small run", async () => {
    const { stdout } = await promisify(execFile)(process.execPath,
      [SCRIPT, "--rooms", "2", "--humans", "2", "--bots", "2", "--seconds", "1", "--json"], { timeout: 60_000 });
    const report = JSON.parse(stdout);
    assert.equal(report.clients, 4);
    assert.equal(report.figuresOnMap, 8);
    assert.ok(report.patchesPerClientPerSec > 0 && report.patchBytesPerSec > 0, stdout);
    assert.deepEqual(report.roomsPerProcess, [2]);
    assert.ok(report.serverRssMb[0] > 0 && report.serverCpuPercentOfOneCore[0] >= 0, stdout);
    for (const kind of ["list", "create", "join"]) {
      assert.ok(report.matchmaking[kind].n > 0 && report.matchmaking[kind].medianMs > 0, stdout);
    }
  });

  it("spreads the rooms over two processes that share a Redis", async () => {
    const { stdout } = await promisify(execFile)(process.execPath,
      [SCRIPT, "--processes", "2", "--rooms", "2", "--humans", "2", "--bots", "2", "--seconds", "1", "--json"],
      { timeout: 60_000 });
    const report = JSON.parse(stdout);
    assert.equal(report.rooms, 4);
    assert.equal(report.figuresOnMap, 16);
    assert.equal(report.roomsPerProcess.reduce((a: number, b: number) => a + b, 0), 4, stdout);
    assert.equal(report.serverCpuPercentOfOneCore.length, 2);
    assert.ok(report.redisCpuPercentOfOneCore >= 0, stdout);
    assert.ok(report.matchmaking.join.n > 0, stdout);
  });

  it("refuses runs beyond its bounds", async () => {
    await assert.rejects(promisify(execFile)(process.execPath, [SCRIPT, "--rooms", "500"], { timeout: 10_000 }),
      /rooms 1\.\.60/);
  });
});
