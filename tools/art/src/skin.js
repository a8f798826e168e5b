// The skin's numbered bitmaps: strips, titles, blanks, logos and notices.
import { createRequire } from 'node:module';
import * as d3 from 'd3-geo';
import { feature } from 'topojson-client';
import { canvas, flatten, bevel, camouflage, titleText, star, rgb, shade, BACK, GOLD, YELLOW } from './draw.js';
import { drawEmoji } from './emoji.js';
import { makeRng } from './rng.js';

const require = createRequire(import.meta.url);
const land110 = feature(require('world-atlas/land-110m.json'), require('world-atlas/land-110m.json').objects.land);

const DARK = shade(BACK, -0.55);

function goldLine(ctx, x, y, w) {
  ctx.fillStyle = rgb(GOLD);
  ctx.fillRect(x, y, w, 1);
  ctx.fillStyle = rgb(shade(GOLD, -0.6));
  ctx.fillRect(x, y + 1, w, 1);
}

// A title strip: dark green band, gold edges, yellow lettering between stars.
export function titleStrip(w, h, text, seed) {
  const cv = canvas(w, h);
  const { ctx } = cv;
  const g = ctx.createLinearGradient(0, 0, 0, h);
  g.addColorStop(0, rgb(shade(BACK, -0.35)));
  g.addColorStop(0.5, rgb(shade(BACK, -0.6)));
  g.addColorStop(1, rgb(shade(BACK, -0.4)));
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, w, h);
  camouflage(ctx, 0, 0, w, h, makeRng(seed), { base: shade(BACK, -0.5), strength: 0.12 });
  ctx.fillStyle = rgb(GOLD);
  ctx.fillRect(0, 1, w, 1);
  ctx.fillRect(0, h - 2, w, 1);
  bevel(ctx, 0, 0, w, h, { width: 1 });
  const size = Math.round(h * 0.68);
  ctx.font = `${size}px ArtSerif`;
  ctx.letterSpacing = '2px';
  const tw = ctx.measureText(text).width;
  ctx.letterSpacing = '0px';
  const baseline = Math.round(h / 2 + size * 0.36);
  titleText(ctx, text, w / 2, baseline, { size, spacing: 2, shadow: 1 });
  const sr = h * 0.22;
  for (const side of [-1, 1]) {
    const sx = w / 2 + side * (tw / 2 + sr * 2.6);
    star(ctx, sx + 1, h / 2 + 1, sr, 'rgba(0,0,0,0.8)');
    star(ctx, sx, h / 2, sr, rgb(GOLD));
    ctx.fillStyle = rgb(shade(GOLD, -0.2));
    const lineFrom = side < 0 ? 10 : sx + sr * 2;
    const lineTo = side < 0 ? sx - sr * 2 : w - 10;
    ctx.fillRect(lineFrom, Math.round(h / 2), Math.max(0, lineTo - lineFrom), 1);
  }
  return flatten(cv);
}

// Window background top (105, 789): dark band fading into the back colour.
function topStrip(w, h, band, seed) {
  const cv = canvas(w, h);
  const { ctx } = cv;
  ctx.fillStyle = rgb(BACK);
  ctx.fillRect(0, 0, w, h);
  const g = ctx.createLinearGradient(0, 0, 0, h);
  g.addColorStop(0, rgb(shade(BACK, -0.55)));
  g.addColorStop(band / h, rgb(shade(BACK, -0.4)));
  g.addColorStop(Math.min(1, (band + 4) / h), rgb(shade(BACK, -0.15)));
  g.addColorStop(1, rgb(BACK));
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, w, h);
  camouflage(ctx, 0, 0, w, band, makeRng(seed), { base: shade(BACK, -0.5), strength: 0.1 });
  goldLine(ctx, 0, band, w);
  // Last rows exactly the back colour, so the picture meets the window without a seam.
  ctx.fillStyle = rgb(BACK);
  ctx.fillRect(0, h - 3, w, 3);
  return flatten(cv);
}

