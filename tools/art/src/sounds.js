// Short sound effects, synthesised sample by sample.
import { makeRng } from './rng.js';

export const RATE = 22050;

// RIFF WAVE, PCM, mono, 16-bit.
export function encodeWave(samples) {
  const n = samples.length;
  const buf = Buffer.alloc(44 + n * 2);
  buf.write('RIFF', 0, 'ascii');
  buf.writeUInt32LE(36 + n * 2, 4);
  buf.write('WAVE', 8, 'ascii');
  buf.write('fmt ', 12, 'ascii');
  buf.writeUInt32LE(16, 16);
  buf.writeUInt16LE(1, 20); // PCM
  buf.writeUInt16LE(1, 22); // mono
  buf.writeUInt32LE(RATE, 24);
  buf.writeUInt32LE(RATE * 2, 28);
  buf.writeUInt16LE(2, 32);
  buf.writeUInt16LE(16, 34);
  buf.write('data', 36, 'ascii');
  buf.writeUInt32LE(n * 2, 40);
  let peak = 0;
  for (const v of samples) peak = Math.max(peak, Math.abs(v));
  const gain = peak > 0 ? 0.89 / peak : 0;
  for (let i = 0; i < n; i++) {
    buf.writeInt16LE(Math.round(samples[i] * gain * 32767), 44 + i * 2);
  }
  return buf;
}

function buffer(seconds) {
  return new Float64Array(Math.round(seconds * RATE));
}

// Short linear fades so no effect starts or stops with a click.
function fadeEdges(s, ms = 4) {
  const k = Math.round((ms / 1000) * RATE);
  for (let i = 0; i < k && i < s.length; i++) {
    s[i] *= i / k;
    s[s.length - 1 - i] *= i / k;
  }
  return s;
}

// Band-limited-ish square from a few odd harmonics: brassy without aliasing.
function squareish(phase, harmonics = 7) {
  let v = 0;
  for (let h = 1; h <= harmonics; h += 2) v += Math.sin(phase * h) / h;
  return v;
}

// 101: revolt alarm, a two-tone klaxon that rises on each blast.
function revoltAlarm() {
  const s = buffer(1.1);
  let phase = 0;
  for (let i = 0; i < s.length; i++) {
    const t = i / RATE;
    const blast = Math.floor(t / 0.275);
    const within = t - blast * 0.275;
    const f = (blast % 2 === 0 ? 660 : 880) * (1 + 0.06 * (within / 0.275));
    phase += (2 * Math.PI * f) / RATE;
    const gate = within < 0.24 ? Math.min(1, within / 0.01, (0.24 - within) / 0.02) : 0;
    s[i] = squareish(phase, 9) * gate * (1 - t / 1.6);
  }
  return fadeEdges(s);
}

// 102: explosion, filtered noise with a falling thump under it.
function explosion() {
  const rnd = makeRng(102);
  const s = buffer(0.9);
  let low = 0;
  let lower = 0;
  let phase = 0;
  for (let i = 0; i < s.length; i++) {
    const t = i / RATE;
    const noise = rnd() * 2 - 1;
    const cutoff = 0.35 * Math.exp(-t * 4) + 0.03;
    low += cutoff * (noise - low);
    lower += 0.08 * (low - lower);
    const env = Math.min(1, t / 0.004) * Math.exp(-t * 5.5);
    const f = 90 * Math.exp(-t * 3) + 35;
    phase += (2 * Math.PI * f) / RATE;
    const thump = Math.sin(phase) * Math.exp(-t * 7);
    const crack = t < 0.03 ? noise * (1 - t / 0.03) * 0.6 : 0;
    s[i] = (lower * 2.2 + low * 0.8) * env + thump * 0.9 + crack;
  }
  return fadeEdges(s);
}

// 103: dialog opening, a quick rising two-note brass blip.
function dialogOpen() {
  const s = buffer(0.28);
  let phase = 0;
  for (let i = 0; i < s.length; i++) {
    const t = i / RATE;
    const f = t < 0.09 ? 523.25 : 783.99;
    phase += (2 * Math.PI * f) / RATE;
    const local = t < 0.09 ? t : t - 0.09;
    const env = Math.min(1, local / 0.008) * Math.exp(-local * (t < 0.09 ? 8 : 14));
    s[i] = squareish(phase, 5) * env * 0.8 + Math.sin(phase * 2) * env * 0.2;
  }
  return fadeEdges(s);
}

function bell(s, start, f, decay, level) {
  const ratios = [1, 2.01, 2.76, 4.07];
  const weights = [1, 0.45, 0.3, 0.15];
  const from = Math.round(start * RATE);
  for (let i = from; i < s.length; i++) {
    const t = (i - from) / RATE;
    const env = Math.min(1, t / 0.003) * Math.exp(-t * decay);
    let v = 0;
    for (let k = 0; k < ratios.length; k++) {
      v += weights[k] * Math.sin(2 * Math.PI * f * ratios[k] * t) * Math.exp(-t * decay * k * 0.6);
    }
    s[i] += v * env * level;
  }
}

// 104: chat chime, two soft bell strokes a sixth apart.
function chatChime() {
  const s = buffer(0.7);
  bell(s, 0, 1046.5, 7, 0.8);
  bell(s, 0.12, 1318.5, 6, 0.7);
  return fadeEdges(s);
}

// 105: ring, two bursts of a classic dual-tone telephone bell.
function ring() {
  const s = buffer(1.6);
  for (let i = 0; i < s.length; i++) {
    const t = i / RATE;
    const on = (t < 0.4) || (t >= 0.6 && t < 1.0);
    if (!on) continue;
    const local = t < 0.4 ? t : t - 0.6;
    const trill = 0.5 + 0.5 * Math.sign(Math.sin(2 * Math.PI * 20 * t));
    const env = Math.min(1, local / 0.01, (0.4 - local) / 0.02);
    s[i] = (Math.sin(2 * Math.PI * 440 * t) + Math.sin(2 * Math.PI * 480 * t)) * (0.4 + 0.6 * trill) * env;
  }
  return fadeEdges(s);
}

export function makeSounds() {
  return new Map([
    [101, encodeWave(revoltAlarm())],
    [102, encodeWave(explosion())],
    [103, encodeWave(dialogOpen())],
    [104, encodeWave(chatChime())],
    [105, encodeWave(ring())],
  ]);
}
