// One match of a "game" room: the figures (humans and robots), their moves,
// the oath and hazard cycles, bombs, eliminations and the end with its result
// table. The match writes the room state; `GameRoom` feeds it ticks and messages.
import { ArraySchema, MapSchema } from "@colyseus/schema";
import type { Random } from "./random.js";
import {
  BOMB_PLACE_RANGE, BOMB_PLACE_TOLERANCE, DEFAULT_CONFIG, DEFUSE_PENALTY_SEC, HEAD_TEXT_SEC,
  KILL_FEED_MAX_LINES, OATH_IDLE_SEC, SHELTER_COUNT, SHELTER_RADIUS, START_COUNTDOWN_SEC,
  SUSPICION_RADIUS, WALK_SPEED, WORLD_H, WORLD_MARGIN, WORLD_W, type ConfigValues,
} from "./rules.js";
import {
  GameConfig, GameStateBomb, GameStateEntity, ResultRow, ShelterSchema, type GameState,
} from "./schema.js";
import * as texts from "./texts.js";

/** What a match needs from its room. */
export interface MatchHost {
  readonly state: GameState;
  readonly random: Random;
  sendTo(sessionId: string, type: string, payload: unknown): void;
}

export interface Player {
  sessionId: string;
  nickname: string;
}

export const DIR_STOP = 8;
export type OathPhase = "idle" | "responding" | "cd";
export type HazardPhase = "calm" | "warning" | "disaster";

interface RobotMind {
  /** Seconds until the robot picks its next walk or pause. */
  untilNextChoice: number;
  /** Seconds into the "responding" oath phase at which the robot swears. */
  swearAt: number;
  /** Keeps wandering through warnings and disasters (added by a benchmark). */
  ignoresShelters?: boolean;
}

/** A figure on the map, with what the rules know about it beyond the state. */
export interface Figure {
  readonly id: string;
  readonly number: string;
  readonly human: boolean;
  readonly sessionId?: string;
  nickname: string;
  dir: number;
  alive: boolean;
  left: boolean;
  /** Seconds of play survived when the figure went out. */
  outAtSec?: number;
  defusePenaltySec: number;
  robot?: RobotMind;
}

type Reason = "bomb" | "murder" | "disaster" | "left";

/** Timers within this of zero have run out (steps of 0.05 s do not add up exactly). */
const TIME_EPSILON = 1e-6;

// Unit vectors of the direction codes 0..7 (0 east, clockwise, y grows downward).
const DIR_VECTORS = Array.from({ length: 8 }, (_, d) => [Math.cos((d * Math.PI) / 4), Math.sin((d * Math.PI) / 4)]);

/** The world's size and radii, the same in the lobby and during a match. */
export function setWorldFields(state: GameState): void {
  state.worldW = WORLD_W;
  state.worldH = WORLD_H;
  state.suspicionRadius = SUSPICION_RADIUS;
  state.bombPlaceRange = BOMB_PLACE_RANGE;
  state.bombPlaceTolerance = BOMB_PLACE_TOLERANCE;
}

/** No bombs, no shelters, the oath idle and the hazard calm: after a match and in the lobby. */
export function clearMatchSituation(state: GameState): void {
  state.bombs = new ArraySchema<GameStateBomb>();
  state.shelters = new ArraySchema<ShelterSchema>();
  state.oathPhase = "idle";
  state.oathRemainingSec = 0;
  state.disasterPhase = "calm";
  state.disasterRemainingSec = 0;
}

/** A figure's state at the start: a random place inside the margins, nothing said. */
function entityAtRandomPlace(id: string, publicNumber: string, facing: number, random: Random): GameStateEntity {
  const entity = new GameStateEntity();
  entity.id = id;
  entity.publicNumber = publicNumber;
  entity.x = random.real(WORLD_MARGIN, WORLD_W - WORLD_MARGIN);
  entity.y = random.real(WORLD_MARGIN, WORLD_H - WORLD_MARGIN);
  entity.dir = facing;
  entity.oathDone = false;
  entity.stunRemainingSec = 0;
  entity.headText = "";
  entity.headTextRemainingSec = 0;
  entity.headTextKind = "";
  return entity;
}