// Dialog bottom strip (107) and the button bar (106): back colour darkening downwards.
function bottomStrip(w, h, seed, { rivets = false, line = 18 } = {}) {
  const cv = canvas(w, h);
  const { ctx } = cv;
  const g = ctx.createLinearGradient(0, 0, 0, h);
  g.addColorStop(0, rgb(BACK));
  g.addColorStop(line / h, rgb(shade(BACK, -0.15)));
  g.addColorStop(1, rgb(shade(BACK, -0.55)));
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, w, h);
  camouflage(ctx, 0, line, w, h - line, makeRng(seed), { base: shade(BACK, -0.4), strength: 0.08 });
  goldLine(ctx, 0, line, w);
  ctx.fillStyle = rgb(BACK);
  ctx.fillRect(0, 0, w, 3);
  if (rivets) {
    bevel(ctx, 4, line + 5, w - 8, h - line - 9, { raised: false, width: 2, base: shade(BACK, -0.3) });
    for (const x of [10, w - 11]) {
      for (const y of [line + 11, h - 11]) {
        ctx.fillStyle = rgb(shade(GOLD, -0.5));
        ctx.beginPath(); ctx.arc(x + 0.5, y + 0.5, 3, 0, Math.PI * 2); ctx.fill();
        ctx.fillStyle = rgb(GOLD);
        ctx.beginPath(); ctx.arc(x - 0.5, y - 0.5, 1.6, 0, Math.PI * 2); ctx.fill();
      }
    }
  }
  return flatten(cv);
}

function blankFlag() {
  const cv = canvas(50, 33);
  const { ctx } = cv;
  const g = ctx.createLinearGradient(0, 0, 50, 33);
  g.addColorStop(0, 'rgb(236,236,228)');
  g.addColorStop(1, 'rgb(176,176,168)');
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, 50, 33);
  ctx.strokeStyle = 'rgb(0,0,0)';
  ctx.lineWidth = 1;
  ctx.strokeRect(0.5, 0.5, 49, 32);
  return flatten(cv);
}

// Head-and-shoulders outline of an officer, used for the blank portrait.
export function officerSilhouette(ctx, w, h, fill) {
  ctx.fillStyle = fill;
  const cx = w / 2;
  ctx.beginPath();
  ctx.ellipse(cx, h * 0.42, w * 0.2, h * 0.2, 0, 0, Math.PI * 2);
  ctx.fill();
  ctx.beginPath();
  ctx.moveTo(w * 0.06, h);
  ctx.bezierCurveTo(w * 0.08, h * 0.72, w * 0.3, h * 0.66, cx, h * 0.66);
  ctx.bezierCurveTo(w * 0.7, h * 0.66, w * 0.92, h * 0.72, w * 0.94, h);
  ctx.fill();
  // Peaked cap.
  ctx.beginPath();
  ctx.ellipse(cx, h * 0.25, w * 0.27, h * 0.1, 0, Math.PI, 0);
  ctx.fill();
  ctx.fillRect(cx - w * 0.27, h * 0.24, w * 0.54, h * 0.06);
  ctx.beginPath();
  ctx.ellipse(cx, h * 0.31, w * 0.24, h * 0.035, 0, 0, Math.PI);
  ctx.fill();
}

function blankPortrait() {
  const cv = canvas(74, 80);
  const { ctx } = cv;
  const g = ctx.createRadialGradient(37, 30, 5, 37, 40, 60);
  g.addColorStop(0, rgb(shade(BACK, -0.2)));
  g.addColorStop(1, rgb(shade(BACK, -0.7)));
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, 74, 80);
  officerSilhouette(ctx, 74, 80, rgb(shade(BACK, -0.82)));
  ctx.font = '22px ArtSerif';
  ctx.textAlign = 'center';
  ctx.fillStyle = rgb(shade(BACK, -0.2));
  ctx.fillText('?', 37, 44);
  bevel(ctx, 0, 0, 74, 80, { raised: false, width: 1 });
  return flatten(cv);
}

