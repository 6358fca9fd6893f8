// Starting and stopping the server: the command line, TLS and SIGTERM.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { get, request } from "node:https";
import { createServer, type AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import WebSocket from "ws";
import { startServer, type RunningServer } from "./harness.js";

const MAIN = join(dirname(fileURLToPath(import.meta.url)), "..", "main.js");

function httpsGet(url: string, ca?: Buffer): Promise<{ status: number; body: string }> {
  return new Promise((resolve, reject) => {
    const request = get(url, { ca }, (response) => {
      let body = "";
      response.on("data", (chunk) => { body += chunk; });
      response.on("end", () => resolve({ status: response.statusCode ?? 0, body }));
    });
    request.on("error", reject);
  });
}

function httpsPostJson(url: string, body: unknown, ca: Buffer): Promise<any> {
  return new Promise((resolve, reject) => {
    const req = request(url, { method: "POST", ca, headers: { "Content-Type": "application/json" } }, (response) => {
      let text = "";
      response.on("data", (chunk) => { text += chunk; });
      response.on("end", () => resolve(JSON.parse(text)));
    });
    req.on("error", reject);
    req.end(JSON.stringify(body));
  });
}

describe("command line", () => {
  const cases: Array<[string[], RegExp]> = [
    [["--bogus"], /unknown option --bogus/],
    [["--port", "70000"], /--port needs an integer/],
    [["--cert", "a.pem"], /--cert and --key go together/],
    [["--time-scale", "0"], /--time-scale needs a number/],
    [["--seed", "-1"], /--seed needs an integer/],
    [["--reconnect-window", "-1"], /--reconnect-window needs a number/],
    [["--reconnect-window", "soon"], /--reconnect-window needs a number/],
    [["--redis", "http://127.0.0.1:6379"], /--redis needs a URL/],
    [["--redis", "redis://127.0.0.1:6379", "--public-address", "wss://127.0.0.1:2567"], /--public-address needs host/],
    [["--public-address", "127.0.0.1:2567"], /--public-address only matters with --redis/],
  ];
  for (const [args, message] of cases) {
    it(`refuses ${args.join(" ")}`, () => {
      const run = spawnSync(process.execPath, [MAIN, ...args], { encoding: "utf8", timeout: 10_000 });
      assert.equal(run.status, 2);
      assert.match(run.stderr, message);
      assert.equal(run.stdout, "");
    });
  }

  it("fails with a readable error when Redis cannot be reached", async () => {
    // A loopback port that nothing listens on.
    const probe = createServer();
    await new Promise<void>((resolve) => probe.listen(0, "127.0.0.1", resolve));
    const closedPort = (probe.address() as AddressInfo).port;
    await new Promise<void>((resolve) => probe.close(() => resolve()));
    const run = spawnSync(process.execPath, [MAIN, "--port", "0", "--redis", `redis://127.0.0.1:${closedPort}`],
      { encoding: "utf8", timeout: 20_000 });
    assert.equal(run.status, 1);
    assert.match(run.stderr, new RegExp(`cannot reach Redis at redis://127.0.0.1:${closedPort}`));
    assert.equal(run.stdout, "");
  });

  it("fails with a readable error when the certificate cannot be read", () => {
    const run = spawnSync(process.execPath, [MAIN, "--port", "0", "--cert", "/nonexistent.pem", "--key", "/nonexistent.key"],
      { encoding: "utf8", timeout: 10_000 });
    assert.equal(run.status, 1);
    assert.match(run.stderr, /cannot load the TLS certificate or key/);
  });
});

describe("TLS", () => {
  let dir: string;
  let server: RunningServer;
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), "server-tls-"));
    execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-sha256",
      "-keyout", join(dir, "key.pem"), "-out", join(dir, "cert.pem"), "-subj", "/CN=127.0.0.1",
      "-addext", "subjectAltName=IP:127.0.0.1"], { stdio: "ignore" });
    server = await startServer(["--cert", join(dir, "cert.pem"), "--key", join(dir, "key.pem")]);
  });
  after(async () => {
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  it("serves the listing over HTTPS with the given certificate", async () => {
    const { readFileSync } = await import("node:fs");
    const answer = await httpsGet(`https://127.0.0.1:${server.port}/matchmake/game`, readFileSync(join(dir, "cert.pem")));
    assert.equal(answer.status, 200);
    assert.deepEqual(JSON.parse(answer.body), []);
  });

  it("takes room sockets over WSS", async () => {
    const { readFileSync } = await import("node:fs");
    const ca = readFileSync(join(dir, "cert.pem"));
    const seat = await httpsPostJson(`https://127.0.0.1:${server.port}/matchmake/create/game`, { mode: "custom" }, ca);
    const socket = new WebSocket(`wss://127.0.0.1:${server.port}/${seat.processId}/${seat.roomId}?sessionId=${seat.sessionId}`, { ca });
    const first: Buffer = await new Promise((resolve, reject) => {
      socket.once("message", resolve);
      socket.once("error", reject);
    });
    assert.equal(first[0], 10, "the join handshake frame arrives");
    socket.close();
  });

  it("is not verified by a client that does not trust the certificate", async () => {
    await assert.rejects(httpsGet(`https://127.0.0.1:${server.port}/matchmake/game`),
      /self[- ]signed|unable to verify|certificate/i);
  });

  it("stops cleanly on SIGTERM", async () => {
    await server.stop();
    assert.equal(server.process.exitCode, 0);
  });
});
