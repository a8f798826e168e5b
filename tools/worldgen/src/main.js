// World generator: reads the open data, builds the world, checks it and writes the files.
// Usage: node src/main.js [--preview]
import fs from 'node:fs';
import path from 'node:path';
import { loadCountries, countriesTsv, repoDir, toolDir, CONTINENT_NAMES } from './countries.js';
import { loadWorld } from './geo.js';
import { resolveLinks, buildNeighbours, gatewayPath } from './graph.js';
import { buildWorldMap } from './world_map.js';
import { buildContinentMap } from './continent_map.js';
import { SEA, UNCLAIMED, DECOR } from './mapmodel.js';
import { packCountry, packContinent } from './pack.js';
import { fitHotSpots, growHotSpots, landCoverage, coastalSea } from './hot_spots.js';
import { landDistances, fitSeaSpots } from './sea_spots.js';
import { validate } from './validate.js';
import { rgbPng, grey8Png, grey16Png } from './png.js';
import { hotSpotsHeader, landLockedHeader } from './headers.js';
import { writePreviews } from './preview.js';

export const COLOURS = {
  sea: [96, 140, 196],
  unclaimed: [168, 168, 168],
  foreign: [214, 210, 198],
  land: [[226, 196, 148], [178, 208, 140], [230, 206, 120], [196, 176, 216], [236, 170, 140], [150, 206, 196]],
};
const TW = 15;

function log(...a) { console.log('[worldgen]', ...a); }