function drawGlobe(ctx, cx, cy, r, rotate) {
  const proj = d3.geoOrthographic().rotate(rotate).translate([cx, cy]).scale(r).clipAngle(90);
  const path = d3.geoPath(proj, ctx);
  const sea = ctx.createRadialGradient(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
  sea.addColorStop(0, 'rgb(58,110,150)');
  sea.addColorStop(1, 'rgb(12,32,58)');
  ctx.beginPath(); path({ type: 'Sphere' }); ctx.fillStyle = sea; ctx.fill();
  ctx.beginPath(); path(d3.geoGraticule10()); ctx.strokeStyle = 'rgba(160,200,230,0.25)'; ctx.lineWidth = 0.6; ctx.stroke();
  ctx.beginPath(); path(land110); ctx.fillStyle = 'rgb(96,160,62)'; ctx.fill();
  ctx.strokeStyle = 'rgba(20,50,10,0.9)'; ctx.lineWidth = 0.6; ctx.stroke();
  const shine = ctx.createRadialGradient(cx - r * 0.4, cy - r * 0.45, 0, cx - r * 0.4, cy - r * 0.45, r * 0.9);
  shine.addColorStop(0, 'rgba(255,255,255,0.28)');
  shine.addColorStop(1, 'rgba(255,255,255,0)');
  ctx.beginPath(); path({ type: 'Sphere' }); ctx.fillStyle = shine; ctx.fill();
  ctx.beginPath(); path({ type: 'Sphere' }); ctx.strokeStyle = rgb(GOLD); ctx.lineWidth = Math.max(1.5, r * 0.05); ctx.stroke();
}

function laurel(ctx, cx, cy, r, side) {
  ctx.save();
  ctx.fillStyle = rgb(GOLD);
  ctx.strokeStyle = rgb(shade(GOLD, -0.5));
  ctx.lineWidth = 0.8;
  for (let i = 0; i < 9; i++) {
    const a = Math.PI / 2 + side * (0.35 + i * 0.26);
    const x = cx + Math.cos(a) * r;
    const y = cy + Math.sin(a) * r;
    ctx.save();
    ctx.translate(x, y);
    ctx.rotate(a + (side > 0 ? Math.PI / 2 : -Math.PI / 2) + side * 0.5);
    ctx.beginPath();
    ctx.ellipse(0, 0, r * 0.06, r * 0.16, 0, 0, Math.PI * 2);
    ctx.fill();
    ctx.stroke();
    ctx.restore();
  }
  ctx.restore();
}

// The game's emblem: a globe in a laurel wreath under a star, with a name banner.
function logo(w, h, { name = 'ZARVANIA', background = BACK, frame = false } = {}) {
  const cv = canvas(w, h);
  const { ctx } = cv;
  ctx.fillStyle = rgb(background);
  ctx.fillRect(0, 0, w, h);
  if (frame) {
    const g = ctx.createRadialGradient(w / 2, h * 0.45, 10, w / 2, h / 2, w * 0.7);
    g.addColorStop(0, rgb(shade(BACK, -0.35)));
    g.addColorStop(1, rgb(shade(BACK, -0.85)));
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
    ctx.strokeStyle = rgb(GOLD);
    ctx.lineWidth = 2;
    ctx.strokeRect(3, 3, w - 6, h - 6);
    ctx.strokeStyle = rgb(shade(GOLD, -0.5));
    ctx.lineWidth = 1;
    ctx.strokeRect(6.5, 6.5, w - 13, h - 13);
  }
  const r = Math.min(w, h) * 0.27;
  const cx = w / 2;
  const cy = h * 0.47;
  laurel(ctx, cx, cy, r * 1.22, -1);
  laurel(ctx, cx, cy, r * 1.22, 1);
  drawGlobe(ctx, cx, cy, r, [20, -25, 0]);
  star(ctx, cx + 1, cy - r * 1.24 + 1, r * 0.22, 'rgba(0,0,0,0.7)');
  star(ctx, cx, cy - r * 1.24, r * 0.22, rgb(YELLOW));
  // Banner.
  const bw = w * 0.82;
  const bh = h * 0.17;
  const by = cy + r * 0.72;
  ctx.fillStyle = 'rgb(150,22,26)';
  ctx.beginPath();
  ctx.moveTo(cx - bw / 2, by);
  ctx.lineTo(cx + bw / 2, by);
  ctx.lineTo(cx + bw / 2 - bh * 0.35, by + bh / 2);
  ctx.lineTo(cx + bw / 2, by + bh);
  ctx.lineTo(cx - bw / 2, by + bh);
  ctx.lineTo(cx - bw / 2 + bh * 0.35, by + bh / 2);
  ctx.closePath();
  ctx.fill();
  ctx.strokeStyle = rgb(GOLD);
  ctx.lineWidth = 1.5;
  ctx.stroke();
  const size = Math.round(bh * 0.74);
  titleText(ctx, name, cx, by + bh / 2 + size * 0.36, { size, spacing: Math.max(1, Math.round(size / 8)), shadow: 1, maxWidth: bw - bh });
  return flatten(cv);
}

// A white flag of surrender on its pole, waving.
function whiteFlag(ctx, x, y, size) {
  ctx.fillStyle = 'rgb(92,60,34)';
  ctx.fillRect(x, y, size * 0.05, size * 1.35);
  ctx.fillStyle = rgb(GOLD);
  ctx.beginPath(); ctx.arc(x + size * 0.025, y, size * 0.045, 0, Math.PI * 2); ctx.fill();
  const top = y + size * 0.05;
  const fw = size * 0.9;
  const fh = size * 0.55;
  const wave = (t) => Math.sin(t * Math.PI * 2) * size * 0.05;
  const g = ctx.createLinearGradient(x, 0, x + fw, 0);
  g.addColorStop(0, 'rgb(250,250,246)');
  g.addColorStop(0.5, 'rgb(214,214,208)');
  g.addColorStop(1, 'rgb(246,246,240)');
  ctx.fillStyle = g;
  ctx.strokeStyle = 'rgb(120,120,116)';
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(x + size * 0.05, top);
  for (let t = 0; t <= 1.0001; t += 0.05) ctx.lineTo(x + size * 0.05 + t * fw, top + wave(t));
  for (let t = 1; t >= -0.0001; t -= 0.05) ctx.lineTo(x + size * 0.05 + t * fw, top + fh + wave(t));
  ctx.closePath();
  ctx.fill();
  ctx.stroke();
}

async function notice(kind) {
  const w = 210;
  const h = 174;
  const cv = canvas(w, h);
  const { ctx } = cv;
  const rnd = makeRng(138 + kind.length);
  const skies = {
    invasion: ['rgb(120,170,220)', 'rgb(230,200,140)'],
    surrender: ['rgb(70,76,92)', 'rgb(150,140,130)'],
    enemy: ['rgb(60,20,30)', 'rgb(200,80,40)'],
    revolt: ['rgb(40,10,10)', 'rgb(230,110,30)'],
  };
  const [top, bottom] = skies[kind];
  const sky = ctx.createLinearGradient(0, 0, 0, h * 0.72);
  sky.addColorStop(0, top);
  sky.addColorStop(1, bottom);
  ctx.fillStyle = sky;
  ctx.fillRect(0, 0, w, h);
  // Rolling ground with camouflage.
  ctx.fillStyle = rgb(shade(BACK, -0.2));
  ctx.beginPath();
  ctx.moveTo(0, h * 0.72);
  for (let x = 0; x <= w; x += 10) ctx.lineTo(x, h * 0.72 - Math.sin(x / 31) * 6 - Math.sin(x / 13) * 2);
  ctx.lineTo(w, h);
  ctx.lineTo(0, h);
  ctx.closePath();
  ctx.fill();
  camouflage(ctx, 0, h * 0.74, w, h * 0.26, rnd, { base: shade(BACK, -0.3), strength: 0.35, count: 30 });
  if (kind === 'invasion') {
    await drawEmoji(ctx, 'airplane', 128, 8, 44, { flip: true });
    for (const [x, y, s] of [[22, 30, 40], [70, 12, 34], [104, 52, 44], [160, 62, 30]]) await drawEmoji(ctx, 'parachute', x, y, s);
    await drawEmoji(ctx, 'triangular-flag', 14, 102, 52);
    await drawEmoji(ctx, 'military-helmet', 136, 122, 40);
    await drawEmoji(ctx, 'glowing-star', 84, 116, 40);
  } else if (kind === 'surrender') {
    whiteFlag(ctx, 70, 16, 100);
    await drawEmoji(ctx, 'military-helmet', 18, 126, 38, { rotate: 0.5 });
    await drawEmoji(ctx, 'crown', 150, 128, 36, { rotate: -0.6 });
    await drawEmoji(ctx, 'crossed-swords', 112, 130, 32, { rotate: 0.3, alpha: 0.9 });
  } else if (kind === 'enemy') {
    for (const [x, y, s] of [[12, 8, 34], [58, 28, 40], [112, 6, 36], [158, 34, 38]]) await drawEmoji(ctx, 'parachute', x, y, s);
    await drawEmoji(ctx, 'collision', 28, 96, 56);
    await drawEmoji(ctx, 'fire', 120, 104, 46);
    await drawEmoji(ctx, 'warning', 84, 118, 40);
  } else {
    await drawEmoji(ctx, 'fire', 6, 64, 50);
    await drawEmoji(ctx, 'fire', 158, 58, 48);
    const tones = ['raised-fist', 'raised-fist-medium-light', 'raised-fist-dark', 'raised-fist-medium', 'raised-fist-light', 'raised-fist-medium-dark'];
    const spots = [[34, 36, 48], [88, 22, 52], [136, 38, 46], [58, 80, 44], [112, 78, 46], [14, 104, 40], [160, 104, 40], [84, 112, 44]];
    for (let i = 0; i < spots.length; i++) {
      const [x, y, s] = spots[i];
      await drawEmoji(ctx, tones[i % tones.length], x, y, s, { rotate: (rnd() - 0.5) * 0.5 });
    }
    await drawEmoji(ctx, 'megaphone', 2, 4, 36, { flip: true });
  }
  ctx.strokeStyle = rgb(GOLD);
  ctx.lineWidth = 2;
  ctx.strokeRect(1, 1, w - 2, h - 2);
  bevel(ctx, 2, 2, w - 4, h - 4, { width: 1, raised: false });
  return flatten(cv);
}

export async function makeSkin() {
  const out = new Map();
  out.set(104, titleStrip(634, 27, 'Zarvania  -  World Map', 104));
  out.set(105, topStrip(1024, 65, 34, 105));
  out.set(106, bottomStrip(1024, 134, 106, { rivets: true, line: 6 }));
  out.set(107, bottomStrip(1024, 57, 107, { line: 20 }));
  out.set(119, blankFlag());
  out.set(128, titleStrip(337, 31, 'Hot Line', 128));
  out.set(129, titleStrip(337, 31, 'Headquarters', 129));
  const continents = ['North America', 'South America', 'Africa', 'Europe', 'Asia', 'Oceania'];
  continents.forEach((name, i) => out.set(130 + i, titleStrip(584, 27, name, 130 + i)));
  out.set(138, await notice('invasion'));
  out.set(139, await notice('surrender'));
  out.set(140, await notice('enemy'));
  out.set(141, await notice('revolt'));
  out.set(147, blankPortrait());
  out.set(786, logo(158, 120));
  out.set(787, logo(268, 200, { frame: true }));
  out.set(788, titleStrip(700, 27, 'New Game', 788));
  out.set(789, topStrip(700, 65, 30, 789));
  return out;
}
