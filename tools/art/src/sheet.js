// Contact sheet for looking at many pictures side by side (not part of the
// generated output): node src/sheet.js preview/out.png SCALE FILE...
import { createCanvas, loadImage } from '@napi-rs/canvas';
import fs from 'node:fs';
const [out, scaleS, ...files] = process.argv.slice(2);
const scale = Number(scaleS);
const imgs = [];
for (const f of files) imgs.push([f, await loadImage(fs.readFileSync(f))]);
const W = 1100; let x = 8, y = 8, rowH = 0; const pos = [];
for (const [f, im] of imgs) { const w = im.width * scale, h = im.height * scale + 12; if (x + w > W) { x = 8; y += rowH + 8; rowH = 0; } pos.push([f, im, x, y]); x += w + 8; rowH = Math.max(rowH, h); }
const c = createCanvas(W, y + rowH + 8); const ctx = c.getContext('2d');
ctx.fillStyle = 'rgb(128,128,140)'; ctx.fillRect(0, 0, W, c.height); ctx.imageSmoothingEnabled = false;
for (const [f, im, px, py] of pos) { ctx.drawImage(im, px, py + 12, im.width * scale, im.height * scale); ctx.fillStyle = '#000'; ctx.font = '10px sans-serif'; ctx.fillText(f.split('/').pop(), px, py + 10); }
fs.writeFileSync(out, c.encodeSync('png'));
