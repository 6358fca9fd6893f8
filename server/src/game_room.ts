// The "game" room: seats, host and ready flags in the lobby, then a match run
// by `Match`, then the result table until someone asks for a rematch.
import { Room, ServerError, type Client } from "@colyseus/core";
import { ArraySchema, MapSchema } from "@colyseus/schema";
import { Random } from "./random.js";
import { roomRegistry } from "./room_registry.js";
import {
  AWAY_MESSAGES_MAX, BOT_COUNT_MAX, BOT_COUNT_MIN, CAPACITY_MAX, CAPACITY_MIN, DEFAULT_BOT_COUNT,
  DEFAULT_CAPACITY, NICKNAME_MAX_CHARS, ROOM_NAME_MAX_CHARS, TICKS_PER_SECOND,
} from "./rules.js";
import { clearMatchSituation, DIR_STOP, Match, setWorldFields, type MatchHost, type Player } from "./match.js";
import { GameState, GameStateEntity, HumanSlotInfo, ResultRow } from "./schema.js";
import { serverSettings } from "./settings.js";
import { cleanText, field, intInRange } from "./text_input.js";
import { DEFAULT_ROOM_NAME, QUICK_ROOM_NAME } from "./texts.js";

export interface RoomMetadata {
  roomName: string;
  botCount: number;
  isPlaying: boolean;
}

/** One client message as the room received it, for the test control channel. */
export interface ReceivedMessage {
  sessionId: string;
  type: string | number;
  payload?: unknown;
}

/** Refusal of a join into a room that cannot take it. */
const JOIN_REFUSED = 4217;
/** The framework's close code for a connection it ends over an error. */
const CLOSE_WITH_ERROR = 4002;

let roomsCreated = 0;

export class GameRoom extends Room<{ state: GameState; metadata: RoomMetadata }> implements MatchHost {
  override maxClients = DEFAULT_CAPACITY;

  /** Every client message received, in order; kept only with the test control channel. */
  readonly received: ReceivedMessage[] = [];
  /** The rules are frozen (no ticks) while set, so a test's state edits stay put. */
  paused = false;
  random!: Random;
  /** The running or finished match; none in the lobby. */
  match?: Match;

  /** Nicknames by session id, for as long as the client stays in the room. */
  private readonly nicknames = new Map<string, string>();
  /** The "player_id" each session joined with, for tests to tell players apart. */
  private readonly playerIds = new Map<string, string>();
  /**
   * Players whose connection dropped and whose seat is kept for them, with
   * the messages sent to them meanwhile, which they get when they are back.
   */
  private readonly away = new Map<string, Array<[string, unknown]>>();
  /** Memberships the server itself is ending: a kick keeps no seat. */
  private readonly endedByServer = new Set<string>();
  /** Old connections that a reconnection of the same session replaces. */
  private readonly replaced = new Set<string>();

  override onCreate(options: unknown): void {
    this.random = Random.derive(serverSettings.seed, roomsCreated++);
    const quick = field(options, "mode") === "quick";
    const capacity = quick
      ? DEFAULT_CAPACITY
      : (intInRange(field(options, "maxClients"), CAPACITY_MIN, CAPACITY_MAX) ?? DEFAULT_CAPACITY);
    const botCount = quick
      ? DEFAULT_BOT_COUNT
      : (intInRange(field(options, "botCount"), BOT_COUNT_MIN, BOT_COUNT_MAX) ?? DEFAULT_BOT_COUNT);
    const roomName = quick
      ? QUICK_ROOM_NAME
      : (cleanText(field(options, "roomName"), ROOM_NAME_MAX_CHARS) ?? DEFAULT_ROOM_NAME);

    const state = new GameState();
    state.phase = "lobby";
    state.clientCount = 0;
    setWorldFields(state);
    state.roomDisplayName = roomName;
    state.humanCount = capacity;
    state.botCount = botCount;
    state.hostSessionId = "";
    state.humanSlotInfos = new ArraySchema<HumanSlotInfo>();
    for (let i = 0; i < capacity; i++) state.humanSlotInfos.push(freeSeat());
    state.countdownRemainingSec = 0;
    state.oathPhase = "idle";
    state.oathRemainingSec = 0;
    state.disasterPhase = "calm";
    state.disasterRemainingSec = 0;
    state.serverTimeMs = 0;
    state.killFeed = new ArraySchema<string>();
    this.state = state;
    this.maxClients = capacity;
    void this.setMetadata({ roomName, botCount, isPlaying: false });

    this.registerMessages();
    if (serverSettings.testControl) {
      this.onMessage("*", (client, type, payload) => this.record(client, type, payload));
    }
    const tickRealMs = tickIntervalRealMs();
    this.setSimulationInterval(() => this.tick(tickRealMs * serverSettings.timeScale / 1000), tickRealMs);
    roomRegistry.add(this);
  }

