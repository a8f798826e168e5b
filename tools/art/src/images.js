// Design pictures without a number: arrows, pointers, blasts, buttons, icons.
import { canvas, flatten, bevel, titleText, star, rgb, shade, BACK, GOLD, YELLOW } from './draw.js';
import { drawEmoji } from './emoji.js';
import { makeRng } from './rng.js';

const RED = [214, 30, 24];
const ORANGE = [255, 170, 20];
const BLUE = [40, 150, 255];
const GREY = [150, 150, 150];

// An arrow pointing right in a w x h box, rotated by `angle` about the centre.
function arrow(ctx, w, h, angle, fill, { head = 0.45, shaft = 0.34, outline = 'rgb(0,0,0)', line = 1.5, margin = 2 } = {}) {
  ctx.save();
  ctx.translate(w / 2, h / 2);
  ctx.rotate(angle);
  const L = (Math.abs(Math.cos(angle)) > 0.5 ? w : h) - 2 * margin;
  const T = (Math.abs(Math.cos(angle)) > 0.5 ? h : w) - 2 * margin;
  const x0 = -L / 2;
  const x1 = L / 2;
  const hx = x1 - L * head;
  const sh = (T * shaft) / 2;
  ctx.beginPath();
  ctx.moveTo(x0, -sh);
  ctx.lineTo(hx, -sh);
  ctx.lineTo(hx, -T / 2);
  ctx.lineTo(x1, 0);
  ctx.lineTo(hx, T / 2);
  ctx.lineTo(hx, sh);
  ctx.lineTo(x0, sh);
  ctx.closePath();
  const g = ctx.createLinearGradient(0, -T / 2, 0, T / 2);
  g.addColorStop(0, rgb(shade(fill, 0.35)));
  g.addColorStop(0.5, rgb(fill));
  g.addColorStop(1, rgb(shade(fill, -0.45)));
  ctx.fillStyle = g;
  ctx.fill();
  ctx.lineJoin = 'round';
  ctx.strokeStyle = outline;
  ctx.lineWidth = line;
  ctx.stroke();
  ctx.restore();
}

const RIGHT = 0;
const LEFT = Math.PI;
const UP = -Math.PI / 2;
const DOWN = Math.PI / 2;

function arrowPicture(size, angle, fill, extra) {
  const cv = canvas(size, size);
  arrow(cv.ctx, size, size, angle, fill, extra);
  return cv;
}

// The refused pointer: a grey arrow under a red "no" sign.
function refusedPointer(angle) {
  const cv = arrowPicture(32, angle, GREY);
  const { ctx } = cv;
  ctx.strokeStyle = 'rgb(0,0,0)';
  ctx.lineWidth = 4.5;
  ctx.beginPath(); ctx.arc(16, 16, 10, 0, Math.PI * 2); ctx.stroke();
  ctx.strokeStyle = rgb(RED);
  ctx.lineWidth = 2.5;
  ctx.beginPath(); ctx.arc(16, 16, 10, 0, Math.PI * 2); ctx.stroke();
  ctx.beginPath(); ctx.moveTo(9, 9); ctx.lineTo(23, 23); ctx.stroke();
  return cv;
}

// Explosion frame: a jagged fireball of radius r with a hot centre.
function burst(ctx, cx, cy, r, rnd, { spikes = 12, colours = [[255, 255, 200], [255, 200, 40], [240, 80, 10], [150, 20, 10]] } = {}) {
  colours.slice().reverse().forEach((c, layer) => {
    const rr = r * (1 - layer * 0.22);
    ctx.beginPath();
    for (let i = 0; i < spikes * 2; i++) {
      const a = (i / (spikes * 2)) * Math.PI * 2 + rnd() * 0.2;
      const d = i % 2 === 0 ? rr : rr * (0.55 + rnd() * 0.15);
      const x = cx + Math.cos(a) * d;
      const y = cy + Math.sin(a) * d;
      if (i === 0) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    }
    ctx.closePath();
    ctx.fillStyle = rgb(c);
    ctx.fill();
  });
}