export class Match {
  readonly figures = new Map<string, Figure>();
  /** Seconds of play since the start countdown ended. */
  private playSec = 0;
  private oathElapsedSec = 0;
  private readonly startedHumans: number;

  constructor(private readonly host: MatchHost, players: readonly Player[], botCount: number, countdownSec = START_COUNTDOWN_SEC) {
    const { state, random } = host;
    this.startedHumans = players.length;
    state.phase = "playing";
    state.countdownRemainingSec = countdownSec;
    setWorldFields(state);
    state.config = Object.assign(new GameConfig(), DEFAULT_CONFIG);
    state.oathPhase = "idle";
    state.oathRemainingSec = OATH_IDLE_SEC;
    state.disasterPhase = "calm";
    state.disasterRemainingSec = this.config().disasterSafeSec;
    state.shelters = new ArraySchema<ShelterSchema>();
    state.bombs = new ArraySchema<GameStateBomb>();
    state.resultRows = new ArraySchema<ResultRow>();
    state.killFeed = new ArraySchema<string>(texts.feed.matchStarted);
    state.winnerEntityId = "";
    state.winnerPublicNumber = "";
    state.winnerNickname = "";
    state.serverTimeMs ??= 0;

    // Humans and robots get ids, numbers and places from the same draws and
    // are mixed in one shuffled order, so nothing in the state tells them apart.
    const kinds: Array<Player | undefined> = [...players, ...Array<undefined>(botCount).fill(undefined)];
    random.shuffle(kinds);
    const numbers = random.shuffle(Array.from({ length: 99 }, (_, i) => String(i + 1)));
    const entities = new MapSchema<GameStateEntity>();
    for (const [index, player] of kinds.entries()) {
      const id = this.newEntityId();
      const facing = random.int(0, 7);
      const figure: Figure = {
        id,
        number: numbers[index],
        human: player !== undefined,
        sessionId: player?.sessionId,
        nickname: player?.nickname ?? "",
        // Humans stand still until they send "move"; robots choose at their first step.
        dir: player ? DIR_STOP : facing,
        alive: true,
        left: false,
        defusePenaltySec: 0,
        robot: player ? undefined : { untilNextChoice: 0, swearAt: 0 },
      };
      this.figures.set(id, figure);
      entities.set(id, entityAtRandomPlace(id, figure.number, facing, random));
    }
    state.entities = entities;
    for (const figure of this.figures.values()) {
      if (figure.sessionId) host.sendTo(figure.sessionId, "assign", { entityId: figure.id });
    }
  }

  /**
   * Adds `count` robots at random places, wandering like the others, with
   * numbers after the highest in play; for tests and benchmarks that need
   * more figures than a room's bot count allows. With `ignoreShelters` they
   * keep wandering through hazards, so that a benchmark of each hazard
   * phase sees figures walk in all of them. Returns their ids.
   */
  addRobots(count: number, ignoreShelters = false): string[] {
    const { state, random } = this.host;
    const entities = state.entities ?? (state.entities = new MapSchema<GameStateEntity>());
    let number = Math.max(0, ...[...this.figures.values()].map((f) => Number(f.number) || 0));
    const ids: string[] = [];
    for (let i = 0; i < count; i++) {
      const id = this.newEntityId();
      const facing = random.int(0, 7);
      number += 1;
      this.figures.set(id, {
        id, number: String(number), human: false, nickname: "", dir: facing, alive: true, left: false,
        defusePenaltySec: 0, robot: { untilNextChoice: 0, swearAt: 0, ignoresShelters: ignoreShelters },
      });
      entities.set(id, entityAtRandomPlace(id, String(number), facing, random));
      ids.push(id);
    }
    return ids;
  }

  figureOf(sessionId: string): Figure | undefined {
    for (const figure of this.figures.values()) if (figure.sessionId === sessionId) return figure;
    return undefined;
  }

  /** The timing in force: the state's `config` where it has a field, else the defaults. */
  config(): ConfigValues {
    const values: ConfigValues = { ...DEFAULT_CONFIG };
    const config = this.host.state.config;
    if (config) {
      for (const key of Object.keys(values) as Array<keyof ConfigValues>) {
        const value = config[key];
        if (typeof value === "number") values[key] = value;
      }
    }
    return values;
  }

