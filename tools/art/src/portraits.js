// Portraits of 24 generals: Open Peeps faces (CC0) under hand-drawn caps,
// hats and helmets, with shoulder boards, in three rows of eight:
// present-day computer generals, Napoleonic marshals, Second World War generals.
import { createAvatar } from '@dicebear/core';
import * as openPeeps from '@dicebear/open-peeps';
import { loadImage } from '@napi-rs/canvas';
import { canvas, flatten, bevel, star, rgb, shade, BACK, GOLD } from './draw.js';

// Each general: head (hair), face, facial hair ('' none), accessory ('' none),
// skin, uniform colour, headgear and its colour.
const GENERALS = [
  ['short2', 'serious', 'moustache2', '', 'edb98a', '4b5320', 'cap', '4b5320'],
  ['noHair2', 'driven', 'full', '', 'd08b5b', '2f3b2a', 'beret', '7a1020'],
  ['short5', 'suspicious', '', 'sunglasses', 'ffdbb4', '3b4a63', 'cap', 'f2f2ee'],
  ['grayShort', 'solemn', 'moustache5', '', 'ffdbb4', '5a5f3a', 'cap', '6b5a3a'],
  ['short1', 'contempt', 'goatee1', '', 'ae5d29', '2f3b2a', 'beret', '1b4d2b'],
  ['flatTop', 'calm', '', '', '694d3d', '3a3f4a', 'cap', '243047'],
  ['shaved2', 'angryWithFang', 'moustache8', 'eyepatch', 'edb98a', '4b5320', 'beret', '141414'],
  ['short3', 'explaining', 'moustache1', 'glasses', 'd08b5b', '5a5f3a', 'cap', '4b5320'],
  ['short4', 'serious', 'chin', '', 'ffdbb4', '1d3b8f', 'bicorne', '141414'],
  ['pomp', 'driven', '', '', 'edb98a', '1d3b8f', 'bicorne', '141414'],
  ['grayMedium', 'old', 'moustache6', '', 'ffdbb4', 'b3202a', 'bicorne', '141414'],
  ['short2', 'cheeky', 'moustache9', '', 'edb98a', 'f2f2ee', 'shako', '141414'],
  ['noHair1', 'solemn', 'full3', '', 'd08b5b', '1d3b8f', 'shako', 'b3202a'],
  ['medium1', 'contempt', 'moustache3', '', 'ffdbb4', '2a5a2a', 'bicorne', '141414'],
  ['short5', 'calm', 'full2', '', 'ae5d29', 'b3202a', 'shako', '141414'],
  ['flatTop', 'suspicious', 'moustache7', '', 'edb98a', '1d3b8f', 'bicorne', 'f2f2ee'],
  ['short1', 'serious', 'moustache4', '', 'ffdbb4', '6b6a45', 'cap', '6b6a45'],
  ['noHair3', 'driven', '', 'glasses3', 'edb98a', '5c6150', 'cap', '5c6150'],
  ['short3', 'solemn', 'moustache1', '', 'd08b5b', '8a7a4a', 'side', '8a7a4a'],
  ['grayShort', 'explaining', '', 'glasses', 'ffdbb4', '2b3a55', 'cap', 'f2f2ee'],
  ['shaved1', 'rage', 'goatee2', '', 'edb98a', '4b5320', 'helmet', '4b5320'],
  ['short4', 'calm', 'moustache2', 'sunglasses2', 'ae5d29', '6b6a45', 'cap', '6b6a45'],
  ['short1', 'cheeky', 'moustache5', '', 'ffdbb4', '5c6150', 'side', '5c6150'],
  ['short2', 'old', 'full4', '', '694d3d', '8a7a4a', 'helmet', '5a5a48'],
];

const hex = (h) => [parseInt(h.slice(0, 2), 16), parseInt(h.slice(2, 4), 16), parseInt(h.slice(4, 6), 16)];

