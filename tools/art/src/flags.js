// Flags: the 205 countries' own flags (public-domain SVGs over opaque white)
// and the eight ideology flags, each in a large and a small size.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { loadImage } from '@napi-rs/canvas';
import { canvas, flatten, star, rgb, shade } from './draw.js';

const require = createRequire(import.meta.url);
const FLAG_DIR = path.join(path.dirname(require.resolve('svg-country-flags/package.json')), 'svg');

export const LARGE = [48, 31];
export const SMALL = [16, 11];
export const COUNTRY_COUNT = 205;
export const largeNumber = (f) => 311 + f;
export const smallNumber = (f) => 524 + f;

// Reads the world generator's country list: "number<TAB>iso2<TAB>...", with a
// header line; countries must be numbered 1..205 in order, codes unique.
export function readCountries(file) {
  if (!fs.existsSync(file)) {
    throw new Error(`country list ${file} not found; pass the world generator's countries.tsv with --countries FILE`);
  }
  const lines = fs.readFileSync(file, 'utf8').split(/\r?\n/).filter((l) => l.trim() !== '');
  const header = lines.shift().split('\t');
  if (header[0] !== 'number' || header[1] !== 'iso2') throw new Error(`${file}: first columns must be "number" and "iso2"`);
  const seen = new Set();
  const list = lines.map((line, i) => {
    const [num, iso2, , name] = line.split('\t');
    const n = Number(num);
    if (n !== i + 1) throw new Error(`${file}: line ${i + 2} has number ${num}, expected ${i + 1}`);
    if (!/^[a-z]{2}$/.test(iso2 ?? '')) throw new Error(`${file}: line ${i + 2} has a bad code "${iso2}"`);
    if (seen.has(iso2)) throw new Error(`${file}: code ${iso2} appears twice`);
    seen.add(iso2);
    if (!fs.existsSync(path.join(FLAG_DIR, `${iso2}.svg`))) throw new Error(`${file}: no flag drawing for ${iso2} (${name})`);
    return { number: n, iso2, name };
  });
  if (list.length !== COUNTRY_COUNT) throw new Error(`${file}: ${list.length} countries, expected ${COUNTRY_COUNT}`);
  return list;
}

// Draws a picture into w x h through a 4x larger canvas, so small flags
// keep their colours instead of picking single pixels.
function downsample(big, w, h) {
  const out = canvas(w, h);
  out.ctx.imageSmoothingEnabled = true;
  out.ctx.imageSmoothingQuality = 'high';
  out.ctx.drawImage(big.c, 0, 0, w, h);
  return out;
}

async function countryFlag(iso2, [w, h]) {
  const svg = fs.readFileSync(path.join(FLAG_DIR, `${iso2}.svg`));
  const img = await loadImage(svg);
  const k = 4;
  const big = canvas(w * k, h * k);
  big.ctx.fillStyle = 'rgb(255,255,255)';
  big.ctx.fillRect(0, 0, w * k, h * k);
  big.ctx.drawImage(img, 0, 0, w * k, h * k);
  return flatten(downsample(big, w, h), [255, 255, 255]);
}

export async function makeCountryFlags(countries) {
  const out = new Map();
  for (const c of countries) {
    out.set(largeNumber(c.number), await countryFlag(c.iso2, LARGE));
    out.set(smallNumber(c.number), await countryFlag(c.iso2, SMALL));
  }
  return out;
}

export const IDEOLOGIES = [
  { name: 'Populist', colour: [222, 69, 73], shade: [213, 36, 40], emblem: 'star' },
  { name: 'Militarist', colour: [127, 198, 66], shade: [96, 155, 47], emblem: 'swords' },
  { name: 'Socialist', colour: [98, 151, 164], shade: [75, 120, 131], emblem: 'cog' },
  { name: 'Realist', colour: [255, 255, 126], shade: [206, 206, 0], emblem: 'scales' },
  { name: 'Pacifist', colour: [153, 214, 172], shade: [102, 193, 130], emblem: 'peace' },
  { name: 'Optimist', colour: [255, 203, 47], shade: [230, 172, 0], emblem: 'sun' },
  { name: 'Pessimist', colour: [178, 133, 102], shade: [140, 98, 70], emblem: 'cloud' },
  { name: 'Feminist', colour: [202, 128, 169], shade: [184, 84, 139], emblem: 'venus' },
];

