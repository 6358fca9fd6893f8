// Load check of the development server: one server process on 127.0.0.1 holds
// many rooms of playing humans and robots; raw protocol clients count the patch
// bytes they receive while the script samples the server's CPU time and memory.
//
//   node dist/load/load_test.js [--rooms 50] [--humans 8] [--bots 8] [--seconds 30] [--json]
//
// Bounded: at most 60 rooms, 8 humans and 8 robots per room, 120 measured
// seconds, and every wait has a deadline.
import { spawn, type ChildProcess } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import WebSocket from "ws";

const MAIN = join(dirname(fileURLToPath(import.meta.url)), "..", "main.js");
const SETUP_DEADLINE_MS = 90_000;
const FRAME_JOIN_ROOM = 10;
const FRAME_ROOM_DATA = 13;
const FRAME_ROOM_STATE = 14;
const FRAME_PATCH = 15;

interface Options { rooms: number; humans: number; bots: number; seconds: number; json: boolean }

function parseOptions(args: string[]): Options {
  const options: Options = { rooms: 50, humans: 8, bots: 8, seconds: 30, json: false };
  const limits: Record<string, [number, number]> = { rooms: [1, 60], humans: [2, 8], bots: [1, 8], seconds: [1, 120] };
  for (let i = 0; i < args.length; i++) {
    const name = args[i].replace(/^--/, "");
    if (name === "json") { options.json = true; continue; }
    const limit = limits[name];
    const value = Number(args[++i]);
    if (!limit || !Number.isInteger(value) || value < limit[0] || value > limit[1]) {
      throw new Error(`bad option ${args[i - 1]} (rooms 1..60, humans 2..8, bots 1..8, seconds 1..120)`);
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
    const seat = await response.json() as { roomId: string; processId: string; sessionId: string; error?: string };
    if (!response.ok) throw new Error(`${method} failed: ${seat.error}`);
    const socket = new WebSocket(`${base.replace("http", "ws")}/${seat.processId}/${seat.roomId}?sessionId=${seat.sessionId}`);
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
    return seat.roomId;
  }

  send(frame: Buffer): void {
    if (this.socket?.readyState === WebSocket.OPEN) this.socket.send(frame);
  }

  close(): void {
    this.socket?.close();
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

async function startServer(): Promise<{ child: ChildProcess; base: string }> {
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

async function main(): Promise<void> {
  const options = parseOptions(process.argv.slice(2));
  const { child, base } = await startServer();
  const clients: LoadClient[] = [];
  const timers: NodeJS.Timeout[] = [];
  try {
    // Fill every room: the first client creates it, the others join it by id, then all are ready.
    const roomIds = await Promise.all(Array.from({ length: options.rooms }, async () => {
      const first = new LoadClient();
      clients.push(first);
      const roomId = await first.join(base, "create", "game",
        { mode: "custom", roomName: "load", maxClients: options.humans, botCount: options.bots, player_id: "load-test-player" });
      const others = Array.from({ length: options.humans - 1 }, () => new LoadClient());
      clients.push(...others);
      await Promise.all(others.map((c) => c.join(base, "joinById", roomId, { player_id: "load-test-player" })));
      return roomId;
    }));
    for (const client of clients) client.send(READY);

    // Wait for every match to begin, then keep the hazard away so that all figures stay on the map.
    const deadline = Date.now() + SETUP_DEADLINE_MS;
    for (const roomId of roomIds) {
      for (;;) {
        const room = await control(base, "GET", `/__test/rooms/${roomId}/state`);
        if (room.state?.phase === "playing" && room.state.countdownRemainingSec === 0) break;
        if (Date.now() > deadline) throw new Error(`room ${roomId} did not start`);
        await new Promise((r) => setTimeout(r, 100));
      }
      await control(base, "POST", `/__test/rooms/${roomId}/hazard`, { phase: "calm", remainingSec: 3600 });
    }

    // Humans change direction about once a second and swear now and then.
    for (const [i, client] of clients.entries()) {
      timers.push(setInterval(() => {
        client.send(moveFrame((i + Math.floor(Date.now() / 1000)) % 9));
        if (Math.random() < 0.1) client.send(OATH);
      }, 900 + (i % 200)));
    }

    for (const client of clients) { client.patchBytes = 0; client.patches = 0; }
    const before = sampleProcess(child.pid!);
    const startedAt = Date.now();
    let peakRss = before.rssMb;
    await new Promise<void>((resolve) => {
      const sampler = setInterval(() => { peakRss = Math.max(peakRss, sampleProcess(child.pid!).rssMb); }, 1000);
      setTimeout(() => { clearInterval(sampler); resolve(); }, options.seconds * 1000);
    });
    const elapsedSec = (Date.now() - startedAt) / 1000;
    const afterSample = sampleProcess(child.pid!);
    const describedRooms = await Promise.all(roomIds.map((id) => control(base, "GET", `/__test/rooms/${id}/state`)));
    const figures = describedRooms.reduce((n, r) => n + Object.keys(r.state.entities ?? {}).length, 0);
    const totalBytes = clients.reduce((n, c) => n + c.patchBytes, 0);
    const totalPatches = clients.reduce((n, c) => n + c.patches, 0);
    const report = {
      rooms: options.rooms,
      clients: clients.length,
      figuresOnMap: figures,
      measuredSec: Number(elapsedSec.toFixed(1)),
      patchesPerClientPerSec: Number((totalPatches / clients.length / elapsedSec).toFixed(1)),
      patchBytesPerSec: Math.round(totalBytes / elapsedSec),
      patchBytesPerSecPerClient: Math.round(totalBytes / clients.length / elapsedSec),
      serverCpuPercentOfOneCore: Number((((afterSample.cpuSec - before.cpuSec) / elapsedSec) * 100).toFixed(1)),
      serverRssMb: Number(afterSample.rssMb.toFixed(1)),
      serverPeakRssMb: Number(Math.max(peakRss, afterSample.peakRssMb).toFixed(1)),
    };
    if (options.json) {
      process.stdout.write(`${JSON.stringify(report)}\n`);
    } else {
      for (const [key, value] of Object.entries(report)) process.stdout.write(`${key}: ${value}\n`);
    }
  } finally {
    timers.forEach(clearInterval);
    clients.forEach((c) => c.close());
    child.kill("SIGTERM");
  }
}

main().catch((error) => {
  process.stderr.write(`load test failed: ${(error as Error).message}\n`);
  process.exit(1);
});