  override onJoin(client: Client, options: unknown): void {
    if (this.state.phase !== "lobby") throw new ServerError(JOIN_REFUSED, "对局已经开始，无法加入");
    const seats = this.seats();
    let seat = seats.find((s) => !s.sessionId);
    if (!seat && seats.length < (this.state.humanCount ?? 0)) {
      seat = freeSeat();
      seats.push(seat);
    }
    if (!seat) throw new ServerError(JOIN_REFUSED, "房间已满");
    seat.sessionId = client.sessionId;
    seat.ready = false;
    const playerId = field(options, "player_id");
    if (typeof playerId === "string") this.playerIds.set(client.sessionId, playerId.slice(0, 64));
    if (!this.state.hostSessionId) this.state.hostSessionId = client.sessionId;
    this.state.clientCount = this.clients.length;
  }

  /**
   * A connection ended without the player asking to leave. A network loss
   * keeps the seat for the reconnection window; a kick (this server ending
   * the membership, or the framework closing over a protocol error) does not.
   * The framework runs onLeave when no window is kept or when it runs out.
   */
  override onDrop(client: Client, code?: number): void {
    const sessionId = client.sessionId;
    const kicked = this.endedByServer.delete(sessionId);
    const replaced = this.replaced.delete(sessionId);
    if (kicked || (code === CLOSE_WITH_ERROR && !replaced)) return;
    if (serverSettings.reconnectWindowSec <= 0) return;
    this.state.clientCount = this.clients.length;
    if (!this.away.has(sessionId)) this.away.set(sessionId, []);
    // The framework handles the window's end itself; the catch only keeps an
    // expired window from counting as an unhandled rejection.
    Promise.resolve(this.allowReconnection(client, serverSettings.reconnectWindowSec)).catch(() => {});
  }

  /** A dropped player is back in its seat: hand over what was sent meanwhile. */
  override onReconnect(client: Client): void {
    const missed = this.away.get(client.sessionId) ?? [];
    this.away.delete(client.sessionId);
    this.state.clientCount = this.clients.length;
    for (const [type, payload] of missed) client.send(type, payload);
  }

  /**
   * A reconnection over HTTP while the old connection still looks open: the
   * framework closes the old one (with the error code) and keeps the seat
   * for the new one, so that close must not count as a kick.
   */
  override checkReconnectionToken(reconnectionToken: string): string {
    const stale = this.clients.find((c) => c.reconnectionToken === reconnectionToken);
    if (stale) this.replaced.add(stale.sessionId);
    return super.checkReconnectionToken(reconnectionToken);
  }

  /** Ends a membership from the server side; no seat is kept for it. */
  kick(client: Client, code: number): void {
    this.endedByServer.add(client.sessionId);
    client.leave(code);
  }

  override onLeave(client: Client): void {
    this.away.delete(client.sessionId);
    this.endedByServer.delete(client.sessionId);
    this.replaced.delete(client.sessionId);
    this.nicknames.delete(client.sessionId);
    this.playerIds.delete(client.sessionId);
    this.match?.humanLeft(client.sessionId);
    const seat = this.seats().find((s) => s.sessionId === client.sessionId);
    if (seat) clearSeat(seat);
    if (this.state.hostSessionId === client.sessionId) {
      const next = this.seats().find((s) => !!s.sessionId && s.sessionId !== client.sessionId);
      this.state.hostSessionId = next?.sessionId ?? "";
    }
    this.state.clientCount = this.clients.length;
    this.startWhenAllReady();
  }

  override onDispose(): void {
    roomRegistry.remove(this);
  }

