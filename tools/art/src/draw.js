// Canvas helpers shared by every picture: fonts, the skin's colours, PNG output.
import fs from 'node:fs';
import path from 'node:path';
import { createCanvas, GlobalFonts } from '@napi-rs/canvas';

// Fonts are registered from their files so every machine draws the same glyphs.
const FONT_DIR = '/usr/share/fonts/truetype/dejavu';
const FONTS = [
  ['DejaVuSerif-Bold.ttf', 'ArtSerif'],
  ['DejaVuSans-Bold.ttf', 'ArtSans'],
  ['DejaVuSans.ttf', 'ArtSansBook'],
  ['DejaVuSansCondensed-Bold.ttf', 'ArtCond'],
];
for (const [file, alias] of FONTS) {
  const p = path.join(FONT_DIR, file);
  if (!fs.existsSync(p)) throw new Error(`font ${p} missing (Debian fonts-dejavu-core)`);
  GlobalFonts.registerFromPath(p, alias);
}

export const BACK = [55, 104, 34];
export const MAP_BACK = [41, 89, 28];
export const YELLOW = [255, 236, 64];
export const GOLD = [214, 170, 52];

export const rgb = (c, a = 1) => (a === 1 ? `rgb(${c[0]},${c[1]},${c[2]})` : `rgba(${c[0]},${c[1]},${c[2]},${a})`);
export const shade = (c, f) => c.map((v) => Math.max(0, Math.min(255, Math.round(f >= 0 ? v + (255 - v) * f : v * (1 + f)))));

export function canvas(w, h) {
  const c = createCanvas(w, h);
  const ctx = c.getContext('2d');
  ctx.textBaseline = 'alphabetic';
  return { c, ctx, w, h };
}

// PNG chunks that make Qt adjust colours are dropped, so pixels load as drawn.
const DROP = new Set(['gAMA', 'iCCP', 'sRGB', 'cHRM', 'sBIT']);

export function cleanPng(buf) {
  const parts = [buf.subarray(0, 8)];
  let o = 8;
  while (o < buf.length) {
    const n = buf.readUInt32BE(o);
    const type = buf.toString('ascii', o + 4, o + 8);
    if (!DROP.has(type)) parts.push(buf.subarray(o, o + 12 + n));
    o += 12 + n;
  }
  return Buffer.concat(parts);
}

export function pngBytes(cv) {
  return cleanPng(cv.c.encodeSync('png'));
}

export function savePng(cv, file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, pngBytes(cv));
}

// Makes every pixel opaque: numbered bitmaps replace what is under them.
export function flatten(cv, under = BACK) {
  const { ctx, w, h } = cv;
  const img = ctx.getImageData(0, 0, w, h);
  const d = img.data;
  for (let i = 0; i < d.length; i += 4) {
    const a = d[i + 3] / 255;
    d[i] = Math.round(d[i] * a + under[0] * (1 - a));
    d[i + 1] = Math.round(d[i + 1] * a + under[1] * (1 - a));
    d[i + 2] = Math.round(d[i + 2] * a + under[2] * (1 - a));
    d[i + 3] = 255;
  }
  ctx.putImageData(img, 0, 0);
  return cv;
}

// The raised or sunken 3-D edge of the skin's panels.
export function bevel(ctx, x, y, w, h, { raised = true, width = 2, base = BACK } = {}) {
  const light = rgb(shade(base, 0.45));
  const dark = rgb(shade(base, -0.6));
  for (let i = 0; i < width; i++) {
    ctx.fillStyle = raised ? light : dark;
    ctx.fillRect(x + i, y + i, w - 2 * i, 1);
    ctx.fillRect(x + i, y + i, 1, h - 2 * i);
    ctx.fillStyle = raised ? dark : light;
    ctx.fillRect(x + i, y + h - 1 - i, w - 2 * i, 1);
    ctx.fillRect(x + w - 1 - i, y + i, 1, h - 2 * i);
  }
}

// Subtle camouflage blotches, seeded so they never change between runs.
export function camouflage(ctx, x, y, w, h, rnd, { base = BACK, strength = 0.08, count = null } = {}) {
  const n = count ?? Math.round((w * h) / 900);
  for (let i = 0; i < n; i++) {
    const cx = x + rnd() * w;
    const cy = y + rnd() * h;
    const r = 6 + rnd() * 16;
    const f = (rnd() - 0.5) * 2 * strength;
    ctx.fillStyle = rgb(shade(base, f));
    const k = 8;
    const pts = [];
    for (let j = 0; j < k; j++) {
      const a = (j / k) * Math.PI * 2;
      const rr = r * (0.65 + rnd() * 0.45);
      pts.push([cx + Math.cos(a) * rr * 1.6, cy + Math.sin(a) * rr * 0.8]);
    }
    // Rounded blob through the midpoints of a jagged ring.
    ctx.beginPath();
    const mid = (a, b) => [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
    const start = mid(pts[k - 1], pts[0]);
    ctx.moveTo(start[0], start[1]);
    for (let j = 0; j < k; j++) {
      const m = mid(pts[j], pts[(j + 1) % k]);
      ctx.quadraticCurveTo(pts[j][0], pts[j][1], m[0], m[1]);
    }
    ctx.closePath();
    ctx.fill();
  }
}

// Yellow title text with a black drop shadow, centred on (cx, baseline).
export function titleText(ctx, text, cx, baseline, { size = 18, font = 'ArtSerif', colour = YELLOW, shadow = 2, maxWidth = null, spacing = 0 } = {}) {
  ctx.font = `${size}px ${font}`;
  ctx.textAlign = 'center';
  if (spacing) ctx.letterSpacing = `${spacing}px`;
  const args = maxWidth ? [maxWidth] : [];
  ctx.fillStyle = 'rgba(0,0,0,0.85)';
  ctx.fillText(text, cx + shadow, baseline + shadow, ...args);
  ctx.fillStyle = rgb(shade(colour, -0.45));
  ctx.fillText(text, cx + 1, baseline + 1, ...args);
  ctx.fillStyle = rgb(colour);
  ctx.fillText(text, cx, baseline, ...args);
  if (spacing) ctx.letterSpacing = '0px';
}

export function star(ctx, cx, cy, r, fill, points = 5, inner = 0.45) {
  ctx.beginPath();
  for (let i = 0; i < points * 2; i++) {
    const a = -Math.PI / 2 + (i * Math.PI) / points;
    const rr = i % 2 === 0 ? r : r * inner;
    const x = cx + Math.cos(a) * rr;
    const y = cy + Math.sin(a) * rr;
    if (i === 0) ctx.moveTo(x, y);
    else ctx.lineTo(x, y);
  }
  ctx.closePath();
  ctx.fillStyle = fill;
  ctx.fill();
}

// Re-reads a PNG's size, for the checks after writing.
export function pngSize(buf) {
  return [buf.readUInt32BE(16), buf.readUInt32BE(20)];
}