// Headgear, drawn in the avatar's own 704 x 704 frame (head centre near x 370).
function headgear(ctx, kind, colourHex) {
  const c = hex(colourHex);
  const ink = 'rgb(20,20,20)';
  ctx.lineWidth = 9;
  ctx.strokeStyle = ink;
  ctx.lineJoin = 'round';
  const fill = (col) => { ctx.fillStyle = rgb(col); ctx.fill(); ctx.stroke(); };
  if (kind === 'cap') {
    // Crown, band, peak and badge of a service cap.
    ctx.beginPath();
    ctx.moveTo(196, 190);
    ctx.bezierCurveTo(200, 90, 560, 70, 578, 176);
    ctx.lineTo(548, 214);
    ctx.lineTo(224, 218);
    ctx.closePath();
    fill(c);
    ctx.beginPath();
    ctx.rect(222, 186, 330, 44);
    fill(shade(c, -0.45));
    ctx.fillStyle = rgb(GOLD);
    for (let x = 236; x < 540; x += 26) ctx.fillRect(x, 200, 14, 14);
    ctx.beginPath();
    ctx.moveTo(236, 226);
    ctx.quadraticCurveTo(420, 226, 584, 262);
    ctx.quadraticCurveTo(450, 286, 300, 262);
    ctx.closePath();
    fill([16, 16, 16]);
    star(ctx, 388, 168, 34, rgb(GOLD));
  } else if (kind === 'beret') {
    ctx.beginPath();
    ctx.moveTo(206, 222);
    ctx.bezierCurveTo(150, 120, 330, 60, 470, 96);
    ctx.bezierCurveTo(580, 120, 600, 190, 548, 222);
    ctx.closePath();
    fill(c);
    ctx.beginPath();
    ctx.rect(210, 206, 338, 26);
    fill([26, 20, 16]);
    ctx.beginPath();
    ctx.arc(262, 164, 30, 0, Math.PI * 2);
    fill(GOLD);
  } else if (kind === 'bicorne') {
    // Worn side to side: a wide crescent with gold trim and a cockade.
    ctx.beginPath();
    ctx.moveTo(90, 222);
    ctx.bezierCurveTo(200, 180, 250, 40, 380, 40);
    ctx.bezierCurveTo(510, 40, 560, 180, 650, 222);
    ctx.quadraticCurveTo(380, 262, 90, 222);
    ctx.closePath();
    fill(c);
    ctx.strokeStyle = rgb(GOLD);
    ctx.lineWidth = 12;
    ctx.beginPath();
    ctx.moveTo(104, 214);
    ctx.bezierCurveTo(210, 172, 258, 54, 380, 54);
    ctx.bezierCurveTo(502, 54, 550, 172, 636, 214);
    ctx.stroke();
    ctx.strokeStyle = ink;
    ctx.lineWidth = 9;
    for (const [r, col] of [[40, [30, 60, 160]], [27, [240, 240, 240]], [14, [200, 30, 40]]]) {
      ctx.beginPath();
      ctx.arc(380, 130, r, 0, Math.PI * 2);
      ctx.fillStyle = rgb(col);
      ctx.fill();
      if (r === 40) ctx.stroke();
    }
  } else if (kind === 'shako') {
    ctx.beginPath();
    ctx.moveTo(238, 226);
    ctx.lineTo(222, 40);
    ctx.lineTo(540, 40);
    ctx.lineTo(530, 226);
    ctx.closePath();
    fill(c);
    ctx.beginPath();
    ctx.rect(220, 36, 322, 26);
    fill(GOLD);
    ctx.beginPath();
    ctx.rect(232, 200, 304, 28);
    fill(GOLD);
    ctx.beginPath();
    ctx.moveTo(240, 226);
    ctx.quadraticCurveTo(390, 226, 560, 256);
    ctx.quadraticCurveTo(420, 272, 300, 256);
    ctx.closePath();
    fill([16, 16, 16]);
    ctx.beginPath();
    ctx.ellipse(380, 8, 24, 40, 0, 0, Math.PI * 2);
    fill([240, 240, 240]);
    star(ctx, 382, 130, 40, rgb(GOLD), 8, 0.6);
  } else if (kind === 'side') {
    // Garrison cap, folded, worn tilted.
    ctx.beginPath();
    ctx.moveTo(200, 214);
    ctx.lineTo(250, 110);
    ctx.lineTo(560, 150);
    ctx.lineTo(552, 226);
    ctx.closePath();
    fill(c);
    ctx.beginPath();
    ctx.moveTo(204, 212);
    ctx.lineTo(550, 222);
    ctx.lineTo(552, 184);
    ctx.lineTo(226, 168);
    ctx.closePath();
    fill(shade(c, -0.3));
    star(ctx, 290, 188, 20, rgb(GOLD));
  } else if (kind === 'helmet') {
    ctx.beginPath();
    ctx.moveTo(170, 262);
    ctx.bezierCurveTo(170, 40, 590, 30, 600, 262);
    ctx.quadraticCurveTo(385, 236, 170, 262);
    ctx.closePath();
    fill(c);
    ctx.strokeStyle = rgb(shade(c, 0.3));
    ctx.lineWidth = 10;
    ctx.beginPath();
    ctx.arc(330, 150, 80, Math.PI * 1.1, Math.PI * 1.45);
    ctx.stroke();
    ctx.strokeStyle = ink;
    ctx.lineWidth = 9;
    ctx.beginPath();
    ctx.moveTo(170, 262);
    ctx.quadraticCurveTo(385, 236, 600, 262);
    ctx.stroke();
    star(ctx, 385, 150, 30, rgb(GOLD));
  }
}