  /** The client with this session id, if it is in the room. */
  clientById(sessionId: string): Client | undefined {
    return this.clients.find((c) => c.sessionId === sessionId);
  }

  /** The room as a test sees it: its state and the rules' own memory. */
  describe(): unknown {
    return {
      roomId: this.roomId,
      paused: this.paused,
      locked: this.locked,
      maxClients: this.maxClients,
      metadata: this.metadata,
      clients: this.clients.map((c) => c.sessionId),
      away: [...this.away.keys()],
      playerIds: Object.fromEntries(this.playerIds),
      figures: this.match
        ? [...this.match.figures.values()].map((f) => ({
            id: f.id, number: f.number, human: f.human, sessionId: f.sessionId, nickname: f.nickname, alive: f.alive,
          }))
        : [],
      state: this.state.toJSON(),
    };
  }

  /** Sends to a player, or keeps the message for one that is away. */
  sendTo(sessionId: string, type: string, payload: unknown): void {
    const client = this.clientById(sessionId);
    if (client) {
      client.send(type, payload);
      return;
    }
    const missed = this.away.get(sessionId);
    if (!missed) return;
    missed.push([type, payload]);
    if (missed.length > AWAY_MESSAGES_MAX) missed.shift();
  }

  /** Whether the seat of this session is kept for a reconnection. */
  isAway(sessionId: string): boolean {
    return this.away.has(sessionId);
  }

  /** Starts the match with the seated players; `countdownSec` shortens the start countdown. */
  startMatch(countdownSec?: number): void {
    const players: Player[] = this.seats()
      .filter((s) => !!s.sessionId && (this.clientById(s.sessionId) !== undefined || this.isAway(s.sessionId)))
      .map((s) => ({ sessionId: s.sessionId!, nickname: this.nicknames.get(s.sessionId!) ?? "" }));
    this.match = new Match(this, players, this.state.botCount ?? 0, countdownSec);
    void this.lock();
    void this.setMetadata({ isPlaying: true });
  }

  /** Back to the lobby after a match: same seats, ready flags cleared, the figures gone. */
  returnToLobby(): void {
    const state = this.state;
    this.match = undefined;
    state.phase = "lobby";
    for (const seat of this.seats()) if (seat.ready) seat.ready = false;
    state.countdownRemainingSec = 0;
    state.entities = new MapSchema<GameStateEntity>();
    state.resultRows = new ArraySchema<ResultRow>();
    state.killFeed = new ArraySchema<string>();
    clearMatchSituation(state);
    state.winnerEntityId = "";
    state.winnerPublicNumber = "";
    state.winnerNickname = "";
    void this.reopen();
  }

  /** Lets players join again, unless the room is full. */
  private async reopen(): Promise<void> {
    await this.unlock();
    await this.setMatchmaking({ maxClients: this.maxClients, metadata: { ...this.metadata, isPlaying: false } });
  }

  /** The seat list, made anew when a test removed it. */
  seats(): ArraySchema<HumanSlotInfo> {
    if (!this.state.humanSlotInfos) this.state.humanSlotInfos = new ArraySchema<HumanSlotInfo>();
    return this.state.humanSlotInfos;
  }

  private registerMessages(): void {
    this.handle("setNickname", (client, payload) => this.setNickname(client, payload));
    this.handle("ready", (client) => this.toggleReady(client));
    this.handle("setCapacity", (client, payload) => this.setCapacity(client, payload));
    this.handle("setBotCount", (client, payload) => this.setBotCount(client, payload));
    this.handle("move", (client, payload) => {
      const dir = intInRange(field(payload, "dir"), 0, DIR_STOP);
      if (dir !== undefined) this.match?.move(client.sessionId, dir);
    });
    this.handle("oath", (client) => this.match?.oath(client.sessionId));
    this.handle("suspicion", (client) => this.match?.suspicion(client.sessionId));
    this.handle("placeBomb", (client, payload) => {
      const targetId = field(payload, "targetId");
      if (typeof targetId === "string") this.match?.placeBomb(client.sessionId, targetId);
    });
    this.handle("defuse", (client) => this.match?.defuse(client.sessionId));
    this.handle("rematch", (client) => {
      if (this.state.phase === "finished" && this.seats().some((s) => s.sessionId === client.sessionId)) {
        this.returnToLobby();
      }
    });
  }