  // ------------------------------------------------------------------ ticks

  tick(dtSec: number): void {
    const state = this.host.state;
    state.serverTimeMs = (state.serverTimeMs ?? 0) + dtSec * 1000;
    if ((state.countdownRemainingSec ?? 0) > 0) {
      const left = (state.countdownRemainingSec ?? 0) - dtSec;
      state.countdownRemainingSec = left > TIME_EPSILON ? left : 0;
      return;
    }
    this.playSec += dtSec;
    for (const figure of this.figures.values()) {
      if (!figure.alive) continue;
      figure.defusePenaltySec = Math.max(0, figure.defusePenaltySec - dtSec);
      if (figure.robot) this.steerRobot(figure, figure.robot, dtSec);
      this.walk(figure, dtSec);
    }
    this.fadeHeadTexts(dtSec);
    this.stepOath(dtSec);
    this.stepHazard(dtSec);
    this.stepBombs();
    this.checkEnd();
  }

  private walk(figure: Figure, dtSec: number): void {
    const entity = this.entity(figure.id);
    if (!entity) return;
    if (entity.dir !== figure.dir) entity.dir = figure.dir;
    if (figure.dir === DIR_STOP) return;
    const [vx, vy] = DIR_VECTORS[figure.dir];
    const step = WALK_SPEED * dtSec;
    entity.x = clamp((entity.x ?? 0) + vx * step, WORLD_MARGIN, WORLD_W - WORLD_MARGIN);
    entity.y = clamp((entity.y ?? 0) + vy * step, WORLD_MARGIN, WORLD_H - WORLD_MARGIN);
  }

  /** Robots wander (walk, turn, pause); during a hazard they make for the nearest shelter. */
  private steerRobot(figure: Figure, mind: RobotMind, dtSec: number): void {
    const entity = this.entity(figure.id);
    if (!entity) return;
    const random = this.host.random;
    const x = entity.x ?? 0;
    const y = entity.y ?? 0;
    const phase = this.host.state.disasterPhase;
    const hazard = (phase === "warning" || phase === "disaster") && !mind.ignoresShelters;
    const shelter = hazard ? this.nearestShelter(x, y) : undefined;
    if (shelter) {
      const dx = (shelter.x ?? 0) - x;
      const dy = (shelter.y ?? 0) - y;
      const inside = Math.hypot(dx, dy) < (shelter.radius ?? 0) * 0.6;
      figure.dir = inside ? DIR_STOP : directionTowards(dx, dy);
      mind.untilNextChoice = 0;
      return;
    }
    mind.untilNextChoice -= dtSec;
    if (mind.untilNextChoice <= 0) {
      if (random.chance(0.65)) {
        figure.dir = random.int(0, 7);
        mind.untilNextChoice = random.real(1, 3);
      } else {
        figure.dir = DIR_STOP;
        mind.untilNextChoice = random.real(0.5, 2);
      }
    }
    if (figure.dir !== DIR_STOP) {
      // Turn away from a wall before walking into it.
      const [vx, vy] = DIR_VECTORS[figure.dir];
      const ahead = WALK_SPEED * 0.3;
      const blockedX = x + vx * ahead < WORLD_MARGIN || x + vx * ahead > WORLD_W - WORLD_MARGIN;
      const blockedY = y + vy * ahead < WORLD_MARGIN || y + vy * ahead > WORLD_H - WORLD_MARGIN;
      if (blockedX || blockedY) {
        figure.dir = directionTowards(WORLD_W / 2 - x + random.real(-80, 80), WORLD_H / 2 - y + random.real(-60, 60));
      }
    }
    // Now and then a robot voices suspicion too, so that doing it does not give a human away.
    if (random.chance(0.01 * dtSec)) this.showHeadText(entity, texts.HEAD_SUSPICION, "suspicion");
  }