// Emblems drawn in a 100 x 100 box centred on (0, 0).
function emblem(ctx, kind, ink) {
  ctx.fillStyle = ink;
  ctx.strokeStyle = ink;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  if (kind === 'star') {
    ctx.lineWidth = 8;
    ctx.beginPath(); ctx.arc(0, 0, 44, 0, Math.PI * 2); ctx.stroke();
    star(ctx, 0, 3, 36, ink);
  } else if (kind === 'swords') {
    for (const s of [-1, 1]) {
      ctx.save();
      ctx.rotate(s * Math.PI / 4);
      ctx.fillRect(-6, -46, 12, 72);
      ctx.fillRect(-20, 22, 40, 9);
      ctx.fillRect(-5, 30, 10, 16);
      ctx.restore();
    }
  } else if (kind === 'cog') {
    ctx.beginPath();
    const teeth = 8;
    for (let i = 0; i < teeth * 2; i++) {
      const a0 = (i / (teeth * 2)) * Math.PI * 2;
      const a1 = ((i + 1) / (teeth * 2)) * Math.PI * 2;
      const r = i % 2 === 0 ? 46 : 34;
      ctx.arc(0, 0, r, a0, a1);
    }
    ctx.closePath();
    ctx.fill();
    ctx.globalCompositeOperation = 'destination-out';
    ctx.beginPath(); ctx.arc(0, 0, 15, 0, Math.PI * 2); ctx.fill();
    ctx.globalCompositeOperation = 'source-over';
  } else if (kind === 'scales') {
    ctx.lineWidth = 9;
    ctx.beginPath();
    ctx.moveTo(0, -40); ctx.lineTo(0, 38);
    ctx.moveTo(-26, 40); ctx.lineTo(26, 40);
    ctx.moveTo(-42, -26); ctx.lineTo(42, -26);
    ctx.moveTo(-36, -26); ctx.lineTo(-48, 10); ctx.moveTo(-36, -26); ctx.lineTo(-24, 10);
    ctx.moveTo(36, -26); ctx.lineTo(24, 10); ctx.moveTo(36, -26); ctx.lineTo(48, 10);
    ctx.stroke();
    for (const x of [-36, 36]) {
      ctx.beginPath(); ctx.arc(x, 10, 14, 0, Math.PI); ctx.fill();
    }
  } else if (kind === 'peace') {
    ctx.lineWidth = 10;
    ctx.beginPath(); ctx.arc(0, 0, 40, 0, Math.PI * 2);
    ctx.moveTo(0, -40); ctx.lineTo(0, 40);
    ctx.moveTo(0, 4); ctx.lineTo(-28, 29);
    ctx.moveTo(0, 4); ctx.lineTo(28, 29);
    ctx.stroke();
  } else if (kind === 'sun') {
    ctx.beginPath(); ctx.arc(0, 0, 22, 0, Math.PI * 2); ctx.fill();
    ctx.lineWidth = 8;
    for (let i = 0; i < 12; i++) {
      const a = (i / 12) * Math.PI * 2;
      ctx.beginPath();
      ctx.moveTo(Math.cos(a) * 30, Math.sin(a) * 30);
      ctx.lineTo(Math.cos(a) * 46, Math.sin(a) * 46);
      ctx.stroke();
    }
  } else if (kind === 'cloud') {
    ctx.beginPath();
    ctx.arc(-20, -2, 20, 0, Math.PI * 2);
    ctx.arc(6, -14, 26, 0, Math.PI * 2);
    ctx.arc(30, 2, 18, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillRect(-20, -2, 50, 22);
    ctx.beginPath();
    ctx.moveTo(2, 18); ctx.lineTo(-14, 46); ctx.lineTo(0, 42); ctx.lineTo(-8, 62); ctx.lineTo(16, 32); ctx.lineTo(2, 36); ctx.lineTo(12, 18);
    ctx.closePath();
    ctx.fill();
  } else if (kind === 'venus') {
    ctx.lineWidth = 11;
    ctx.beginPath(); ctx.arc(0, -14, 26, 0, Math.PI * 2);
    ctx.moveTo(0, 12); ctx.lineTo(0, 48);
    ctx.moveTo(-18, 32); ctx.lineTo(18, 32);
    ctx.stroke();
  }
}

function ideologyFlag(ideology, [w, h]) {
  const k = w < 30 ? 8 : 4;
  const big = canvas(w * k, h * k);
  const { ctx } = big;
  const W = w * k;
  const H = h * k;
  ctx.fillStyle = rgb(ideology.colour);
  ctx.fillRect(0, 0, W, H);
  // Darker bands along the top and bottom edges, in the ideology's shade.
  ctx.fillStyle = rgb(ideology.shade);
  ctx.fillRect(0, 0, W, H * 0.16);
  ctx.fillRect(0, H * 0.84, W, H * 0.16);
  const lum = 0.3 * ideology.colour[0] + 0.59 * ideology.colour[1] + 0.11 * ideology.colour[2];
  const ink = lum > 170 ? rgb(shade(ideology.shade, -0.75)) : 'rgb(255,255,255)';
  ctx.save();
  ctx.translate(W / 2, H / 2);
  const s = (H * 0.62) / 100;
  ctx.scale(s, s);
  emblem(ctx, ideology.emblem, ink);
  ctx.restore();
  return flatten(downsample(big, w, h), ideology.colour);
}

export function makeIdeologyFlags() {
  const out = new Map();
  IDEOLOGIES.forEach((ideology, i) => {
    const f = 206 + i;
    out.set(largeNumber(f), ideologyFlag(ideology, LARGE));
    out.set(smallNumber(f), ideologyFlag(ideology, SMALL));
  });
  return out;
}
