// Load check of the development server: one server process, or several that
// share a Redis, on 127.0.0.1 hold many rooms of playing humans and robots;
// raw protocol clients count the patch bytes they receive while the script
// samples each process's CPU time and memory, and a prober measures how long
// matchmaking takes meanwhile (list, create, join by id), one request at a
// time, through the processes in turn.
//
//   node dist/load/load_test.js [--rooms 50] [--humans 8] [--bots 8] [--seconds 30]
//                               [--processes 1] [--redis] [--json]
//
// --rooms counts rooms per process, so that every process holds about as many
// rooms as the one process of a run with --processes 1; with several
// processes a room is created through one and filled through the next, and
// the framework decides where it lives. --redis shares a Redis even with one
// process (what the shared registry alone costs).
//
// Bounded: at most 60 rooms per process, 4 processes, 8 humans and 8 robots
// per room, 120 measured seconds, one matchmaking request in flight at a time,
// and every wait has a deadline.
import { spawn, type ChildProcess } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import WebSocket from "ws";
import { startRedis, startServerProcess, stopChild, type RunningRedis } from "../process_group.js";

const MAIN = join(dirname(fileURLToPath(import.meta.url)), "..", "main.js");
const SETUP_DEADLINE_MS = 90_000;
// The prober's pause between rounds: a round creates and disposes a room, and
// a faster prober would weigh on the CPU figures it sits beside.
const PROBE_PAUSE_MS = 200;
const FRAME_JOIN_ROOM = 10;
const FRAME_LEAVE_ROOM = 12;
const FRAME_ROOM_DATA = 13;
const FRAME_ROOM_STATE = 14;
const FRAME_PATCH = 15;

interface Options {
  rooms: number; humans: number; bots: number; seconds: number; processes: number; redis: boolean; json: boolean;
}

function parseOptions(args: string[]): Options {
  const options: Options = { rooms: 50, humans: 8, bots: 8, seconds: 30, processes: 1, redis: false, json: false };
  const limits: Record<string, [number, number]> = {
    rooms: [1, 60], humans: [2, 8], bots: [1, 8], seconds: [1, 120], processes: [1, 4],
  };
  for (let i = 0; i < args.length; i++) {
    const name = args[i].replace(/^--/, "");
    if (name === "json") { options.json = true; continue; }
    if (name === "redis") { options.redis = true; continue; }
    const limit = limits[name];
    const value = Number(args[++i]);
    if (!limit || !Number.isInteger(value) || value < limit[0] || value > limit[1]) {
      throw new Error(`bad option ${args[i - 1]} (rooms 1..60, humans 2..8, bots 1..8, seconds 1..120, processes 1..4)`);
    }
    (options as unknown as Record<string, number>)[name] = value;
  }
  return options;
}

/** A message frame: ROOM_DATA, the type as a short schema string, an optional msgpack payload. */
function messageFrame(type: string, payload: number[] = []): Buffer {
  const name = Buffer.from(type, "utf8");
  return Buffer.from([FRAME_ROOM_DATA, 0xa0 | name.length, ...name, ...payload]);
}
const READY = messageFrame("ready");
const OATH = messageFrame("oath");
/** "move" {dir: d}, the payload as a msgpack fixmap. */
const moveFrame = (dir: number): Buffer => messageFrame("move", [0x81, 0xa3, 0x64, 0x69, 0x72, dir]);

class LoadClient {
  patchBytes = 0;
  patches = 0;
  joined = false;
  private socket?: WebSocket;

  async join(base: string, method: string, target: string, options: object): Promise<string> {
    const response = await fetch(`${base}/matchmake/${method}/${target}`, {
      method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(options),
    });
    const seat = await response.json() as {
      roomId: string; processId: string; sessionId: string; publicAddress?: string; error?: string;
    };
    if (!response.ok) throw new Error(`${method} failed: ${seat.error}`);
    await this.claim(base, seat);
    return seat.roomId;
  }