  private fadeHeadTexts(dtSec: number): void {
    for (const figure of this.figures.values()) {
      const entity = this.entity(figure.id);
      if (!entity || (entity.headTextRemainingSec ?? 0) <= 0) continue;
      const left = (entity.headTextRemainingSec ?? 0) - dtSec;
      entity.headTextRemainingSec = left > TIME_EPSILON ? left : 0;
      if (left <= TIME_EPSILON) {
        entity.headText = "";
        entity.headTextKind = "";
      }
    }
  }

  private stepOath(dtSec: number): void {
    const state = this.host.state;
    const phase = state.oathPhase as OathPhase;
    const remaining = (state.oathRemainingSec ?? 0) - dtSec;
    if (phase === "responding") {
      this.oathElapsedSec += dtSec;
      for (const figure of this.figures.values()) {
        const entity = this.entity(figure.id);
        if (figure.alive && figure.robot && entity && !entity.oathDone && this.oathElapsedSec + TIME_EPSILON >= figure.robot.swearAt) {
          this.swear(entity);
        }
      }
    }
    if (remaining > TIME_EPSILON) {
      state.oathRemainingSec = remaining;
      return;
    }
    if (phase === "idle" || !["responding", "cd"].includes(phase)) this.beginOath("responding");
    else if (phase === "responding") this.beginOath("cd");
    else this.beginOath("idle");
  }

  /** Enters an oath phase with its full length, or `remainingSec` when given. */
  beginOath(phase: OathPhase, remainingSec?: number): void {
    const state = this.host.state;
    const config = this.config();
    const length = { idle: OATH_IDLE_SEC, responding: config.oathResponseSec, cd: config.oathCdSec }[phase];
    state.oathPhase = phase;
    state.oathRemainingSec = remainingSec ?? length;
    if (phase === "responding" || phase === "idle") {
      for (const entity of state.entities?.values() ?? []) if (entity.oathDone) entity.oathDone = false;
    }
    if (phase === "responding") {
      this.oathElapsedSec = 0;
      const window = Math.max(0.2, (remainingSec ?? length) * 0.7);
      for (const figure of this.figures.values()) {
        if (figure.robot) figure.robot.swearAt = this.host.random.real(0.1, window);
      }
    }
  }

  private stepHazard(dtSec: number): void {
    const state = this.host.state;
    const remaining = (state.disasterRemainingSec ?? 0) - dtSec;
    if (remaining > TIME_EPSILON) {
      state.disasterRemainingSec = remaining;
      return;
    }
    const phase = state.disasterPhase;
    if (phase === "warning") {
      this.beginHazard("disaster");
    } else if (phase === "disaster") {
      this.strikeHazard();
      this.beginHazard("calm");
    } else {
      this.beginHazard("warning");
    }
  }

  /** Enters a hazard phase; a warning or disaster without shelters gets new ones, calm clears them. */
  beginHazard(phase: HazardPhase, remainingSec?: number): void {
    const state = this.host.state;
    const config = this.config();
    const length = { calm: config.disasterSafeSec, warning: config.disasterWarningSec, disaster: config.disasterSec }[phase];
    state.disasterPhase = phase;
    state.disasterRemainingSec = remainingSec ?? length;
    if (phase === "calm") {
      if (state.shelters === undefined || state.shelters.length > 0) state.shelters = new ArraySchema<ShelterSchema>();
    } else if (!state.shelters || state.shelters.length === 0) {
      state.shelters = this.makeShelters();
    }
  }

  /** Every figure outside all shelters is out. */
  private strikeHazard(): void {
    const shelters = [...(this.host.state.shelters ?? [])];
    for (const figure of this.figures.values()) {
      const entity = this.entity(figure.id);
      if (!figure.alive || !entity) continue;
      const sheltered = shelters.some((s) => Math.hypot((entity.x ?? 0) - (s.x ?? 0), (entity.y ?? 0) - (s.y ?? 0)) <= (s.radius ?? 0));
      if (sheltered) continue;
      if (figure.human) {
        this.eliminate(figure, "disaster", texts.feed.disasterHuman(figure.number), texts.eliminated.disaster);
      } else {
        this.eliminate(figure, "disaster", texts.feed.disasterRobot(figure.number));
      }
    }
  }