function smoke(ctx, cx, cy, r, rnd, alpha) {
  for (let i = 0; i < 9; i++) {
    const a = rnd() * Math.PI * 2;
    const d = rnd() * r * 0.5;
    const g = 90 + Math.floor(rnd() * 60);
    ctx.fillStyle = `rgba(${g},${g},${g},${alpha})`;
    ctx.beginPath();
    ctx.arc(cx + Math.cos(a) * d, cy + Math.sin(a) * d, r * (0.35 + rnd() * 0.25), 0, Math.PI * 2);
    ctx.fill();
  }
}

function explosionFrames() {
  const frames = [];
  const rnd = makeRng(4);
  const specs = [
    (ctx) => burst(ctx, 16, 16, 7, rnd, { spikes: 8 }),
    (ctx) => burst(ctx, 16, 16, 12, rnd, { spikes: 10 }),
    (ctx) => { smoke(ctx, 16, 17, 12, rnd, 0.7); burst(ctx, 16, 16, 15, rnd, { spikes: 12 }); },
    (ctx) => { smoke(ctx, 16, 15, 14, rnd, 0.85); burst(ctx, 16, 18, 6, rnd, { spikes: 7, colours: [[255, 200, 40], [240, 80, 10], [120, 20, 10]] }); },
  ];
  for (const draw of specs) {
    const cv = canvas(32, 32);
    draw(cv.ctx);
    frames.push(cv);
  }
  return frames;
}

// Winner-scene blast: a mask (white where the picture shows through, black
// under the blast) and an image (black outside the blast), with hard edges
// so AND and XOR leave no fringe.
function winnerBlasts() {
  const out = [];
  const rnd = makeRng(38);
  const radii = [8, 14, 18];
  radii.forEach((r, i) => {
    const art = canvas(38, 38);
    const { ctx } = art;
    if (i === 2) smoke(ctx, 19, 19, 16, rnd, 1);
    burst(ctx, 19, 19, r, rnd, { spikes: 9 + i * 2 });
    const img = ctx.getImageData(0, 0, 38, 38);
    const mask = canvas(38, 38);
    const image = canvas(38, 38);
    const m = mask.ctx.createImageData(38, 38);
    const p = image.ctx.createImageData(38, 38);
    for (let k = 0; k < img.data.length; k += 4) {
      const a = img.data[k + 3];
      const inside = a >= 128;
      for (let c = 0; c < 3; c++) {
        m.data[k + c] = inside ? 0 : 255;
        p.data[k + c] = inside ? Math.round((img.data[k + c] * 255) / Math.max(a, 1)) : 0;
      }
      m.data[k + 3] = 255;
      p.data[k + 3] = 255;
    }
    mask.ctx.putImageData(m, 0, 0);
    image.ctx.putImageData(p, 0, 0);
    out.push([`win_blast_mask_${i}`, mask], [`win_blast_image_${i}`, image]);
  });
  return out;
}

// Hover arrow: a dark red arrow body that carries the country panel.
function hoverArrow(pointLeft) {
  const cv = canvas(199, 62);
  const { ctx } = cv;
  ctx.save();
  if (pointLeft) {
    ctx.translate(199, 0);
    ctx.scale(-1, 1);
  }
  ctx.beginPath();
  ctx.moveTo(1.5, 6.5);
  ctx.lineTo(158, 6.5);
  ctx.lineTo(158, 1.5);
  ctx.lineTo(197.5, 31);
  ctx.lineTo(158, 60.5);
  ctx.lineTo(158, 55.5);
  ctx.lineTo(1.5, 55.5);
  ctx.closePath();
  ctx.fillStyle = 'rgb(192,0,0)';
  ctx.fill();
  ctx.strokeStyle = rgb(GOLD);
  ctx.lineWidth = 2;
  ctx.lineJoin = 'round';
  ctx.stroke();
  ctx.strokeStyle = 'rgba(0,0,0,0.8)';
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(3, 54); ctx.lineTo(158, 54); ctx.lineTo(158, 58);
  ctx.stroke();
  ctx.restore();
  return cv;
}

