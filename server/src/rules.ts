// The numbers of the game: world size, radii, speeds and phase lengths.
// Times are seconds of game time (the time scale speeds them up).

export const WORLD_W = 640;
export const WORLD_H = 360;
/** Figures stay this far inside the world's edges. */
export const WORLD_MARGIN = 12;
export const SUSPICION_RADIUS = 90;
export const BOMB_PLACE_RANGE = 53;
export const BOMB_PLACE_TOLERANCE = 8;

export const CAPACITY_MIN = 2;
export const CAPACITY_MAX = 8;
export const BOT_COUNT_MIN = 1;
export const BOT_COUNT_MAX = 8;
export const DEFAULT_CAPACITY = 4;
export const DEFAULT_BOT_COUNT = 4;
export const NICKNAME_MAX_CHARS = 12;
/**
 * Real seconds a player whose connection dropped keeps the seat (and, in a
 * match, the figure) for a reconnection: long enough for a phone that
 * changes networks, short enough that the others do not wait on a ghost.
 */
export const RECONNECT_WINDOW_SEC = 20;
/** Messages kept for a dropped player until it is back; older ones go first. */
export const AWAY_MESSAGES_MAX = 32;
export const ROOM_NAME_MAX_CHARS = 24;

/** Simulation steps per second of game time; patches go out at the same rate. */
export const TICKS_PER_SECOND = 20;
export const START_COUNTDOWN_SEC = 3;
/** Walking speed of every figure, humans and robots alike, in world units per second. */
export const WALK_SPEED = 70;
export const OATH_IDLE_SEC = 6;
export const HEAD_TEXT_SEC = 1.5;
export const DEFUSE_PENALTY_SEC = 4;
export const SHELTER_COUNT = 3;
export const SHELTER_RADIUS = 46;
/** Lines of the kill feed kept; older ones are dropped from the front. */
export const KILL_FEED_MAX_LINES = 20;

/** The timing record every match starts with. */
export const DEFAULT_CONFIG = {
  oathResponseSec: 2,
  oathCdSec: 10,
  disasterSafeSec: 15,
  disasterWarningSec: 5,
  disasterSec: 5,
  bombDurationSec: 7,
  bombArmSec: 1,
  bombExposeSec: 5,
  defuseWindowSec: 2,
} as const;

export type ConfigValues = { -readonly [K in keyof typeof DEFAULT_CONFIG]: number };
