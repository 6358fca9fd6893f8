// Applies the test control channel's state edits (JSON) to a room's state,
// checking every name, type and range first so that a bad edit changes nothing.
import { ArraySchema, MapSchema, type Schema } from "@colyseus/schema";
import {
  GameConfig, GameState, GameStateBomb, GameStateEntity, HumanSlotInfo, PRIMITIVE_FIELDS,
  ResultRow, ShelterSchema, type WireType,
} from "./schema.js";

export class EditError extends Error {}

type Json = unknown;
type FieldTable = Readonly<Record<string, WireType>>;
type Assign = () => void;

const RECORD_LISTS = {
  humanSlotInfos: { make: () => new HumanSlotInfo(), fields: PRIMITIVE_FIELDS.HumanSlotInfo },
  shelters: { make: () => new ShelterSchema(), fields: PRIMITIVE_FIELDS.ShelterSchema },
  bombs: { make: () => new GameStateBomb(), fields: PRIMITIVE_FIELDS.GameStateBomb },
  resultRows: { make: () => new ResultRow(), fields: PRIMITIVE_FIELDS.ResultRow },
} as const;

const EDIT_KEYS = new Set(["set", "entities", "config", "killFeed", ...Object.keys(RECORD_LISTS)]);

/**
 * Applies `edit` to `state`:
 *  - "set": root primitive fields; null unsets a field;
 *  - "entities": id -> fields to merge into (or create) that entity, or null to remove it;
 *    null instead of the object removes the whole map;
 *  - "killFeed", "humanSlotInfos", "shelters", "bombs", "resultRows": the new content
 *    of that list (records as objects of their fields); null removes the list;
 *  - "config": the new timing record (only the given fields), or null to remove it.
 */
export function applyStateEdit(state: GameState, edit: Json): void {
  if (!isObject(edit)) throw new EditError("the body must be a JSON object");
  for (const key of Object.keys(edit)) {
    if (!EDIT_KEYS.has(key)) throw new EditError(`unknown key "${key}"`);
  }
  // Everything is checked and prepared first, then applied in one go.
  const steps: Assign[] = [];
  if (edit.set !== undefined) steps.push(...prepareFields(state, edit.set, PRIMITIVE_FIELDS.GameState, "set"));
  if (edit.config !== undefined) steps.push(prepareConfig(state, edit.config));
  if (edit.entities !== undefined) steps.push(...prepareEntities(state, edit.entities));
  if (edit.killFeed !== undefined) steps.push(prepareKillFeed(state, edit.killFeed));
  for (const [name, list] of Object.entries(RECORD_LISTS)) {
    const value = edit[name];
    if (value === undefined) continue;
    steps.push(prepareRecordList(state, name as keyof typeof RECORD_LISTS, value, list.make, list.fields));
  }
  for (const step of steps) step();
}

function prepareFields(target: Schema, values: Json, fields: FieldTable, where: string): Assign[] {
  if (!isObject(values)) throw new EditError(`"${where}" must be an object`);
  const steps: Assign[] = [];
  for (const [name, value] of Object.entries(values)) {
    // Own properties only: a name such as "__proto__" must not reach the record.
    const wire = Object.hasOwn(fields, name) ? fields[name] : undefined;
    if (!wire) throw new EditError(`"${where}": no primitive field "${name}"`);
    if (value !== null) checkValue(value, wire, `${where}.${name}`);
    const record = target as unknown as Record<string, unknown>;
    steps.push(() => { record[name] = value === null ? undefined : value; });
  }
  return steps;
}

function buildRecord<T extends Schema>(make: () => T, values: Json, fields: FieldTable, where: string): T {
  const record = make();
  for (const step of prepareFields(record, values, fields, where)) step();
  return record;
}

function prepareConfig(state: GameState, value: Json): Assign {
  if (value === null) return () => { state.config = undefined; };
  const config = buildRecord(() => new GameConfig(), value, PRIMITIVE_FIELDS.GameConfig, "config");
  return () => { state.config = config; };
}

function prepareEntities(state: GameState, value: Json): Assign[] {
  if (value === null) return [() => { state.entities = undefined; }];
  if (!isObject(value)) throw new EditError(`"entities" must be an object or null`);
  const steps: Assign[] = [];
  const map = (): MapSchema<GameStateEntity> => {
    if (!state.entities) state.entities = new MapSchema<GameStateEntity>();
    return state.entities;
  };
  for (const [id, fields] of Object.entries(value)) {
    if (id.length === 0) throw new EditError(`"entities": empty entity id`);
    if (fields === null) {
      steps.push(() => { state.entities?.delete(id); });
      continue;
    }
    const existing = state.entities?.get(id);
    if (existing) {
      steps.push(...prepareFields(existing, fields, PRIMITIVE_FIELDS.GameStateEntity, `entities.${id}`));
    } else {
      const entity = buildRecord(() => new GameStateEntity(), fields, PRIMITIVE_FIELDS.GameStateEntity, `entities.${id}`);
      steps.push(() => { map().set(id, entity); });
    }
  }
  return steps;
}

function prepareKillFeed(state: GameState, value: Json): Assign {
  if (value === null) return () => { state.killFeed = undefined; };
  if (!Array.isArray(value) || !value.every((line) => typeof line === "string")) {
    throw new EditError(`"killFeed" must be a list of strings or null`);
  }
  return () => replaceContent(state, "killFeed", value as string[], () => new ArraySchema<string>());
}

function prepareRecordList<T extends Schema>(
  state: GameState, name: keyof typeof RECORD_LISTS, value: Json, make: () => T, fields: FieldTable,
): Assign {
  const root = state as unknown as Record<string, unknown>;
  if (value === null) return () => { root[name] = undefined; };
  if (!Array.isArray(value)) throw new EditError(`"${name}" must be a list or null`);
  const records = value.map((element, i) => buildRecord(make, element, fields, `${name}[${i}]`));
  return () => replaceContent(state, name, records, () => new ArraySchema<T>());
}

/** Empties the list in place (or makes it) and fills it with `items`. */
function replaceContent<T>(state: GameState, name: string, items: T[], make: () => ArraySchema<T>): void {
  const root = state as unknown as Record<string, ArraySchema<T> | undefined>;
  let list = root[name];
  if (!list) {
    list = make();
    root[name] = list;
  } else {
    list.clear();
  }
  list.push(...items);
}

function checkValue(value: Json, wire: WireType, where: string): void {
  const fail = (what: string): never => { throw new EditError(`${where} must be ${what}`); };
  switch (wire) {
    case "string":
      if (typeof value !== "string") fail("a string");
      break;
    case "boolean":
      if (typeof value !== "boolean") fail("a boolean");
      break;
    case "uint8":
      if (!Number.isInteger(value) || (value as number) < 0 || (value as number) > 255) fail("an integer from 0 to 255");
      break;
    case "uint16":
      if (!Number.isInteger(value) || (value as number) < 0 || (value as number) > 65535) fail("an integer from 0 to 65535");
      break;
    case "float32":
    case "float64":
      if (typeof value !== "number" || !Number.isFinite(value)) fail("a finite number");
      break;
  }
}

function isObject(value: Json): value is Record<string, Json> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}
