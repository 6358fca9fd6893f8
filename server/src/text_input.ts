// Checks and cleans texts that come from clients.

// Leading and trailing white space and control characters.
const EDGE_JUNK = /^[\s\p{Cc}]+|[\s\p{Cc}]+$/gu;
const CONTROL = /\p{Cc}/gu;

/**
 * Trims `value`, removes control characters and keeps at most `maxChars`
 * characters (a Chinese character counts as one). Anything that is not a
 * string, or is blank after trimming, gives undefined.
 */
export function cleanText(value: unknown, maxChars: number): string | undefined {
  if (typeof value !== "string") return undefined;
  const trimmed = value.replace(EDGE_JUNK, "").replace(CONTROL, "");
  if (trimmed.length === 0) return undefined;
  return Array.from(trimmed).slice(0, maxChars).join("");
}

/** The integer `value` when it is one within [min, max], otherwise undefined. */
export function intInRange(value: unknown, min: number, max: number): number | undefined {
  return typeof value === "number" && Number.isInteger(value) && value >= min && value <= max
    ? value
    : undefined;
}

/** `payload[key]` when the payload is a plain dictionary, otherwise undefined. */
export function field(payload: unknown, key: string): unknown {
  if (payload === null || typeof payload !== "object" || Array.isArray(payload)) return undefined;
  return (payload as Record<string, unknown>)[key];
}
