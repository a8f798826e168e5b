// Standard MIDI file writer and a small note-list notation.
//
// Notes: "C5:1" is C5 for one beat, "C4+E4+G4:2" a chord, "r:.5" a rest,
// a leading "^" accents the note.
export const PPQ = 480;

const STEP = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 };

export function noteNumber(name) {
  const m = /^([A-G])([#b]?)(-?\d)$/.exec(name);
  if (!m) throw new Error(`bad note name ${name}`);
  const acc = m[2] === '#' ? 1 : m[2] === 'b' ? -1 : 0;
  return 12 * (Number(m[3]) + 1) + STEP[m[1]] + acc;
}

// Parses a note list into [{beat, len, keys, accent}], starting at beat `at`.
export function parseNotes(text, at = 0, transpose = 0) {
  const out = [];
  let beat = at;
  for (const token of text.trim().split(/\s+/)) {
    if (!token) continue;
    const accent = token.startsWith('^');
    const [pitch, lenText] = (accent ? token.slice(1) : token).split(':');
    const len = Number(lenText);
    if (!(len > 0)) throw new Error(`bad length in ${token}`);
    if (pitch !== 'r') {
      const keys = pitch.split('+').map((p) => noteNumber(p) + transpose);
      out.push({ beat, len, keys, accent });
    }
    beat += len;
  }
  return { notes: out, end: beat };
}

function vlq(n) {
  const bytes = [n & 0x7f];
  n >>>= 7;
  while (n > 0) {
    bytes.unshift((n & 0x7f) | 0x80);
    n >>>= 7;
  }
  return bytes;
}

function chunk(id, body) {
  const head = Buffer.alloc(8);
  head.write(id, 0, 'ascii');
  head.writeUInt32LE(0, 4);
  head.writeUInt32BE(body.length, 4);
  return Buffer.concat([head, Buffer.from(body)]);
}

function encodeTrack(events) {
  // Note-offs before note-ons at the same tick, so repeated notes re-strike.
  events.sort((a, b) => a.tick - b.tick || a.order - b.order);
  const bytes = [];
  let last = 0;
  for (const e of events) {
    bytes.push(...vlq(e.tick - last), ...e.data);
    last = e.tick;
  }
  bytes.push(0, 0xff, 0x2f, 0);
  return chunk('MTrk', bytes);
}

function textMeta(type, text) {
  const b = Buffer.from(text, 'latin1');
  return [0xff, type, ...vlq(b.length), ...b];
}

// tune = { name, tempo (beats a minute), meter: [num, den], parts: [{ name,
// channel, program, volume, velocity, notes: [{beat, len, keys, accent}],
// legato (0..1) }] }
export function encodeMidi(tune) {
  const tracks = [];
  const microsPerBeat = Math.round(60000000 / tune.tempo);
  const [num, den] = tune.meter ?? [4, 4];
  const conductor = [
    { tick: 0, order: 0, data: textMeta(0x03, tune.name) },
    { tick: 0, order: 0, data: [0xff, 0x58, 4, num, Math.log2(den), 24, 8] },
    { tick: 0, order: 0, data: [0xff, 0x51, 3, (microsPerBeat >> 16) & 0xff, (microsPerBeat >> 8) & 0xff, microsPerBeat & 0xff] },
  ];
  for (const change of tune.tempoChanges ?? []) {
    const mpb = Math.round(60000000 / change.tempo);
    conductor.push({ tick: Math.round(change.beat * PPQ), order: 1, data: [0xff, 0x51, 3, (mpb >> 16) & 0xff, (mpb >> 8) & 0xff, mpb & 0xff] });
  }
  tracks.push(encodeTrack(conductor));
  for (const part of tune.parts) {
    const ch = part.channel;
    const ev = [
      { tick: 0, order: 0, data: textMeta(0x03, part.name) },
      { tick: 0, order: 1, data: [0xb0 | ch, 7, part.volume ?? 100] },
    ];
    if (ch !== 9) ev.push({ tick: 0, order: 2, data: [0xc0 | ch, part.program] });
    const legato = part.legato ?? 0.9;
    for (const n of part.notes) {
      const on = Math.round(n.beat * PPQ);
      const off = on + Math.max(1, Math.round(n.len * PPQ * legato));
      const vel = Math.min(127, (n.velocity ?? part.velocity ?? 90) + (n.accent ? 20 : 0));
      for (const k of n.keys) {
        if (k < 0 || k > 127) throw new Error(`note ${k} out of range in ${tune.name}`);
        ev.push({ tick: off, order: 3, data: [0x80 | ch, k, 0] });
        ev.push({ tick: on, order: 4, data: [0x90 | ch, k, vel] });
      }
    }
    tracks.push(encodeTrack(ev));
  }
  const head = Buffer.alloc(6);
  head.writeUInt16BE(1, 0);
  head.writeUInt16BE(tracks.length, 2);
  head.writeUInt16BE(PPQ, 4);
  return Buffer.concat([chunk('MThd', head), ...tracks]);
}