  private makeShelters(): ArraySchema<ShelterSchema> {
    const random = this.host.random;
    const shelters = new ArraySchema<ShelterSchema>();
    const margin = SHELTER_RADIUS + WORLD_MARGIN;
    for (let attempt = 0; attempt < 200 && shelters.length < SHELTER_COUNT; attempt++) {
      const x = random.real(margin, WORLD_W - margin);
      const y = random.real(margin, WORLD_H - margin);
      if (shelters.some((s) => Math.hypot((s.x ?? 0) - x, (s.y ?? 0) - y) < SHELTER_RADIUS * 3)) continue;
      shelters.push(Object.assign(new ShelterSchema(), { x, y, radius: SHELTER_RADIUS }));
    }
    return shelters;
  }

  private nearestShelter(x: number, y: number): ShelterSchema | undefined {
    let best: ShelterSchema | undefined;
    let bestDistance = Infinity;
    for (const shelter of this.host.state.shelters ?? []) {
      if (shelter.x === undefined) continue;
      const distance = Math.hypot((shelter.x ?? 0) - x, (shelter.y ?? 0) - y);
      if (distance < bestDistance) {
        best = shelter;
        bestDistance = distance;
      }
    }
    return best;
  }

  private stepBombs(): void {
    const state = this.host.state;
    const config = this.config();
    const now = state.serverTimeMs ?? 0;
    const due: GameStateBomb[] = [];
    for (const bomb of state.bombs ?? []) {
      const age = now - (bomb.placedAtMs ?? 0);
      if (!bomb.exposed && age + TIME_EPSILON >= config.bombExposeSec * 1000) bomb.exposed = true;
      if (age + TIME_EPSILON >= config.bombDurationSec * 1000) due.push(bomb);
    }
    if (due.length > 0) this.detonate(due);
  }

  /**
   * The bombs go off: a human carrier is out; a robot carrier dies and the
   * bomb's placer is out for trying to murder a robot.
   */
  detonate(bombs: readonly GameStateBomb[]): void {
    const going = new Set(bombs);
    this.removeBombs((b) => going.has(b));
    for (const bomb of bombs) {
      const target = this.figures.get(bomb.targetId ?? "");
      if (!target || !target.alive) continue;
      const placer = this.figures.get(bomb.placerId ?? "");
      const placerNumber = placer?.number ?? bomb.placerPublicNumber ?? "?";
      if (target.human) {
        this.eliminate(target, "bomb", texts.feed.bombOnHuman(target.number), texts.eliminated.bomb(placerNumber), placer);
      } else {
        this.eliminate(target, "bomb", texts.feed.bombOnRobot(target.number, placerNumber));
        if (placer?.alive) this.eliminate(placer, "murder", undefined, texts.eliminated.murder(target.number), undefined, target);
      }
    }
    this.checkEnd();
  }

  // --------------------------------------------------------------- messages

  /** A figure that may act now: the match runs, the countdown is over and the figure is in. */
  private actor(sessionId: string): { figure: Figure; entity: GameStateEntity } | undefined {
    if (this.host.state.phase !== "playing" || (this.host.state.countdownRemainingSec ?? 0) > 0) return undefined;
    const figure = this.figureOf(sessionId);
    const entity = figure && this.entity(figure.id);
    return figure?.alive && entity ? { figure, entity } : undefined;
  }

  move(sessionId: string, dir: number): void {
    const actor = this.actor(sessionId);
    if (actor) actor.figure.dir = dir;
  }

  oath(sessionId: string): void {
    const actor = this.actor(sessionId);
    if (!actor) return;
    if (this.host.state.oathPhase === "responding") this.swear(actor.entity);
    else this.showHeadText(actor.entity, texts.HEAD_OATH, "oath");
  }

  suspicion(sessionId: string): void {
    const actor = this.actor(sessionId);
    if (actor) this.showHeadText(actor.entity, texts.HEAD_SUSPICION, "suspicion");
  }

