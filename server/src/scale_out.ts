// Starts the development server spread over several processes, for trying
// it by hand (./run --processes N): a Redis of its own and N server processes
// that share it, the first on --port (the endpoint clients are built for),
// the others on free ports, each named in its seat reservations by its own
// public address. The other options go to every process.
//
//   node dist/scale_out.js --processes <n> [--port <n>] [server options]
//
// Prints "LISTENING <port of the first process>" once all of them listen.
// SIGTERM or SIGINT stops the processes and then Redis; if a server process
// ends by itself, the others are stopped too and the exit code is 1.
import type { ChildProcess } from "node:child_process";
import { startRedis, startServerProcess, stopChild, type RunningRedis, type RunningServer } from "./process_group.js";

const USAGE = "usage: node dist/scale_out.js --processes <2..8> [--port <n>] [server options but --host, --redis, --public-address]";

function fail(message: string, exitCode: number): never {
  process.stderr.write(`${message}\n`);
  process.exit(exitCode);
}

function parse(args: string[]): { processes: number; port: number; rest: string[] } {
  let processes = 0;
  let port = 2567;
  const rest: string[] = [];
  for (let i = 0; i < args.length; i++) {
    const flag = args[i];
    if (flag === "--processes" || flag === "--port") {
      const value = Number(args[++i]);
      if (flag === "--processes") {
        if (!Number.isInteger(value) || value < 2 || value > 8) fail(`--processes needs an integer from 2 to 8\n${USAGE}`, 2);
        processes = value;
      } else {
        if (!Number.isInteger(value) || value < 0 || value > 65535) fail(`--port needs an integer from 0 to 65535\n${USAGE}`, 2);
        port = value;
      }
    } else if (flag === "--host" || flag === "--redis" || flag === "--public-address") {
      fail(`${flag} is chosen here for every process\n${USAGE}`, 2);
    } else {
      rest.push(flag);
    }
  }
  if (processes === 0) fail(USAGE, 2);
  return { processes, port, rest };
}

async function main(): Promise<void> {
  const { processes, port, rest } = parse(process.argv.slice(2));
  let redis: RunningRedis | undefined;
  const servers: RunningServer[] = [];
  let stopping = false;
  const stopAll = async (exitCode: number): Promise<never> => {
    stopping = true;
    await Promise.all(servers.map((s) => stopChild(s.child)));
    if (redis) await redis.stop();
    process.exit(exitCode);
  };
  const watch = (child: ChildProcess, what: string): void => {
    child.once("exit", (code) => {
      if (stopping) return;
      process.stderr.write(`${what} ended by itself (exit code ${code}); stopping the others\n`);
      void stopAll(1);
    });
  };
  process.on("SIGTERM", () => void stopAll(0));
  process.on("SIGINT", () => void stopAll(0));

  try {
    redis = await startRedis();
    // Without Redis the rooms that play go on and matchmaking is refused:
    // worth trying by hand, so the processes stay.
    redis.child.once("exit", (code) => {
      if (!stopping) process.stderr.write(`Redis ended (exit code ${code}); the server processes go on without it\n`);
    });
    process.stderr.write(`Redis on ${redis.url} (pid ${redis.child.pid})\n`);
    for (let i = 0; i < processes; i++) {
      const server = await startServerProcess(redis.url, i === 0 ? port : 0, rest);
      servers.push(server);
      watch(server.child, `server process ${i + 1}`);
      process.stderr.write(`server process ${i + 1} of ${processes} on ${server.base} (pid ${server.child.pid})\n`);
    }
  } catch (error) {
    process.stderr.write(`cannot start the processes: ${(error as Error).message}\n`);
    await stopAll(1);
  }
  process.stdout.write(`LISTENING ${servers[0].port}\n`);
}

void main();