// Square push-button face of the window chrome with a yellow glyph.
function chromeButton(size, glyph) {
  const cv = canvas(size, size);
  const { ctx } = cv;
  const g = ctx.createLinearGradient(0, 0, 0, size);
  g.addColorStop(0, rgb(shade(BACK, 0.15)));
  g.addColorStop(1, rgb(shade(BACK, -0.35)));
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, size, size);
  bevel(ctx, 0, 0, size, size, { width: 1 });
  ctx.strokeStyle = rgb(YELLOW);
  ctx.fillStyle = rgb(YELLOW);
  ctx.lineWidth = 2;
  ctx.lineCap = 'square';
  const m = size * 0.3;
  if (glyph === 'exit') {
    ctx.beginPath();
    ctx.moveTo(m, m); ctx.lineTo(size - m, size - m);
    ctx.moveTo(size - m, m); ctx.lineTo(m, size - m);
    ctx.stroke();
  } else if (glyph === 'minimise') {
    ctx.fillRect(m, size - m - 2, size - 2 * m, 2);
  } else {
    ctx.font = `${Math.round(size * 0.75)}px ArtSerif`;
    ctx.textAlign = 'center';
    ctx.fillText('?', size / 2, size * 0.78);
  }
  return flatten(cv);
}

async function helpIcon() {
  const cv = canvas(32, 32);
  const { ctx } = cv;
  ctx.beginPath(); ctx.arc(16, 16, 14, 0, Math.PI * 2);
  const g = ctx.createRadialGradient(12, 11, 2, 16, 16, 15);
  g.addColorStop(0, rgb(shade(GOLD, 0.5)));
  g.addColorStop(1, rgb(shade(GOLD, -0.3)));
  ctx.fillStyle = g; ctx.fill();
  ctx.strokeStyle = 'rgb(60,40,0)'; ctx.lineWidth = 1.5; ctx.stroke();
  ctx.font = '22px ArtSerif';
  ctx.textAlign = 'center';
  ctx.fillStyle = rgb(shade(BACK, -0.5));
  ctx.fillText('?', 16, 24);
  return cv;
}

function returnButton() {
  const cv = canvas(112, 32);
  const { ctx } = cv;
  const g = ctx.createLinearGradient(0, 0, 0, 32);
  g.addColorStop(0, rgb(shade(BACK, 0.1)));
  g.addColorStop(1, rgb(shade(BACK, -0.45)));
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, 112, 32);
  ctx.strokeStyle = rgb(GOLD);
  ctx.strokeRect(1.5, 1.5, 109, 29);
  arrow(ctx, 22, 32, LEFT, ORANGE, { margin: 4, line: 1 });
  titleText(ctx, 'Back To Game', 66, 20, { size: 11, font: 'ArtSans', shadow: 1 });
  return flatten(cv, [0, 0, 0]);
}

async function modeIcon(kind, disabled) {
  const cv = canvas(32, 32);
  const { ctx } = cv;
  if (kind === 'local') {
    await drawEmoji(ctx, 'crossed-swords', 1, 1, 30);
  } else {
    await drawEmoji(ctx, 'globe-with-meridians', 1, 1, 30);
  }
  if (disabled) {
    const img = ctx.getImageData(0, 0, 32, 32);
    const d = img.data;
    for (let i = 0; i < d.length; i += 4) {
      const y = 0.3 * d[i] + 0.59 * d[i + 1] + 0.11 * d[i + 2];
      const v = Math.round(110 + y * 0.35);
      d[i] = v; d[i + 1] = v; d[i + 2] = v;
      d[i + 3] = Math.round(d[i + 3] * 0.7);
    }
    ctx.putImageData(img, 0, 0);
  }
  return cv;
}