  /** Opens the seat's socket (at the holder's public address, if it names one) and waits for the full state. */
  async claim(base: string, seat: { roomId: string; processId: string; sessionId: string; publicAddress?: string }): Promise<void> {
    const host = seat.publicAddress ? `ws://${seat.publicAddress}` : base.replace("http", "ws");
    const socket = new WebSocket(`${host}/${seat.processId}/${seat.roomId}?sessionId=${seat.sessionId}`);
    this.socket = socket;
    await new Promise<void>((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("join timed out")), SETUP_DEADLINE_MS);
      socket.on("message", (data: Buffer) => {
        const code = data[0];
        if (code === FRAME_JOIN_ROOM) socket.send(Buffer.from([FRAME_JOIN_ROOM]));
        else if (code === FRAME_ROOM_STATE && !this.joined) {
          this.joined = true;
          clearTimeout(timer);
          resolve();
        } else if (code === FRAME_PATCH) {
          this.patches++;
          this.patchBytes += data.length;
        }
      });
      socket.on("error", reject);
    });
  }

  send(frame: Buffer): void {
    if (this.socket?.readyState === WebSocket.OPEN) this.socket.send(frame);
  }

  close(): void {
    this.socket?.close();
  }

  /** Leaves the room as a player does (LEAVE_ROOM), so no seat is kept for a reconnection. */
  leave(): void {
    this.send(Buffer.from([FRAME_LEAVE_ROOM]));
    this.close();
  }
}

/** CPU seconds (user + system) and resident memory of a process, from /proc. */
function sampleProcess(pid: number): { cpuSec: number; rssMb: number; peakRssMb: number } {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  const ticksPerSecond = 100;
  const cpuSec = (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const kb = (key: string) => Number(new RegExp(`${key}:\\s+(\\d+)`).exec(status)?.[1] ?? 0);
  return { cpuSec, rssMb: kb("VmRSS") / 1024, peakRssMb: kb("VmHWM") / 1024 };
}

/** One server process under load: its child, its HTTP base, and the rooms it holds. */
interface LoadedProcess { child: ChildProcess; base: string }

async function startAlone(): Promise<LoadedProcess> {
  const child = spawn(process.execPath, [MAIN, "--host", "127.0.0.1", "--port", "0", "--seed", "1", "--test-control"],
    { stdio: ["ignore", "pipe", "inherit"] });
  const port = await new Promise<number>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the server did not start")), 10_000);
    createInterface({ input: child.stdout! }).on("line", (line) => {
      const match = /^LISTENING (\d+)$/.exec(line);
      if (match) { clearTimeout(timer); resolve(Number(match[1])); }
    });
    child.once("exit", (code) => reject(new Error(`the server exited with ${code}`)));
  });
  return { child, base: `http://127.0.0.1:${port}` };
}

async function control(base: string, method: string, path: string, body?: unknown): Promise<any> {
  const response = await fetch(`${base}${path}`, {
    method, headers: body ? { "Content-Type": "application/json" } : {}, body: body ? JSON.stringify(body) : undefined,
  });
  return response.json();
}

/** The base of the process whose live rooms include the room. */
async function holderOf(processes: LoadedProcess[], roomId: string): Promise<string> {
  for (const p of processes) {
    const ids = await control(p.base, "GET", "/__test/rooms") as string[];
    if (ids.includes(roomId)) return p.base;
  }
  throw new Error(`no process holds room ${roomId}`);
}

function percentile(sortedMs: number[], fraction: number): number {
  if (sortedMs.length === 0) return NaN;
  const index = Math.min(sortedMs.length - 1, Math.ceil(fraction * sortedMs.length) - 1);
  return Number(sortedMs[Math.max(0, index)].toFixed(1));
}

function summary(samplesMs: number[]): { n: number; medianMs: number; p99Ms: number } {
  const sorted = [...samplesMs].sort((a, b) => a - b);
  return { n: sorted.length, medianMs: percentile(sorted, 0.5), p99Ms: percentile(sorted, 0.99) };
}