  /** Registers a message handler that also records the message for tests. */
  private handle(type: string, handler: (client: Client, payload: unknown) => void): void {
    this.onMessage(type, (client: Client, payload: unknown) => {
      this.record(client, type, payload);
      handler(client, payload);
    });
  }

  private record(client: Client, type: string | number, payload: unknown): void {
    if (!serverSettings.testControl) return;
    const entry: ReceivedMessage = { sessionId: client.sessionId, type };
    if (payload !== undefined) entry.payload = payload;
    this.received.push(entry);
  }

  private setNickname(client: Client, payload: unknown): void {
    const nickname = cleanText(field(payload, "nickname"), NICKNAME_MAX_CHARS);
    if (nickname === undefined) return;
    this.nicknames.set(client.sessionId, nickname);
    this.match?.setNickname(client.sessionId, nickname);
    const seat = this.seats().find((s) => s.sessionId === client.sessionId);
    if (seat) seat.nickname = nickname;
  }

  private toggleReady(client: Client): void {
    if (this.state.phase !== "lobby") return;
    const seat = this.seats().find((s) => s.sessionId === client.sessionId);
    if (!seat) return;
    seat.ready = !seat.ready;
    this.startWhenAllReady();
  }

  /** The match starts once at least two players are seated and all of them are ready. */
  private startWhenAllReady(): void {
    if (this.state.phase !== "lobby") return;
    const seated = this.seats().filter((s) => !!s.sessionId);
    if (seated.length >= 2 && seated.every((s) => s.ready)) this.startMatch();
  }

  private setCapacity(client: Client, payload: unknown): void {
    if (!this.isHostInLobby(client)) return;
    const capacity = intInRange(field(payload, "capacity"), CAPACITY_MIN, CAPACITY_MAX);
    if (capacity === undefined || capacity < Math.max(this.seatedCount(), this.clients.length)) return;
    if (capacity === this.state.humanCount) return;
    this.state.humanCount = capacity;
    this.rebuildSeats(capacity);
    void this.setMatchmaking({ maxClients: capacity });
  }

  private setBotCount(client: Client, payload: unknown): void {
    if (!this.isHostInLobby(client)) return;
    const botCount = intInRange(field(payload, "botCount"), BOT_COUNT_MIN, BOT_COUNT_MAX);
    if (botCount === undefined || botCount === this.state.botCount) return;
    this.state.botCount = botCount;
    void this.setMetadata({ botCount });
  }

  private isHostInLobby(client: Client): boolean {
    return this.state.phase === "lobby" && this.state.hostSessionId === client.sessionId;
  }

  private seatedCount(): number {
    return this.seats().filter((s) => !!s.sessionId).length;
  }

  /**
   * A new seat list of `capacity` seats: the seated players first, in their
   * order, then free seats. The list is replaced as a whole rather than
   * edited by position, which a client joining mid-tick could misapply.
   */
  private rebuildSeats(capacity: number): void {
    const seated = this.seats().filter((s) => !!s.sessionId);
    const seats = new ArraySchema<HumanSlotInfo>();
    for (const old of seated) {
      const seat = new HumanSlotInfo();
      seat.sessionId = old.sessionId;
      if (old.nickname !== undefined) seat.nickname = old.nickname;
      seat.ready = old.ready ?? false;
      seats.push(seat);
    }
    while (seats.length < capacity) seats.push(freeSeat());
    this.state.humanSlotInfos = seats;
  }

  /** One simulation step of `dtSec` game seconds; only a running match changes with time. */
  tick(dtSec: number): void {
    if (this.paused || !this.match || this.state.phase !== "playing") return;
    this.match.tick(dtSec);
  }
}

/** Real milliseconds between two simulation steps for the current time scale. */
export function tickIntervalRealMs(): number {
  return Math.max(10, 1000 / TICKS_PER_SECOND / serverSettings.timeScale);
}

function freeSeat(): HumanSlotInfo {
  const seat = new HumanSlotInfo();
  seat.ready = false;
  return seat;
}

function clearSeat(seat: HumanSlotInfo): void {
  seat.sessionId = undefined;
  seat.nickname = undefined;
  seat.ready = false;
}