// Shoulder boards with stars, and a ribbon bar on the chest.
function insignia(ctx, stars, napoleonic) {
  ctx.lineWidth = 7;
  ctx.strokeStyle = 'rgb(20,20,20)';
  for (const [x, y, a] of [[150, 650, 0.25], [590, 650, -0.25]]) {
    ctx.save();
    ctx.translate(x, y);
    ctx.rotate(a);
    ctx.beginPath();
    if (napoleonic) {
      ctx.ellipse(0, 0, 86, 34, 0, 0, Math.PI * 2);
      ctx.fillStyle = rgb(GOLD);
      ctx.fill();
      ctx.stroke();
      ctx.fillStyle = rgb(shade(GOLD, -0.35));
      for (let i = -70; i <= 70; i += 18) ctx.fillRect(i - 4, 24, 8, 34);
    } else {
      ctx.rect(-80, -24, 160, 48);
      ctx.fillStyle = 'rgb(30,30,30)';
      ctx.fill();
      ctx.stroke();
      ctx.fillStyle = rgb(GOLD);
      ctx.fillRect(-80, -24, 160, 8);
      for (let i = 0; i < stars; i++) star(ctx, -54 + i * 36, 6, 16, rgb(GOLD));
    }
    ctx.restore();
  }
  const ribbons = [[190, 30, 40], [40, 90, 170], [230, 200, 60], [30, 120, 60], [240, 240, 240], [120, 20, 90]];
  for (let i = 0; i < 6; i++) {
    const x = 470 + (i % 3) * 34;
    const y = 690 - Math.floor(i / 3) * 22;
    ctx.fillStyle = rgb(ribbons[(i + stars) % ribbons.length]);
    ctx.fillRect(x, y, 32, 18);
  }
}

async function drawGeneral(i, w, h, zoom) {
  const [head, face, beard, acc, skin, uniform, gear, gearColour] = GENERALS[i];
  const svg = createAvatar(openPeeps, {
    seed: `general-${i}`,
    head: [head],
    face: [face],
    facialHair: beard ? [beard] : ['moustache1'],
    facialHairProbability: beard ? 100 : 0,
    accessories: acc ? [acc] : ['glasses'],
    accessoriesProbability: acc ? 100 : 0,
    maskProbability: 0,
    skinColor: [skin],
    clothingColor: [uniform],
    headContrastColor: ['2c1b18'],
  }).toString();
  const img = await loadImage(Buffer.from(svg));
  const scale = 4;
  const cv = canvas(w * scale, h * scale);
  const { ctx } = cv;
  const g = ctx.createRadialGradient(w * scale * 0.5, h * scale * 0.35, 10, w * scale * 0.5, h * scale * 0.5, w * scale * 0.9);
  const tint = i < 8 ? BACK : i < 16 ? [60, 70, 110] : [95, 85, 60];
  g.addColorStop(0, rgb(shade(tint, 0.25)));
  g.addColorStop(1, rgb(shade(tint, -0.6)));
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, w * scale, h * scale);
  // Square region of the 704 frame that the picture shows.
  const region = zoom;
  const sx = 380 - region.w / 2;
  const k = (w * scale) / region.w;
  ctx.save();
  ctx.scale(k, k);
  ctx.translate(-sx, -region.y);
  ctx.drawImage(img, 0, 0, 704, 704);
  insignia(ctx, 1 + (i % 4), i >= 8 && i < 16);
  headgear(ctx, gear, gearColour);
  ctx.restore();
  const out = canvas(w, h);
  out.ctx.imageSmoothingEnabled = true;
  out.ctx.imageSmoothingQuality = 'high';
  out.ctx.drawImage(cv.c, 0, 0, w, h);
  bevel(out.ctx, 0, 0, w, h, { width: 1, raised: false });
  return flatten(out);
}

export async function makePortraits() {
  const out = new Map();
  for (let i = 0; i < 24; i++) {
    out.set(738 + i, await drawGeneral(i, 74, 80, { w: 640, y: -20 }));
    out.set(762 + i, await drawGeneral(i, 40, 40, { w: 540, y: 50 }));
  }
  return out;
}