function programIcon(size) {
  const cv = canvas(size, size);
  const { ctx } = cv;
  const s = size / 64;
  ctx.beginPath(); ctx.arc(32 * s, 34 * s, 27 * s, 0, Math.PI * 2);
  const sea = ctx.createRadialGradient(24 * s, 26 * s, 2 * s, 32 * s, 34 * s, 28 * s);
  sea.addColorStop(0, 'rgb(70,130,180)');
  sea.addColorStop(1, 'rgb(12,34,64)');
  ctx.fillStyle = sea; ctx.fill();
  ctx.fillStyle = rgb(shade(BACK, 0.2));
  ctx.beginPath(); ctx.ellipse(24 * s, 30 * s, 11 * s, 14 * s, 0.4, 0, Math.PI * 2); ctx.fill();
  ctx.beginPath(); ctx.ellipse(44 * s, 44 * s, 8 * s, 10 * s, -0.3, 0, Math.PI * 2); ctx.fill();
  ctx.beginPath(); ctx.arc(32 * s, 34 * s, 27 * s, 0, Math.PI * 2);
  ctx.strokeStyle = rgb(GOLD); ctx.lineWidth = 3.5 * s; ctx.stroke();
  star(ctx, 33 * s, 13 * s, 12 * s, 'rgba(0,0,0,0.7)');
  star(ctx, 32 * s, 12 * s, 12 * s, rgb(YELLOW));
  return cv;
}

export async function makeImages() {
  const out = new Map();
  // World map attack arrows: yellow at the attacker's end, red at the target's.
  out.set('world_attack_right', arrowPicture(32, RIGHT, ORANGE));
  out.set('world_attack_left', arrowPicture(32, LEFT, RED));
  out.set('world_attack_left2', arrowPicture(32, LEFT, ORANGE));
  out.set('world_attack_right2', arrowPicture(32, RIGHT, RED));
  // Continent map pointers.
  out.set('pointer_attack_left', arrowPicture(32, LEFT, RED));
  out.set('pointer_attack_right', arrowPicture(32, RIGHT, RED));
  out.set('pointer_transfer_left', arrowPicture(32, LEFT, BLUE));
  out.set('pointer_transfer_right', arrowPicture(32, RIGHT, BLUE));
  out.set('pointer_refused_left', refusedPointer(LEFT));
  out.set('pointer_refused_right', refusedPointer(RIGHT));
  // Cross-continent arrows by link direction 1 up, 2 right, 3 down, 4 left.
  [UP, RIGHT, DOWN, LEFT].forEach((a, i) => {
    out.set(`link_attack_${i + 1}`, arrowPicture(32, a, RED, { head: 0.5, shaft: 0.42 }));
    out.set(`link_own_${i + 1}`, arrowPicture(32, a, BLUE, { head: 0.5, shaft: 0.42 }));
  });
  explosionFrames().forEach((cv, i) => out.set(`blast_${i}`, cv));
  for (const [name, cv] of winnerBlasts()) out.set(name, cv);
  out.set('hover_arrow_left', hoverArrow(true));
  out.set('hover_arrow_right', hoverArrow(false));
  out.set('hover_reference', hoverArrow(false));
  out.set('mode_local', await modeIcon('local', false));
  out.set('mode_local_disabled', await modeIcon('local', true));
  out.set('mode_orbal', await modeIcon('orbal', false));
  out.set('mode_orbal_disabled', await modeIcon('orbal', true));
  out.set('button_exit', chromeButton(20, 'exit'));
  out.set('button_minimise', chromeButton(20, 'minimise'));
  out.set('button_help', chromeButton(20, 'help'));
  out.set('help_icon', await helpIcon());
  out.set('button_return', returnButton());
  out.set('icon', programIcon(64));
  out.set('icon_32', programIcon(32));
  return out;
}