  placeBomb(sessionId: string, targetId: string): void {
    const actor = this.actor(sessionId);
    const target = this.figures.get(targetId);
    const targetEntity = this.entity(targetId);
    if (!actor || !target?.alive || !targetEntity || target === actor.figure) return;
    if (this.bombs().some((b) => b.placerId === actor.figure.id)) return;
    const state = this.host.state;
    const reach = (state.bombPlaceRange ?? BOMB_PLACE_RANGE) + (state.bombPlaceTolerance ?? BOMB_PLACE_TOLERANCE);
    const distance = Math.hypot((actor.entity.x ?? 0) - (targetEntity.x ?? 0), (actor.entity.y ?? 0) - (targetEntity.y ?? 0));
    if (distance > reach) return;
    this.addBomb(actor.figure.id, targetId, state.serverTimeMs ?? 0, false);
  }

  /** Adds a bomb without checks (the control channel uses it directly). */
  addBomb(placerId: string, targetId: string, placedAtMs: number, exposed: boolean): GameStateBomb {
    const state = this.host.state;
    const placer = this.figures.get(placerId);
    const bomb = new GameStateBomb();
    bomb.placerId = placerId;
    bomb.targetId = targetId;
    bomb.placedAtMs = placedAtMs;
    bomb.exposed = exposed;
    bomb.placerPublicNumber = placer?.number ?? this.entity(placerId)?.publicNumber ?? "";
    bomb.placerNickname = placer?.nickname || texts.DEFAULT_NICKNAME;
    if (!state.bombs) state.bombs = new ArraySchema<GameStateBomb>();
    state.bombs.push(bomb);
    return bomb;
  }

  defuse(sessionId: string): void {
    const state = this.host.state;
    if (state.phase !== "playing") return;
    const blocked = (message: string): void => this.host.sendTo(sessionId, "defuse_blocked", { message });
    if ((state.countdownRemainingSec ?? 0) > 0) return blocked(texts.DEFUSE_BLOCKED_COUNTDOWN);
    const actor = this.actor(sessionId);
    if (!actor) return blocked(texts.DEFUSE_BLOCKED_OUT);
    const { figure, entity } = actor;
    if (figure.defusePenaltySec > TIME_EPSILON) return blocked(texts.DEFUSE_BLOCKED_PENALTY);
    const onMe = this.bombs().filter((b) => b.targetId === figure.id);
    if (onMe.length === 0) {
      figure.defusePenaltySec = DEFUSE_PENALTY_SEC;
      this.host.sendTo(sessionId, "defuse_punishment", { message: texts.DEFUSE_PUNISHMENT });
      return;
    }
    if (!onMe.some((b) => b.exposed)) return blocked(texts.DEFUSE_BLOCKED_NOT_EXPOSED);
    this.removeBombs((b) => b.targetId === figure.id && b.exposed === true);
    this.showHeadText(entity, texts.HEAD_DEFUSE, "defuse");
  }

  setNickname(sessionId: string, nickname: string): void {
    const figure = this.figureOf(sessionId);
    if (figure) figure.nickname = nickname;
  }

  /**
   * A human left the room: out of the match, without a message to send. One
   * who was already out keeps that outcome in the result table.
   */
  humanLeft(sessionId: string): void {
    const figure = this.figureOf(sessionId);
    if (!figure || !figure.alive || this.host.state.phase !== "playing") return;
    figure.left = true;
    this.eliminate(figure, "left", texts.feed.humanLeft(figure.number));
    this.checkEnd();
  }

  // ------------------------------------------------------------ the outcome

  private eliminate(figure: Figure, reason: Reason, feedLine?: string, message?: string, killer?: Figure, victim?: Figure): void {
    figure.alive = false;
    figure.outAtSec = this.playSec;
    this.host.state.entities?.delete(figure.id);
    this.removeBombs((b) => b.targetId === figure.id || b.placerId === figure.id);
    if (feedLine) this.addFeedLine(feedLine);
    if (figure.human && figure.sessionId && !figure.left && message) {
      this.host.sendTo(figure.sessionId, "eliminated", {
        message,
        reason,
        killerNumber: killer?.number ?? "",
        killerName: killer ? killer.nickname || texts.DEFAULT_NICKNAME : "",
        targetNumber: victim?.number ?? figure.number,
      });
    }
  }