/**
 * Measures matchmaking while the rooms play, one request at a time until
 * `until`: a listing, a create (through one process) and a join by id into
 * that room (through the next), each timed from the request to its whole
 * answer; the two seats are then claimed and left, so the room goes away.
 */
async function probeMatchmaking(processes: LoadedProcess[], until: number): Promise<Record<string, number[]>> {
  const samples: Record<string, number[]> = { list: [], create: [], join: [] };
  const timed = async (what: string, request: () => Promise<Response>): Promise<any> => {
    const started = performance.now();
    const response = await request();
    const body = await response.json();
    samples[what].push(performance.now() - started);
    if (!response.ok) throw new Error(`${what} failed: ${JSON.stringify(body)}`);
    return body;
  };
  const post = (base: string, path: string, body: unknown) => () => fetch(`${base}${path}`, {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
  });
  for (let round = 0; Date.now() < until; round++) {
    const through = processes[round % processes.length].base;
    const next = processes[(round + 1) % processes.length].base;
    await timed("list", () => fetch(`${through}/matchmake/game`));
    const seat = await timed("create", post(through, "/matchmake/create/game",
      { mode: "custom", roomName: "probe", maxClients: 2, botCount: 1, player_id: "load-test-probe" }));
    const second = await timed("join", post(next, `/matchmake/joinById/${seat.roomId}`, { player_id: "load-test-probe" }));
    const players = [new LoadClient(), new LoadClient()];
    await Promise.all([players[0].claim(through, seat), players[1].claim(next, second)]);
    players.forEach((p) => p.leave());
    await new Promise((r) => setTimeout(r, PROBE_PAUSE_MS));
  }
  return samples;
}

