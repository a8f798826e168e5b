// The tunes, written out as note lists and turned into MIDI files.
import { encodeMidi, parseNotes, noteNumber } from './midi.js';

const GM = { trumpet: 56, trombone: 57, tuba: 58, horn: 60, brass: 61, piccolo: 72, flute: 73, clarinet: 71, strings: 48, timpani: 47, glock: 9, oboe: 68, bassoon: 70 };
const DRUM = { kick: 36, snare: 38, crash: 49, ride: 51, tom: 45 };

const QUALITY = { '': [0, 4, 7], m: [0, 3, 7], 7: [0, 4, 7, 10], m7: [0, 3, 7, 10], dim: [0, 3, 6] };

function chordTones(symbol) {
  const m = /^([A-G])([#b]?)(m7|m|7|dim)?$/.exec(symbol);
  if (!m) throw new Error(`bad chord ${symbol}`);
  const root = noteNumber(`${m[1]}${m[2]}0`) - 12; // pitch class
  return { root: ((root % 12) + 12) % 12, intervals: QUALITY[m[3] ?? ''] };
}

function drumHit(beat, key, velocity, len = 0.25) {
  return { beat, len, keys: [key], velocity };
}

// A march in 2/4: intro, A, B, A, trio (B softer), A full, coda.
function buildMarch(theme) {
  const bar = 2;
  const t = theme.key;
  const melody = [];
  const second = [];
  const bass = [];
  const chords = [];
  const drums = [];
  let beat = 0;

  const tonic = chordTones(theme.A[0][0]);
  const tonicBass = 36 + ((tonic.root + t) % 12);

  // Intro: two bars of drums and tonic pedal.
  for (let b = 0; b < 2; b++) {
    const at = beat + b * bar;
    drums.push(drumHit(at, DRUM.kick, 100), drumHit(at + 1, DRUM.snare, 90));
    for (let s = 0; s < 4; s++) drums.push(drumHit(at + 1 + s * 0.25, DRUM.snare, 60 + s * 10));
    bass.push({ beat: at, len: 1, keys: [tonicBass] }, { beat: at + 1, len: 1, keys: [tonicBass + 7] });
  }
  beat += 2 * bar;

  const section = (bars, { lead = true, harmony = false, soft = false, crash = true, octave = 0 }) => {
    bars.forEach(([symbol, mel], i) => {
      const at = beat + i * bar;
      const parsed = parseNotes(mel, at, t + octave);
      if (Math.abs(parsed.end - at - bar) > 1e-9) throw new Error(`${theme.name}: bar ${i + 1} lasts ${parsed.end - at} beats`);
      const target = lead ? melody : second;
      for (const n of parsed.notes) {
        target.push({ ...n, velocity: soft ? 70 : 95 });
        if (harmony) melody.push({ ...n, keys: n.keys.map((k) => k + 12), velocity: 80 });
      }
      const c = chordTones(symbol);
      const root = 36 + ((c.root + t) % 12);
      const fifth = root + c.intervals[2] - (root + c.intervals[2] > 52 ? 12 : 0);
      bass.push({ beat: at, len: 1, keys: [root], velocity: soft ? 70 : 90 });
      bass.push({ beat: at + 1, len: 1, keys: [fifth], velocity: soft ? 65 : 85 });
      const stab = c.intervals.slice(0, 3).map((iv) => 60 + ((c.root + t + iv) % 12) - 6 + (((c.root + t + iv) % 12) < 6 ? 12 : 0));
      chords.push({ beat: at + 0.5, len: 0.4, keys: stab, velocity: soft ? 55 : 75 });
      chords.push({ beat: at + 1.5, len: 0.4, keys: stab, velocity: soft ? 55 : 75 });
      const last = i % 8 === 7;
      if (crash && i % 8 === 0) drums.push(drumHit(at, DRUM.crash, soft ? 60 : 100, 1));
      drums.push(drumHit(at, DRUM.kick, soft ? 70 : 100));
      drums.push(drumHit(at + 1, DRUM.kick, soft ? 55 : 80));
      if (last) {
        for (let s = 0; s < 8; s++) drums.push(drumHit(at + s * 0.25, DRUM.snare, (soft ? 50 : 60) + s * 6));
      } else {
        drums.push(drumHit(at + 0.5, DRUM.snare, soft ? 55 : 80));
        drums.push(drumHit(at + 1.5, DRUM.snare, soft ? 55 : 85));
        drums.push(drumHit(at + 1.75, DRUM.snare, soft ? 45 : 65));
      }
    });
    beat += bars.length * bar;
  };

  section(theme.A, {});
  section(theme.B, {});
  section(theme.A, {});
  section(theme.B, { lead: false, soft: true, crash: false });
  section(theme.A, { harmony: true });

  // Coda: the tonic chord held over a roll, then one last stroke.
  const coda = tonic.intervals.slice(0, 3).map((iv) => 60 + ((tonic.root + t + iv) % 12));
  melody.push({ beat, len: 3, keys: [...coda, coda[0] + 12], velocity: 100 });
  chords.push({ beat, len: 3, keys: coda, velocity: 80 });
  bass.push({ beat, len: 3, keys: [tonicBass], velocity: 100 });
  for (let s = 0; s < 12; s++) drums.push(drumHit(beat + s * 0.25, DRUM.snare, 50 + s * 5));
  drums.push(drumHit(beat + 3, DRUM.crash, 110, 2), drumHit(beat + 3, DRUM.kick, 120));
  bass.push({ beat: beat + 3, len: 1, keys: [tonicBass], velocity: 110 });
  melody.push({ beat: beat + 3, len: 1, keys: [coda[0], coda[0] + 12], velocity: 110 });

  return encodeMidi({
    name: theme.name,
    tempo: theme.tempo,
    meter: [2, 4],
    parts: [
      { name: 'Melody', channel: 0, program: theme.lead, volume: 110, notes: melody, legato: 0.85 },
      { name: 'Trio', channel: 1, program: theme.trio, volume: 95, notes: second, legato: 0.9 },
      { name: 'Bass', channel: 2, program: GM.tuba, volume: 100, notes: bass, legato: 0.6 },
      { name: 'Horns', channel: 3, program: GM.horn, volume: 80, notes: chords, legato: 0.8 },
      { name: 'Drums', channel: 9, program: 0, volume: 100, notes: drums, legato: 0.5 },
    ],
  });
}

const MARCHES = [
  {
    name: 'March of the First Army', key: 0, tempo: 116, lead: GM.trumpet, trio: GM.clarinet,
    A: [['C', 'G4:.5 C5:.5 C5:.5 E5:.5'], ['C', 'G5:1 E5:1'], ['G7', 'F5:.5 D5:.5 B4:.5 G4:.5'], ['C', 'C5:1.5 r:.5'],
      ['F', 'A4:.5 C5:.5 F5:.5 A5:.5'], ['C', 'G5:.5 E5:.5 C5:1'], ['G7', 'D5:.5 F5:.5 E5:.5 D5:.5'], ['C', 'C5:1 r:1']],
    B: [['G', 'D5:.75 D5:.25 D5:.5 G5:.5'], ['G7', 'F5:.5 E5:.5 D5:1'], ['C', 'E5:.75 E5:.25 E5:.5 C5:.5'], ['C', 'G5:2'],
      ['D7', 'F#5:.5 E5:.5 D5:.5 C5:.5'], ['D7', 'A4:.5 C5:.5 F#5:1'], ['G', 'G5:.5 D5:.5 B4:.5 D5:.5'], ['G7', 'G4:1 r:1']],
  },
  {
    name: 'Iron Column', key: 0, tempo: 108, lead: GM.brass, trio: GM.strings,
    A: [['Am', 'A4:.75 A4:.25 C5:.5 E5:.5'], ['Am', 'A5:1 E5:1'], ['E7', 'D5:.5 C5:.5 B4:.5 G#4:.5'], ['Am', 'A4:1.5 r:.5'],
      ['Dm', 'D5:.75 D5:.25 F5:.5 A5:.5'], ['Am', 'E5:.5 C5:.5 A4:1'], ['E7', 'B4:.5 D5:.5 G#4:.5 B4:.5'], ['Am', 'A4:1 r:1']],
    B: [['C', 'G4:.5 C5:.5 E5:.5 G5:.5'], ['C', 'E5:1 C5:1'], ['G7', 'F5:.5 D5:.5 B4:.5 D5:.5'], ['C', 'C5:1.5 r:.5'],
      ['Dm', 'F5:.5 E5:.5 D5:.5 A4:.5'], ['Am', 'C5:.5 B4:.5 A4:1'], ['E7', 'E5:.75 E5:.25 D5:.5 B4:.5'], ['E7', 'G#4:1 r:1']],
  },
  {
    name: 'Bugles at Dawn', key: 5, tempo: 124, lead: GM.trumpet, trio: GM.flute,
    A: [['C', 'C5:.5 E5:.25 E5:.25 G5:.5 E5:.5'], ['C', 'C5:.5 E5:.25 E5:.25 G5:1'], ['C', 'E5:.5 G5:.5 C6:.5 G5:.5'], ['G', 'D5:1 B4:.5 G4:.5'],
      ['C', 'C5:.5 E5:.25 E5:.25 G5:.5 E5:.5'], ['C', 'C6:.75 B5:.25 A5:.5 G5:.5'], ['G7', 'F5:.5 D5:.5 B4:.5 D5:.5'], ['C', 'C5:1 r:1']],
    B: [['F', 'A5:1 F5:.5 A5:.5'], ['F', 'C6:1 A5:1'], ['C', 'G5:.5 E5:.5 C5:.5 E5:.5'], ['C', 'G5:2'],
      ['D7', 'F#5:.75 F#5:.25 A5:.5 F#5:.5'], ['D7', 'D5:.5 F#5:.5 A5:1'], ['G', 'B5:.5 A5:.5 G5:.5 D5:.5'], ['G7', 'B4:.5 D5:.5 F5:1']],
  },
  {
    name: 'The Old Guard', key: -2, tempo: 96, lead: GM.horn, trio: GM.oboe,
    A: [['C', 'E5:1.5 D5:.5'], ['Am', 'C5:1 A4:1'], ['Dm', 'F5:1.5 E5:.5'], ['G7', 'D5:2'],
      ['C', 'G5:1.5 F5:.5'], ['Am', 'E5:1 C5:.5 E5:.5'], ['F', 'A5:1 F5:.5 D5:.5'], ['G', 'G5:2']],
    B: [['C', 'E5:.75 F5:.25 G5:1'], ['F', 'A5:1 F5:1'], ['C', 'G5:.75 E5:.25 C5:1'], ['G7', 'D5:1.5 r:.5'],
      ['Am', 'C5:.5 E5:.5 A5:1'], ['Dm', 'F5:.5 A5:.5 D6:1'], ['G7', 'B5:1 G5:.5 F5:.5'], ['C', 'E5:1 C5:1']],
  },
  {
    name: 'Light Cavalry', key: 7, tempo: 132, lead: GM.piccolo, trio: GM.clarinet,
    A: [['C', 'E5:.25 F5:.25 G5:.5 G5:.5 G5:.5'], ['G7', 'F5:.25 E5:.25 D5:.5 D5:1'], ['G7', 'D5:.25 E5:.25 F5:.5 F5:.5 F5:.5'], ['C', 'E5:.25 D5:.25 C5:.5 C5:1'],
      ['C', 'E5:.25 F5:.25 G5:.5 C6:.5 G5:.5'], ['G7', 'A5:.25 G5:.25 F5:.5 D5:1'], ['G7', 'B4:.5 D5:.5 G5:.5 F5:.5'], ['C', 'E5:.5 C5:.5 C5:1']],
    B: [['F', 'A5:.5 A5:.25 G5:.25 F5:.5 A5:.5'], ['F', 'C6:1 A5:1'], ['C', 'G5:.5 G5:.25 F5:.25 E5:.5 G5:.5'], ['C', 'C6:1 G5:1'],
      ['G', 'D5:.25 E5:.25 F5:.25 G5:.25 A5:.5 B5:.5'], ['G7', 'C6:.5 B5:.5 A5:.5 F5:.5'], ['C', 'E5:.5 G5:.5 C6:.5 G5:.5'], ['C', 'C5:1 r:1']],
  },
  {
    name: 'Winter Campaign', key: 5, tempo: 100, lead: GM.trombone, trio: GM.strings,
    A: [['Am', 'E4:.75 E4:.25 A4:.5 B4:.5'], ['E7', 'C5:.5 B4:.5 G#4:1'], ['E7', 'B4:.75 B4:.25 D5:.5 E5:.5'], ['Am', 'C5:.5 B4:.5 A4:1'],
      ['Am', 'A4:.75 A4:.25 C5:.5 E5:.5'], ['Dm', 'F5:1 D5:1'], ['E7', 'E5:.5 D5:.5 B4:.5 G#4:.5'], ['Am', 'A4:1 r:1']],
    B: [['F', 'F5:.75 F5:.25 E5:.5 D5:.5'], ['C', 'E5:1 C5:1'], ['G', 'D5:.75 D5:.25 C5:.5 B4:.5'], ['C', 'C5:1 G4:1'],
      ['F', 'A4:.5 C5:.5 F5:.5 A5:.5'], ['C', 'G5:.5 E5:.5 C5:1'], ['E7', 'B4:.5 E5:.5 G#5:.5 B5:.5'], ['E7', 'E5:1 r:1']],
  },
];

// A short piece: lead line, a held chord line, optional timpani and drums.
function jingle({ name, tempo, meter = [4, 4], lead, leadProgram, chords, chordProgram = GM.brass, bass, timpani, drums, transpose = 0 }) {
  const parts = [{ name: 'Lead', channel: 0, program: leadProgram, volume: 115, velocity: 100, notes: parseNotes(lead, 0, transpose).notes, legato: 0.9 }];
  if (chords) parts.push({ name: 'Chords', channel: 1, program: chordProgram, volume: 85, velocity: 80, notes: parseNotes(chords, 0, transpose).notes, legato: 0.95 });
  if (bass) parts.push({ name: 'Bass', channel: 2, program: GM.tuba, volume: 100, velocity: 90, notes: parseNotes(bass, 0, transpose).notes, legato: 0.8 });
  if (timpani) parts.push({ name: 'Timpani', channel: 3, program: GM.timpani, volume: 110, velocity: 100, notes: parseNotes(timpani, 0, transpose).notes, legato: 0.9 });
  if (drums) parts.push({ name: 'Drums', channel: 9, program: 0, volume: 100, velocity: 85, notes: parseNotes(drums).notes, legato: 0.5 });
  return encodeMidi({ name, tempo, meter, parts });
}

const roll = (beats, key = 'D2', step = 0.125) => Array.from({ length: Math.round(beats / step) }, () => `${key}:${step}`).join(' ');

// The opening tune: a fanfare, then the bugle march's themes, then the fanfare again.
function openingTune() {
  const fanfare = 'r:1 ^C5:.33 C5:.33 C5:.34 ^G5:1.5 E5:.5 ^G5:.75 E5:.25 C5:1 G4:1 ^C5:1 E5:.5 G5:.5 ^C6:3';
  const fanfareChords = 'r:1 C4+E4+G4:2.5 C4+E4+G4:.5 C4+E4+G4:2 E4+G4+C5:2 C4+F4+A4:1 C4+E4+G4:1 E4+G4+C5:3';
  const head = parseNotes(fanfare);
  const theme = MARCHES[2];
  const lead = [...head.notes];
  const chords = [...parseNotes(fanfareChords).notes];
  const bass = [...parseNotes('r:1 C3:2.5 C3:.5 C3:2 C3:2 F2:1 G2:1 C2:3').notes];
  const drums = [...parseNotes(`${roll(1, 'D2')} C#3:1 ${roll(11, 'D2', 0.25)}`).notes];
  let beat = head.end;
  for (const bars of [theme.A, theme.B, theme.A]) {
    for (const [symbol, mel] of bars) {
      for (const n of parseNotes(mel, beat, 0).notes) lead.push(n);
      const c = chordTones(symbol);
      const root = 48 + c.root;
      chords.push({ beat, len: 1.9, keys: c.intervals.slice(0, 3).map((iv) => root + iv + 12) });
      bass.push({ beat, len: 1, keys: [root - 12] }, { beat: beat + 1, len: 1, keys: [root - 12 + 7] });
      drums.push({ beat, len: 0.25, keys: [DRUM.kick] }, { beat: beat + 0.5, len: 0.25, keys: [DRUM.snare] }, { beat: beat + 1.5, len: 0.25, keys: [DRUM.snare] }, { beat: beat + 1.75, len: 0.25, keys: [DRUM.snare], velocity: 60 });
      beat += 2;
    }
  }
  const tail = parseNotes('^G4:.33 G4:.33 G4:.34 ^C5:.5 E5:.5 ^G5:1 C6:4', beat);
  lead.push(...tail.notes);
  chords.push({ beat, len: 7, keys: [52, 55, 60] });
  bass.push({ beat, len: 3, keys: [43] }, { beat: beat + 3, len: 4, keys: [36] });
  for (let s = 0; s < 24; s++) drums.push({ beat: beat + 3 + s * 0.125, len: 0.1, keys: [DRUM.snare], velocity: 50 + s * 2 });
  drums.push({ beat: beat + 6, len: 1, keys: [DRUM.crash], velocity: 120 }, { beat: beat + 6, len: 1, keys: [DRUM.kick], velocity: 120 });
  return encodeMidi({
    name: 'Zarvania', tempo: 120, meter: [2, 4], parts: [
      { name: 'Trumpets', channel: 0, program: GM.trumpet, volume: 115, velocity: 100, notes: lead, legato: 0.85 },
      { name: 'Brass', channel: 1, program: GM.brass, volume: 85, velocity: 75, notes: chords, legato: 0.95 },
      { name: 'Bass', channel: 2, program: GM.tuba, volume: 100, velocity: 90, notes: bass, legato: 0.7 },
      { name: 'Drums', channel: 9, program: 0, volume: 100, velocity: 85, notes: drums, legato: 0.5 },
    ],
  });
}

export function makeTunes() {
  const tunes = new Map();
  // 106: the greeting fanfare of the world map window.
  tunes.set(106, jingle({
    name: 'Greeting', tempo: 104, leadProgram: GM.trumpet,
    lead: '^C5:.33 C5:.33 C5:.34 ^G5:1.5 E5:.5 ^G5:.5 A5:.5 G5:.5 E5:.5 ^C6:3',
    chords: 'C4+E4+G4:2.5 C4+E4+G4:.5 C4+F4+A4:1 C4+E4+G4:1 E4+G4+C5:3',
    bass: 'C3:2.5 C3:.5 F2:1 G2:1 C2:3',
    timpani: `${roll(1, 'G2')} C3:1.5 G2:.5 G2:1 G2:1 C3:3`,
    drums: 'C#3:2 r:3 C#3:3',
  }));
  // 107: a short filler, a roll and a stroke.
  tunes.set(107, jingle({
    name: 'Filler', tempo: 120, leadProgram: GM.brass,
    lead: 'r:1.5 ^C4+E4+G4+C5:1.5',
    timpani: `${roll(1.5, 'C3')} C3:1.5`,
    drums: `${roll(1.5, 'D2')} C#3:1.5`,
  }));
  // 108: victory, a broad triumphal fanfare.
  tunes.set(108, jingle({
    name: 'Victory', tempo: 92, leadProgram: GM.trumpet,
    lead: 'r:1 ^G4:.33 G4:.33 G4:.34 ^C5:1 E5:1 G5:1.5 E5:.5 ^C6:2 A5:.5 G5:.5 F5:.5 E5:.5 ^F5:1.5 A5:.5 G5:1 D5:1 ^E5:.33 E5:.33 E5:.34 G5:1 C6:1 E6:1 ^D6:1.5 B5:.5 ^C6:4',
    chords: 'r:1 G3+B3+D4:1 C4+E4+G4:4 E4+A4+C5:2 F4+A4+C5:2 F4+A4+C5:2 D4+G4+B4:2 C4+E4+G4:3 E4+G4+C5:1 D4+G4+B4:2 E4+G4+C5:4',
    bass: 'r:1 G2:1 C3:2 C3:2 A2:2 F2:2 F2:2 G2:2 C3:2 C3:1 C3:1 G2:2 C2:4',
    timpani: `r:1 ${roll(1, 'G2')} C3:2 G2:2 C3:2 C3:2 C3:2 G2:2 C3:2 C3:2 G2:2 ${roll(3, 'C3')} C3:1`,
    drums: `r:1 ${roll(1, 'D2')} C#3:4 r:8 C#3:4 r:2 ${roll(3, 'D2')} C#3:1`,
  }));
  tunes.set(109, openingTune());
  // 110: a human general's turn starts: a bugle call.
  tunes.set(110, jingle({
    name: 'Your Turn', tempo: 112, leadProgram: GM.trumpet,
    lead: 'G4:.5 C5:.5 ^E5:1 C5:.5 E5:.5 ^G5:1.5 E5:.5 C5:.5 G4:.5 ^C5:2',
    chords: 'r:1 C4+E4+G4:3 C4+E4+G4:2 E4+G4+C5:2',
    drums: `r:1 ${roll(1, 'D2', 0.25)} r:2 ${roll(1, 'D2', 0.25)} C#3:2`,
  }));
  // 111: a general is deposed: a drooping brass lament.
  tunes.set(111, jingle({
    name: 'Deposed', tempo: 76, leadProgram: GM.trombone,
    lead: '^G4:1 F#4:1 F4:1 ^E4:2.5 r:.5 D4:.5 C#4:.5 ^C4:3',
    chords: 'C4+E4:1 C4+D#4:1 B3+D4:1 A3+C4+E4:3 G#3+B3:1 A3+C4:3',
    chordProgram: GM.strings,
    bass: 'C3:3 A2:3 E2:1 A1:3',
    timpani: 'r:3 A2:3 E2:1 A1:3',
  }));
  MARCHES.forEach((theme, i) => tunes.set(112 + i, buildMarch(theme)));
  // 118..120: the people resist.
  tunes.set(118, jingle({
    name: 'Resistance I', tempo: 96, leadProgram: GM.brass,
    lead: '^A3+E4:.75 A3+E4:.25 A3+E4:1 ^C4+G4:.75 C4+G4:.25 ^B3+F#4:1 ^A3+E4:3',
    bass: 'A1:2 C2:1 B1:1 A1:3', timpani: `A2:1 A2:1 C3:1 B2:1 ${roll(3, 'A2')}`,
    drums: 'D2:.5 D2:.5 D2:1 D2:.5 D2:.5 D2:1 C#3:3',
  }));
  tunes.set(119, jingle({
    name: 'Resistance II', tempo: 84, leadProgram: GM.strings,
    lead: '^E5:.5 D#5:.5 E5:.5 C5:.5 ^A4:1 G#4:1 ^A4:.5 B4:.5 C5:.5 B4:.5 ^A4:2',
    chords: 'A3+C4:2 E3+G#3+B3:2 A3+C4+E4:2 E3+A3+C4:2',
    bass: 'A2:2 E2:2 A2:2 A1:2', timpani: 'A2:2 E2:2 A2:2 A2:2',
    transpose: -2,
  }));
  tunes.set(120, jingle({
    name: 'Resistance III', tempo: 100, leadProgram: GM.trombone,
    lead: '^D4:.5 D4:.5 F4:.5 D4:.5 ^G#4:1.5 r:.5 ^A4:.5 G4:.5 F4:.5 E4:.5 ^D4:3',
    chords: 'D3+F3+A3:2 D3+G#3+B3:2 D3+F3+A3:1 C#3+E3+A3:1 D3+F3+A3:3',
    chordProgram: GM.horn,
    bass: 'D2:2 D2:2 D2:1 A1:1 D2:3', timpani: `D3:2 D3:2 A2:2 ${roll(3, 'D3')}`,
    drums: 'D2:.5 D2:.5 D2:.5 D2:.5 C#3:2 r:2 C#3:3',
  }));
  // 121..123: the people welcome the new ruler.
  tunes.set(121, jingle({
    name: 'Welcome I', tempo: 120, leadProgram: GM.trumpet,
    lead: 'C5:.5 E5:.5 ^G5:1 E5:.5 G5:.5 ^C6:1 B5:.5 A5:.5 G5:.5 F5:.5 ^E5:.5 D5:.5 ^C5:2',
    chords: 'C4+E4+G4:2 C4+E4+G4:2 D4+F4+A4:1 D4+F4+B4:1 C4+E4+G4:2',
    bass: 'C3:1 G2:1 C3:1 G2:1 F2:1 G2:1 C2:2', drums: 'C#3:1 D2:.5 D2:.5 D2:1 D2:.5 D2:.5 D2:1 D2:.5 D2:.5 C#3:2',
  }));
  tunes.set(122, jingle({
    name: 'Welcome II', tempo: 132, meter: [3, 4], leadProgram: GM.flute,
    lead: 'G5:1 E5:.5 F5:.5 G5:1 ^C6:2 G5:1 A5:1 F5:.5 G5:.5 A5:1 ^B5:1 D6:1 B5:1 ^C6:3',
    chords: 'C4+E4+G4:3 C4+E4+G4:3 F4+A4+C5:3 G4+B4+D5:3 E4+G4+C5:3',
    chordProgram: GM.clarinet,
    bass: 'C3:3 E3:3 F3:3 G2:3 C3:3', drums: 'C#3:1 F#2:1 F#2:1 D2:1 F#2:1 F#2:1 D2:1 F#2:1 F#2:1 D2:1 D2:1 D2:1 C#3:3',
    transpose: -5,
  }));
  tunes.set(123, jingle({
    name: 'Welcome III', tempo: 110, leadProgram: GM.brass,
    lead: '^C5+E5:1 C5+E5:.5 D5+F5:.5 ^E5+G5:1 C5+E5:1 ^F5+A5:1.5 E5+G5:.5 D5+F5:1 B4+D5:1 ^C5+E5+C6:3',
    bass: 'C3:1 G2:1 C3:1 G2:1 F2:1 F2:1 G2:1 G2:1 C2:3',
    timpani: 'C3:1 G2:1 C3:1 G2:1 C3:2 G2:2 C3:3',
    drums: 'C#3:1 D2:.5 D2:.5 D2:1 D2:.5 D2:.5 D2:1 D2:.5 D2:.5 D2:.5 D2:.5 D2:.5 D2:.5 C#3:3',
    transpose: 3,
  }));
  return tunes;
}
