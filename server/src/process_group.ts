// Starts the pieces of a server spread over processes, for trying it by hand
// and for the load check: a Redis of its own (Debian's redis-server, on a
// free loopback port, its working folder in a temporary folder, nothing
// saved) and server processes that share it, each at its own public address.
// Everything started here is stopped by its PID.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer, type AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

export const MAIN = join(dirname(fileURLToPath(import.meta.url)), "main.js");
const START_DEADLINE_MS = 30_000;
const STOP_DEADLINE_MS = 5000;
const PORT_ATTEMPTS = 3;

/** A loopback port that nothing listens on at this moment (another process may take it before us). */
export async function freeLoopbackPort(): Promise<number> {
  const probe = createServer();
  await new Promise<void>((resolve, reject) => {
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", resolve);
  });
  const port = (probe.address() as AddressInfo).port;
  await new Promise<void>((resolve) => probe.close(() => resolve()));
  return port;
}

/** Ends a child: SIGTERM to its PID, SIGKILL if it is still there after a while. */
export async function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), STOP_DEADLINE_MS);
  await exited;
  clearTimeout(timer);
}

/**
 * Waits until a line of the child's output matches, and answers the match;
 * rejects when the child exits first or the deadline passes.
 */
function awaitLine(child: ChildProcess, stream: NodeJS.ReadableStream, pattern: RegExp, what: string): Promise<RegExpExecArray> {
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: stream });
    const finish = (error?: Error, match?: RegExpExecArray): void => {
      clearTimeout(timer);
      child.off("exit", onExit);
      lines.off("line", onLine);
      if (error) reject(error);
      else resolve(match!);
    };
    const onLine = (line: string): void => {
      const match = pattern.exec(line);
      if (match) finish(undefined, match);
    };
    const onExit = (code: number | null): void => finish(new Error(`${what} exited with code ${code} while starting`));
    const timer = setTimeout(() => finish(new Error(`${what} did not start within ${START_DEADLINE_MS / 1000} s`)), START_DEADLINE_MS);
    lines.on("line", onLine);
    child.once("exit", onExit);
  });
}

export interface RunningRedis {
  child: ChildProcess;
  url: string;
  stop(): Promise<void>;
}

/** Starts redis-server on 127.0.0.1 with a free port; its folder goes when it stops. */
export async function startRedis(): Promise<RunningRedis> {
  const folder = mkdtempSync(join(tmpdir(), "game-redis-"));
  let failure: Error | undefined;
  for (let attempt = 0; attempt < PORT_ATTEMPTS; attempt++) {
    const port = await freeLoopbackPort();
    // Everything on the command line, so that no configuration file of the
    // machine's own Redis applies.
    const child = spawn("redis-server", [
      "--port", String(port), "--bind", "127.0.0.1", "--protected-mode", "yes",
      "--dir", folder, "--save", "", "--appendonly", "no", "--daemonize", "no", "--logfile", "",
    ], { stdio: ["ignore", "pipe", "inherit"] });
    child.once("error", () => undefined);
    try {
      await awaitLine(child, child.stdout!, /Ready to accept connections/, "redis-server");
      child.stdout!.resume();
      return {
        child,
        url: `redis://127.0.0.1:${port}`,
        stop: async () => {
          await stopChild(child);
          rmSync(folder, { recursive: true, force: true });
        },
      };
    } catch (error) {
      failure = error as Error;
      await stopChild(child);
    }
  }
  rmSync(folder, { recursive: true, force: true });
  throw new Error(`cannot start redis-server (is it installed? tools/ensure_packages.sh run-processes): ${failure?.message}`);
}

export interface RunningServer {
  child: ChildProcess;
  port: number;
  /** http(s)://127.0.0.1:<port> */
  base: string;
}

/**
 * Starts one server process on the shared Redis at 127.0.0.1:`port` (0: a
 * free one), with that address as its public address; `args` are more of
 * the server's options (certificate, seed, test control...). Its standard
 * error goes to `stderr`.
 */
export async function startServerProcess(redisUrl: string, port: number, args: readonly string[],
  stderr: "inherit" | "ignore" = "inherit"): Promise<RunningServer> {
  let failure: Error | undefined;
  for (let attempt = 0; attempt < PORT_ATTEMPTS; attempt++) {
    const chosen = port !== 0 ? port : await freeLoopbackPort();
    const child = spawn(process.execPath, [
      MAIN, "--host", "127.0.0.1", "--port", String(chosen),
      "--redis", redisUrl, "--public-address", `127.0.0.1:${chosen}`, ...args,
    ], { stdio: ["ignore", "pipe", stderr] });
    try {
      await awaitLine(child, child.stdout!, /^LISTENING (\d+)$/, "the server process");
      child.stdout!.resume();
      const secure = args.includes("--cert");
      return { child, port: chosen, base: `${secure ? "https" : "http"}://127.0.0.1:${chosen}` };
    } catch (error) {
      failure = error as Error;
      await stopChild(child);
      // A port given by the caller is not ours to change.
      if (port !== 0) break;
    }
  }
  throw failure ?? new Error("the server process did not start");
}