async function main(): Promise<void> {
  const options = parseOptions(process.argv.slice(2));
  const shared = options.redis || options.processes > 1;
  let redis: RunningRedis | undefined;
  const processes: LoadedProcess[] = [];
  const clients: LoadClient[] = [];
  const timers: NodeJS.Timeout[] = [];
  try {
    if (shared) {
      redis = await startRedis();
      for (let i = 0; i < options.processes; i++) {
        processes.push(await startServerProcess(redis.url, 0, ["--seed", String(i + 1), "--test-control"]));
      }
    } else {
      processes.push(await startAlone());
    }

    // Fill every room: the first client creates it (through the processes in
    // turn), the others join it by id (through the next one), then all are ready.
    const totalRooms = options.rooms * options.processes;
    const fill = async (i: number): Promise<string> => {
      const through = processes[i % processes.length].base;
      const next = processes[(i + 1) % processes.length].base;
      const first = new LoadClient();
      clients.push(first);
      const roomId = await first.join(through, "create", "game",
        { mode: "custom", roomName: "load", maxClients: options.humans, botCount: options.bots, player_id: "load-test-player" });
      const others = Array.from({ length: options.humans - 1 }, () => new LoadClient());
      clients.push(...others);
      await Promise.all(others.map((c) => c.join(next, "joinById", roomId, { player_id: "load-test-player" })));
      return roomId;
    };
    const roomIds: string[] = [];
    if (processes.length === 1) {
      roomIds.push(...await Promise.all(Array.from({ length: totalRooms }, (_, i) => fill(i))));
    } else {
      // The framework places a new room on the process with the fewest rooms,
      // but each process shares its count at most once a second, so creates
      // close together all land on one. One create a second keeps them even.
      for (let i = 0; i < totalRooms; i++) {
        if (i > 0) await new Promise((r) => setTimeout(r, 1100));
        roomIds.push(await fill(i));
      }
    }
    const holders = await Promise.all(roomIds.map((id) => holderOf(processes, id)));
    for (const client of clients) client.send(READY);

    // Wait for every match to begin, then keep the hazard away so that all figures stay on the map.
    const deadline = Date.now() + SETUP_DEADLINE_MS;
    for (const [i, roomId] of roomIds.entries()) {
      for (;;) {
        const room = await control(holders[i], "GET", `/__test/rooms/${roomId}/state`);
        if (room.state?.phase === "playing" && room.state.countdownRemainingSec === 0) break;
        if (Date.now() > deadline) throw new Error(`room ${roomId} did not start`);
        await new Promise((r) => setTimeout(r, 100));
      }
      await control(holders[i], "POST", `/__test/rooms/${roomId}/hazard`, { phase: "calm", remainingSec: 3600 });
    }

    // Humans change direction about once a second and swear now and then.
    for (const [i, client] of clients.entries()) {
      timers.push(setInterval(() => {
        client.send(moveFrame((i + Math.floor(Date.now() / 1000)) % 9));
        if (Math.random() < 0.1) client.send(OATH);
      }, 900 + (i % 200)));
    }

    for (const client of clients) { client.patchBytes = 0; client.patches = 0; }
    const sampled = [...processes.map((p) => p.child.pid!), ...(redis ? [redis.child.pid!] : [])];
    const before = sampled.map(sampleProcess);
    const startedAt = Date.now();
    const peakRss = before.map((b) => b.rssMb);
    const sampler = setInterval(() => {
      sampled.forEach((pid, i) => { peakRss[i] = Math.max(peakRss[i], sampleProcess(pid).rssMb); });
    }, 1000);
    const latency = await probeMatchmaking(processes, startedAt + options.seconds * 1000);
    clearInterval(sampler);
    const elapsedSec = (Date.now() - startedAt) / 1000;
    const after = sampled.map(sampleProcess);
    const describedRooms = await Promise.all(roomIds.map((id, i) => control(holders[i], "GET", `/__test/rooms/${id}/state`)));
    const figures = describedRooms.reduce((n, r) => n + Object.keys(r.state.entities ?? {}).length, 0);
    const totalBytes = clients.reduce((n, c) => n + c.patchBytes, 0);
    const totalPatches = clients.reduce((n, c) => n + c.patches, 0);
    const cpuPercent = (i: number): number => Number((((after[i].cpuSec - before[i].cpuSec) / elapsedSec) * 100).toFixed(1));
    const report = {
      processes: options.processes,
      sharedRedis: shared,
      rooms: totalRooms,
      clients: clients.length,
      figuresOnMap: figures,
      measuredSec: Number(elapsedSec.toFixed(1)),
      patchesPerClientPerSec: Number((totalPatches / clients.length / elapsedSec).toFixed(1)),
      patchBytesPerSec: Math.round(totalBytes / elapsedSec),
      patchBytesPerSecPerClient: Math.round(totalBytes / clients.length / elapsedSec),
      roomsPerProcess: processes.map((p) => holders.filter((h) => h === p.base).length),
      serverCpuPercentOfOneCore: processes.map((_, i) => cpuPercent(i)),
      serverRssMb: processes.map((_, i) => Number(after[i].rssMb.toFixed(1))),
      serverPeakRssMb: processes.map((_, i) => Number(Math.max(peakRss[i], after[i].peakRssMb).toFixed(1))),
      redisCpuPercentOfOneCore: redis ? cpuPercent(processes.length) : null,
      matchmaking: { list: summary(latency.list), create: summary(latency.create), join: summary(latency.join) },
    };
    if (options.json) {
      process.stdout.write(`${JSON.stringify(report)}\n`);
    } else {
      for (const [key, value] of Object.entries(report)) {
        process.stdout.write(`${key}: ${typeof value === "object" && value !== null ? JSON.stringify(value) : value}\n`);
      }
    }
  } finally {
    timers.forEach(clearInterval);
    clients.forEach((c) => c.close());
    await Promise.all(processes.map((p) => stopChild(p.child)));
    if (redis) await redis.stop();
  }
}

main().catch((error) => {
  process.stderr.write(`load test failed: ${(error as Error).message}\n`);
  process.exit(1);
});
