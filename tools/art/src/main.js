// Writes every picture, sound and tune of the program into resources/.
//
//   node src/main.js [--countries FILE] [--out DIR] [--only STEP,...]
//
// --countries: the world generator's countries.tsv (number, iso2, ...), for
//   the country flags; default ../../resources/world/countries.tsv.
// --out: the repository root to write into; default ../.. (from tools/art).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { makeSounds } from './sounds.js';
import { makeTunes } from './tunes.js';
import { makeSkin } from './skin.js';
import { winnerScene, checkScene } from './scene.js';
import { makeImages } from './images.js';
import { makePortraits } from './portraits.js';
import { makeIdeologyFlags, makeCountryFlags, readCountries } from './flags.js';
import { checkOutputs } from './check.js';
import { savePng } from './draw.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const toolDir = path.resolve(here, '..');

function parseArgs(argv) {
  const opts = { out: path.resolve(toolDir, '../..'), countries: null, only: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--out') opts.out = path.resolve(value());
    else if (a === '--countries') opts.countries = path.resolve(value());
    else if (a === '--only') opts.only = new Set(value().split(','));
    else throw new Error(`unknown option ${a}`);
  }
  if (!opts.countries) opts.countries = path.join(opts.out, 'resources/world/countries.tsv');
  return opts;
}

function writeAll(dir, entries, ext) {
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, bytes] of entries) fs.writeFileSync(path.join(dir, `${name}.${ext}`), bytes);
}

async function writePictures(dir, pictures) {
  for (const [name, cv] of pictures) savePng(cv, path.join(dir, `${name}.png`));
}

const steps = {
  sounds: async (o) => writeAll(path.join(o.out, 'resources/sounds'), makeSounds(), 'wav'),
  music: async (o) => writeAll(path.join(o.out, 'resources/music'), makeTunes(), 'mid'),
  skin: async (o) => {
    checkScene();
    const pictures = await makeSkin();
    pictures.set(142, winnerScene());
    await writePictures(path.join(o.out, 'resources/bitmaps'), pictures);
  },
  portraits: async (o) => writePictures(path.join(o.out, 'resources/bitmaps'), await makePortraits()),
  ideologies: async (o) => writePictures(path.join(o.out, 'resources/bitmaps'), makeIdeologyFlags()),
  images: async (o) => writePictures(path.join(o.out, 'resources/images'), await makeImages()),
  // Last, since it needs the world generator's country list.
  flags: async (o) => writePictures(path.join(o.out, 'resources/bitmaps'), await makeCountryFlags(readCountries(o.countries))),
};

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  for (const [name, step] of Object.entries(steps)) {
    if (opts.only && !opts.only.has(name)) continue;
    process.stdout.write(`${name}...\n`);
    await step(opts);
  }
  if (!opts.only) checkOutputs(opts.out);
}

main().catch((e) => {
  process.stderr.write(`art generator: ${e.message}\n`);
  process.exit(1);
});