function main() {
  const preview = process.argv.includes('--preview');
  const cfg = JSON.parse(fs.readFileSync(path.join(toolDir, 'config', 'world.json'), 'utf8'));
  const countries = loadCountries(cfg);
  const world = loadWorld(countries, cfg);
  log(`${countries.length} countries`);

  const links = resolveLinks(countries, cfg);
  const graph = buildNeighbours(countries, links, cfg);
  log(`${graph.land.length} land borders, ${graph.sea.length} sea crossings, ${graph.repairs.length} joins`);

  const wm = buildWorldMap(countries, world, cfg);
  log(`world map: ${wm.markers.size} markers`);
  const cms = [null];
  for (let k = 1; k <= 6; k++) {
    cms.push(buildContinentMap(k, countries, world, cfg));
    log(`${CONTINENT_NAMES[k - 1]} map: ${cms[k].markers.size} markers`);
  }

  // Records.
  const twips = ([x, y]) => [x * TW, y * TW];
  const recs = countries.map((c) => {
    const cm = cms[c.continent];
    const L = cm.layout.get(c.number);
    const slots = links.get(c.continent);
    return {
      name: c.name, continent: c.continent, capital: c.capital,
      button: twips(L.button),
      label: [L.name[0] * TW, L.name[1] * TW, (L.name[2] + 1) * TW, (L.name[3] + 1) * TW],
      population: Math.fround(c.population), gdp: Math.fround(c.gdp), air: c.airports,
      overseas: graph.overseas[c.number],
      neighbours: graph.neighbours[c.number],
      paths: slots.map(({ gateway }) => gatewayPath(countries, graph.neighbours, c.number, gateway)),
      contSeeds: cm.seeds.get(c.number).map(twips),
      worldSeeds: wm.seeds.get(c.number).map(twips),
      pointer: twips(L.pointer), pin: twips(L.pin),
    };
  });
  const countryFile = Buffer.concat(recs.map(packCountry));
  const contRecs = CONTINENT_NAMES.map((name, i) => {
    const k = i + 1;
    const mine = countries.filter((c) => c.continent === k);
    return {
      name, first: mine[0].number, last: mine[mine.length - 1].number, bonus: cfg.bonus[String(k)],
      links: links.get(k).map((l, s) => ({ ...l, arrowX: cms[k].arrows[s].x * TW, arrowY: cms[k].arrows[s].y * TW, direction: cms[k].arrows[s].dir })),
    };
  });
  const continentFile = Buffer.concat(contRecs.map(packContinent));

  // Pictures and masks.
  const worldPic = { W: wm.W, H: wm.H, rgb: wm.rgb(COLOURS), black: wm.black, mask: maskOf(wm, (l) => l, 65535, 65534, 65533) };
  const contPics = [null];
  for (let k = 1; k <= 6; k++) {
    const m = cms[k];
    const first = contRecs[k - 1].first;
    contPics.push({ W: m.W, H: m.H, rgb: m.rgb(COLOURS), black: m.black, mask: maskOf(m, (l) => l - first + 1, 255, 254, 253) });
  }

  const points = recs.map((r, i) => ({ continent: r.continent, x: r.worldSeeds[0][0], y: r.worldSeeds[0][1], name: countries[i].name }));
  const hot = fitHotSpots(points, cfg.hotSpotPad * TW, wm.W * TW, wm.H * TW);
  // A click anywhere on a country opens its continent, not only near its label point.
  const continentOfNumber = new Map(countries.map((c) => [c.number, c.continent]));
  const continentOf = (v) => continentOfNumber.get(v) ?? 0;
  const share = () => {
    const { land, own } = landCoverage(hot, worldPic.mask, wm.W, wm.H, continentOf, TW);
    return CONTINENT_NAMES.map((name, i) => `${name} ${((100 * own[i + 1]) / land[i + 1]).toFixed(1)}%`).join(', ');
  };
  log(`land opening its own continent, around the label points: ${share()}`);
  if (hot.across.length) log(`across the map's edge from their continent, reached by their land: ${hot.across.join(', ')}`);
  const coast = coastalSea(worldPic.mask, wm.W, wm.H, continentOf, cfg.hotSpotCoast);
  growHotSpots(hot, worldPic.mask, wm.W, wm.H, continentOf, coast, points, TW);
  log(`grown over the land and along its coasts: ${share()}`);
  hot.exceptions = hot.wrong.map((p) => p.name).filter((n) => cfg.hotSpotExceptions.includes(n));
  // The sea the rectangles would give to a far continent opens the near one, or none.
  const dist = landDistances(worldPic.mask, wm.W, wm.H, continentOf);
  hot.seaSlack = cfg.hotSpotSeaSlack;
  hot.seaReach = cfg.hotSpotSeaReach;
  const mended = fitSeaSpots(hot, worldPic.mask, wm.W, wm.H, continentOf, dist, TW, cfg.hotSpotSeaSlack, cfg.hotSpotSeaReach);
  log(`sea nearer another continent's land than the rectangle's own: ${mended} pixels, in ${hot.sea.length} sea spots`);

  const errors = validate({ countryFile, continentFile, worldMap: worldPic, contMaps: contPics, hotSpots: hot });
  if (preview) writePreviews(path.join(toolDir, 'preview'), wm, cms, worldPic, contPics, recs, countries, COLOURS);
  if (errors.length) {
    for (const e of errors) console.error('check failed:', e);
    console.error(`[worldgen] ${errors.length} check(s) failed; nothing written`);
    process.exit(1);
  }

  const out = (rel, data) => {
    const f = path.join(repoDir, rel);
    fs.mkdirSync(path.dirname(f), { recursive: true });
    fs.writeFileSync(f, data);
  };
  out('resources/world/countries.tsv', countriesTsv(countries));
  out('resources/world/scountry.kzd', countryFile);
  out('resources/world/sworld.kzd', continentFile);
  out('resources/bitmaps/148.png', rgbPng(worldPic.W, worldPic.H, worldPic.rgb));
  for (let k = 1; k <= 6; k++) out(`resources/bitmaps/${148 + k}.png`, rgbPng(contPics[k].W, contPics[k].H, contPics[k].rgb));
  out('tests/data/world_map_mask.png', grey16Png(worldPic.W, worldPic.H, worldPic.mask));
  for (let k = 1; k <= 6; k++) out(`tests/data/continent_map_${k}_mask.png`, grey8Png(contPics[k].W, contPics[k].H, contPics[k].mask));
  out('resources/world/generated/world_hot_spots.h', hotSpotsHeader(hot));
  out('resources/world/generated/landlocked_names.h', landLockedHeader(countries, cfg));
  log('all checks passed; files written');
}

// Mask value per pixel: the country (as given by map()) where a fill may go, else sea 0,
// unclaimed or other continents' land, black lines and decorations.
function maskOf(m, map, unclaimedV, blackV, decorV) {
  const big = unclaimedV > 255;
  const mask = big ? new Uint16Array(m.W * m.H) : new Uint8Array(m.W * m.H);
  for (let p = 0; p < m.W * m.H; p++) {
    const l = m.lab[p];
    if (m.black[p]) mask[p] = blackV;
    else if (l === SEA) mask[p] = 0;
    else if (l === DECOR) mask[p] = decorV;
    else if (l === UNCLAIMED || !m.own.has(l)) mask[p] = unclaimedV;
    else mask[p] = map(l);
  }
  return mask;
}

main();
