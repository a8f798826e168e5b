// Reads back what the generator wrote and fails on any number that is
// missing, has the wrong size, or carries colour-adjusting PNG chunks.
import fs from 'node:fs';
import path from 'node:path';

export const BITMAP_SIZES = [
  [104, 104, 634, 27], [105, 105, 1024, 65], [106, 106, 1024, 134], [107, 107, 1024, 57],
  [119, 119, 50, 33], [128, 129, 337, 31], [130, 135, 584, 27], [138, 141, 210, 174],
  [142, 142, 403, 288], [147, 147, 74, 80], [312, 524, 48, 31], [525, 737, 16, 11],
  [738, 761, 74, 80], [762, 785, 40, 40], [786, 786, 158, 120], [787, 787, 268, 200],
  [788, 788, 700, 27], [789, 789, 700, 65],
];

function pngChunks(buf, file) {
  if (buf.length < 33 || buf.toString('latin1', 1, 4) !== 'PNG') throw new Error(`${file}: not a PNG`);
  const types = [];
  let o = 8;
  while (o + 8 <= buf.length) {
    const n = buf.readUInt32BE(o);
    types.push(buf.toString('ascii', o + 4, o + 8));
    o += 12 + n;
  }
  return types;
}

function checkPng(file, w, h) {
  const buf = fs.readFileSync(file);
  const types = pngChunks(buf, file);
  for (const bad of ['gAMA', 'iCCP', 'sRGB', 'cHRM']) if (types.includes(bad)) throw new Error(`${file}: has a ${bad} chunk`);
  const [pw, ph] = [buf.readUInt32BE(16), buf.readUInt32BE(20)];
  if (w && (pw !== w || ph !== h)) throw new Error(`${file}: ${pw} x ${ph}, expected ${w} x ${h}`);
}

export function checkOutputs(root, { flags = true } = {}) {
  const bitmaps = path.join(root, 'resources/bitmaps');
  for (const [first, last, w, h] of BITMAP_SIZES) {
    for (let n = first; n <= last; n++) {
      const countryFlag = (n >= 312 && n <= 516) || (n >= 525 && n <= 729);
      if (countryFlag && !flags) continue;
      checkPng(path.join(bitmaps, `${n}.png`), w, h);
    }
  }
  for (const f of fs.readdirSync(path.join(root, 'resources/images'))) checkPng(path.join(root, 'resources/images', f));
  for (let n = 101; n <= 105; n++) {
    const b = fs.readFileSync(path.join(root, `resources/sounds/${n}.wav`));
    const ok = b.toString('latin1', 0, 4) === 'RIFF' && b.toString('latin1', 8, 16) === 'WAVEfmt ' && b.readUInt16LE(20) === 1
      && b.readUInt16LE(34) === 16 && b.readUInt32LE(24) === 22050 && b.readUInt32LE(4) === b.length - 8;
    if (!ok) throw new Error(`sound ${n}: not a 16-bit 22050 Hz PCM RIFF WAVE`);
  }
  for (let n = 106; n <= 123; n++) {
    const b = fs.readFileSync(path.join(root, `resources/music/${n}.mid`));
    if (b.toString('latin1', 0, 4) !== 'MThd' || b.readUInt32BE(4) !== 6 || b.toString('latin1', 14, 18) !== 'MTrk') {
      throw new Error(`music ${n}: not a standard MIDI file`);
    }
  }
}