  /** The match ends when at most one human is left (none, when it began with one). */
  checkEnd(): void {
    if (this.host.state.phase !== "playing") return;
    const alive = [...this.figures.values()].filter((f) => f.human && f.alive);
    if (alive.length > (this.startedHumans >= 2 ? 1 : 0)) return;
    this.finish(alive.length === 1 ? alive[0] : undefined);
  }

  private finish(winner: Figure | undefined): void {
    const state = this.host.state;
    state.phase = "finished";
    state.countdownRemainingSec = 0;
    state.winnerEntityId = winner?.id ?? "";
    state.winnerPublicNumber = winner?.number ?? "";
    state.winnerNickname = winner ? winner.nickname || texts.DEFAULT_NICKNAME : "";
    const humans = [...this.figures.values()].filter((f) => f.human);
    const survival = (f: Figure): number => (f.alive ? this.playSec : (f.outAtSec ?? 0));
    humans.sort((a, b) => Number(b === winner) - Number(a === winner) || survival(b) - survival(a));
    const rows = new ArraySchema<ResultRow>();
    for (const human of humans) {
      const row = new ResultRow();
      row.publicNumber = human.number;
      row.nickname = human.nickname || texts.DEFAULT_NICKNAME;
      row.survivalSec = Math.round(survival(human) * 10) / 10;
      row.outcome = human === winner ? texts.OUTCOME_WIN : human.left ? texts.OUTCOME_LEFT : texts.OUTCOME_OUT;
      row.entityId = human.id;
      rows.push(row);
    }
    state.resultRows = rows;
    clearMatchSituation(state);
    this.addFeedLine(winner ? texts.feed.winner(winner.number, state.winnerNickname) : texts.feed.noWinner);
  }

  // ---------------------------------------------------------------- helpers

  private entity(id: string): GameStateEntity | undefined {
    return this.host.state.entities?.get(id);
  }

  private bombs(): GameStateBomb[] {
    return [...(this.host.state.bombs ?? [])];
  }

  /**
   * Removes the bombs that match by replacing the list: positional deletes
   * could be applied twice by a client that joins between a change and its patch.
   */
  private removeBombs(match: (bomb: GameStateBomb) => boolean): void {
    const state = this.host.state;
    if (!state.bombs || !state.bombs.some(match)) return;
    state.bombs = new ArraySchema<GameStateBomb>(...state.bombs.filter((b) => !match(b)).map(copyBomb));
  }

  /** Appends a line, keeping the latest lines by replacing the list when it is full. */
  addFeedLine(line: string): void {
    const state = this.host.state;
    const lines = [...(state.killFeed ?? [])];
    if (lines.length < KILL_FEED_MAX_LINES && state.killFeed) {
      state.killFeed.push(line);
      return;
    }
    lines.push(line);
    state.killFeed = new ArraySchema<string>(...lines.slice(-KILL_FEED_MAX_LINES));
  }

  private swear(entity: GameStateEntity): void {
    entity.oathDone = true;
    this.showHeadText(entity, texts.HEAD_OATH, "oath");
  }

  private showHeadText(entity: GameStateEntity, text: string, kind: string): void {
    entity.headText = text;
    entity.headTextKind = kind;
    entity.headTextRemainingSec = HEAD_TEXT_SEC;
  }

  private newEntityId(): string {
    const alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
      let id = "";
      for (let i = 0; i < 8; i++) id += alphabet[this.host.random.int(0, alphabet.length - 1)];
      if (!this.figures.has(id)) return id;
    }
  }
}

/** The direction code (0..7) closest to the vector (dx, dy). */
export function directionTowards(dx: number, dy: number): number {
  const angle = Math.atan2(dy, dx);
  return ((Math.round(angle / (Math.PI / 4)) % 8) + 8) % 8;
}

function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** A bomb record can live in one list only; the replacement list takes copies. */
function copyBomb(bomb: GameStateBomb): GameStateBomb {
  const copy = new GameStateBomb();
  for (const key of ["placerId", "targetId", "placedAtMs", "exposed", "placerPublicNumber", "placerNickname"] as const) {
    if (bomb[key] !== undefined) (copy as unknown as Record<string, unknown>)[key] = bomb[key];
  }
  return copy;
}
