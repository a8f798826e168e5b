// Checks of everything the generator writes, on the packed records read back and the pictures.
import { unpackCountry, unpackContinent, COUNTRY_REC, CONTINENT_REC } from './pack.js';
import { floodFill } from './mapmodel.js';
import { hotSpotAt } from './hot_spots.js';
import { landDistances, pixelRects, seaOpens } from './sea_spots.js';

export const CONTINENTS = ['North America', 'South America', 'Africa', 'Europe', 'Asia', 'Oceania'];
// Link slots of each continent: gateway here, country across.
export const LINKS = {
  1: [['United States', 'Japan'], ['Greenland', 'Iceland'], ['Panama', 'Colombia']],
  2: [['Colombia', 'Panama'], ['Brazil', 'Liberia'], ['Peru', 'French Polynesia']],
  3: [['Morocco', 'Gibraltar'], ['Egypt', 'Israel'], ['Mauritius', 'Australia'], ['Liberia', 'Brazil']],
  4: [['Iceland', 'Greenland'], ['Ukraine', 'Russia'], ['Gibraltar', 'Morocco']],
  5: [['Russia', 'Ukraine'], ['Japan', 'United States'], ['Indonesia', 'Papua New Guinea'], ['Israel', 'Egypt']],
  6: [['Papua New Guinea', 'Indonesia'], ['French Polynesia', 'Peru'], ['Australia', 'Mauritius']],
};
const REQUIRED = ['China', 'Dominican Republic'];

export function validate(out) {
  const errors = [];
  const fail = (m) => { if (errors.length < 200) errors.push(m); };
  const { countryFile, continentFile, worldMap, contMaps, hotSpots } = out;
  if (countryFile.length !== 205 * COUNTRY_REC) fail(`country file is ${countryFile.length} bytes`);
  if (continentFile.length !== 6 * CONTINENT_REC) fail(`continent file is ${continentFile.length} bytes`);
  const C = [null], K = [null];
  for (let i = 0; i < 205; i++) C.push(unpackCountry(countryFile.subarray(i * COUNTRY_REC, (i + 1) * COUNTRY_REC)));
  for (let i = 0; i < 6; i++) K.push(unpackContinent(continentFile.subarray(i * CONTINENT_REC, (i + 1) * CONTINENT_REC)));
  const byName = new Map();
  // Names, capitals, continents.
  for (let n = 1; n <= 205; n++) {
    const c = C[n];
    if (!/^[\x20-\x7e]{1,35}$/.test(c.name) || c.name !== c.name.trim()) fail(`country ${n}: bad name "${c.name}"`);
    if (byName.has(c.name)) fail(`name "${c.name}" twice`);
    byName.set(c.name, n);
    if (!/^[\x20-\x7e]{1,21}$/.test(c.capital)) fail(`${c.name}: bad capital "${c.capital}"`);
    if (c.continent < 1 || c.continent > 6) fail(`${c.name}: continent ${c.continent}`);
  }
  for (const nm of [...REQUIRED, ...Object.values(LINKS).flat(2)]) if (!byName.has(nm)) fail(`no country named "${nm}"`);
  let next = 1;
  for (let k = 1; k <= 6; k++) {
    const r = K[k];
    if (r.name !== CONTINENTS[k - 1]) fail(`continent ${k} named "${r.name}"`);
    if (r.first !== next || r.last < r.first) fail(`${r.name}: countries ${r.first}..${r.last}`);
    for (let n = r.first; n <= r.last; n++) if (C[n]?.continent !== k) fail(`${C[n]?.name} in the range of ${r.name}`);
    next = r.last + 1;
    if (r.bonus < 1 || r.bonus > 99) fail(`${r.name}: bonus ${r.bonus}`);
  }
  if (next !== 206) fail('continent ranges do not cover 205 countries');
  // Statistics as the program derives them.
  const wealthOk = new Array(7).fill(0);
  for (let n = 1; n <= 205; n++) {
    const c = C[n];
    if (!(c.population > 0) || !(c.gdp > 0)) { fail(`${c.name}: no statistics`); continue; }
    const pop = Math.floor(c.population / 1273111000 * 100) + 1;
    const wealth = Math.floor(100 * c.gdp / c.population / 35831) + 1;
    if (pop > 99 && c.name !== 'China') fail(`${c.name}: population index ${pop}`);
    if (wealth > 32767) fail(`${c.name}: wealth ${wealth}`);
    if (wealth >= 20 && wealth <= 40) wealthOk[c.continent]++;
    if (c.air < 0 || c.air > 14720) fail(`${c.name}: raw air index ${c.air}`);
  }
  for (let k = 1; k <= 6; k++) if (wealthOk[k] < 2) fail(`${CONTINENTS[k - 1]}: fewer than two countries of wealth 20..40`);
  // Links.
  for (let k = 1; k <= 6; k++) {
    const want = LINKS[k];
    for (let s = 0; s < 4; s++) {
      const l = K[k].links[s];
      if (s >= want.length) {
        if (l.gateway || l.far) fail(`${CONTINENTS[k - 1]}: link slot ${s + 1} used`);
        continue;
      }
      const [g, f] = want[s];
      if (l.gateway !== byName.get(g) || l.far !== byName.get(f)) fail(`${CONTINENTS[k - 1]} slot ${s + 1}: ${C[l.gateway]?.name} -> ${C[l.far]?.name}, want ${g} -> ${f}`);
      if (C[l.gateway]?.overseas !== l.far) fail(`${g}: overseas neighbour is not ${f}`);
      if (l.direction < 1 || l.direction > 4) fail(`${CONTINENTS[k - 1]} slot ${s + 1}: direction ${l.direction}`);
    }
  }
  const gateways = new Set(Object.values(LINKS).flat().map(([g]) => byName.get(g)));
  for (let n = 1; n <= 205; n++) if (C[n].overseas && !gateways.has(n)) fail(`${C[n].name}: overseas neighbour but no link`);
  // Neighbours.
  for (let n = 1; n <= 205; n++) {
    const c = C[n];
    let ended = false;
    const seen = new Set();
    for (const b of c.neighbours) {
      if (b === 0) { ended = true; continue; }
      if (ended) fail(`${c.name}: empty neighbour slot before a used one`);
      if (b < 1 || b > 205 || b === n || seen.has(b)) { fail(`${c.name}: bad neighbour ${b}`); continue; }
      seen.add(b);
      if (!C[b].neighbours.includes(n)) fail(`${c.name} -> ${C[b].name} not symmetric`);
      if (C[b].continent !== c.continent && c.overseas !== b) fail(`${c.name} -> ${C[b].name} crosses continents`);
    }
    if (c.overseas && !seen.has(c.overseas)) fail(`${c.name}: overseas neighbour not among its neighbours`);
  }
  for (let k = 1; k <= 6; k++) {
    const { first, last } = K[k];
    const seen = new Set([first]);
    const stack = [first];
    while (stack.length) {
      const a = stack.pop();
      for (const b of C[a].neighbours) if (b >= first && b <= last && !seen.has(b)) { seen.add(b); stack.push(b); }
    }
    if (seen.size !== last - first + 1) fail(`${CONTINENTS[k - 1]} is not connected`);
    // Gateway paths.
    for (let n = first; n <= last; n++) {
      for (let s = 0; s < 4; s++) {
        const g = K[k].links[s].gateway;
        const p = C[n].paths[s];
        const steps = p.filter((x) => x);
        if (p.slice(steps.length).some((x) => x)) fail(`${C[n].name} path ${s + 1} has a gap`);
        if (!g || g === n) { if (steps.length) fail(`${C[n].name} path ${s + 1} should be empty`); continue; }
        let at = n;
        for (const x of steps) {
          if (!C[at].neighbours.includes(x) || C[x].continent !== k) { fail(`${C[n].name} path ${s + 1}: ${C[x]?.name} is no neighbour of ${C[at].name}`); break; }
          at = x;
        }
        if (at !== g) fail(`${C[n].name} path ${s + 1} does not end at ${C[g].name}`);
      }
    }
  }
  checkWorldMap(C, worldMap, fail);
  for (let k = 1; k <= 6; k++) checkContinentMap(C, K, k, contMaps[k], fail);
  // Hot spots: every label point opens its own continent.
  // Six rectangles cannot part Arabia from the Horn of Africa: the countries listed as exceptions
  // may open the continent on top of theirs, but must still lie in their own continent's rectangle.
  // Countries across the map's edge from their continent lie outside its rectangle, their world
  // point on their own land, which opens it.
  const except = new Set(hotSpots.exceptions ?? []);
  const across = new Set(hotSpots.across ?? []);
  for (let n = 1; n <= 205; n++) {
    const [x, y] = C[n].worldSeeds[0] ?? [0, 0];
    const r = hotSpots.rects[C[n].continent];
    const inOwn = x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
    if (across.has(C[n].name)) {
      if (inOwn) fail(`${C[n].name}: across the map's edge, yet inside its continent's hot spot`);
      if (worldMap.mask[Math.round(y / 15) * worldMap.W + Math.round(x / 15)] !== n) fail(`${C[n].name}: across the map's edge, and its world point is not on its land`);
      continue;
    }
    const got = hotSpotAt(hotSpots.stack, hotSpots.rects, x, y);
    if (got !== C[n].continent && !except.has(C[n].name)) fail(`${C[n].name}: its world point opens continent ${got}`);
    if (!inOwn) fail(`${C[n].name}: its world point is outside its continent's hot spot`);
  }
  // No rectangle spans the map: one of a continent across its edge keeps to its side of the gap.
  for (let k = 1; k <= 6; k++) {
    const m = hotSpots.middle?.[k];
    if (m === undefined) continue;
    const r = hotSpots.rects[k];
    if (r.left < m && r.left + r.width > m) fail(`${CONTINENTS[k - 1]}: its hot spot reaches across the middle of the map between its countries`);
  }
  checkSea(C, worldMap, hotSpots, fail);
  return errors;
}

// Fill from every seed and compare with the mask's pixels of the country.
function checkFills(label, W, H, mask, black, seedsOf, countries, fail, extraBlack, bridges) {
  const isBlack = (p) => black[p] === 1 || extraBlack?.[p] === 1;
  const owned = new Map();
  for (let p = 0; p < W * H; p++) { const v = mask[p]; if (countries.has(v)) owned.set(v, (owned.get(v) ?? 0) + 1); }
  for (const v of countries) {
    const seeds = seedsOf(v);
    if (!seeds.length) { fail(`${label}: country ${v} has no seed`); continue; }
    const got = new Uint8Array(W * H);
    let covered = 0, wrong = 0;
    for (const [x, y] of seeds) {
      if (x <= 0 || y < 0 || x >= W || y >= H) { fail(`${label}: seed of ${v} off the picture`); continue; }
      if (mask[y * W + x] !== v) { fail(`${label}: seed (${x},${y}) of ${v} is not on it`); continue; }
      floodFill(W, H, isBlack, x, y, (p) => {
        if (got[p]) return;
        got[p] = 1;
        if (mask[p] === v) covered++;
        else if (!(bridges && bridges[p] === v)) wrong++;
      });
    }
    const total = owned.get(v) ?? 0;
    if (wrong) fail(`${label}: fill of ${v} runs onto ${wrong} pixels that are not its own`);
    const outside = extraBlack ? [...Array(W * H).keys()].filter((p) => mask[p] === v && extraBlack[p]).length : 0;
    const need = seeds.length >= 20 ? Math.ceil(0.97 * (total - outside)) : total - outside;
    if (covered < need) fail(`${label}: fill of ${v} covers ${covered} of ${total - outside} pixels`);
  }
}

function checkPicture(label, rgb, W, H, mask, black, fail) {
  for (let p = 0; p < W * H; p++) {
    const isBlack = rgb[p * 3] === 0 && rgb[p * 3 + 1] === 0 && rgb[p * 3 + 2] === 0;
    if (isBlack !== (black[p] === 1)) { fail(`${label}: pixel ${p % W},${Math.floor(p / W)} black ${isBlack} against the mask`); return; }
  }
}

function checkWorldMap(C, wm, fail) {
  const { W, H, mask, black, rgb } = wm;
  checkPicture('world map', rgb, W, H, mask, black, fail);
  const all = new Set(); for (let n = 1; n <= 205; n++) all.add(n);
  checkFills('world map', W, H, mask, black, (v) => C[v].worldSeeds.map(([x, y]) => [Math.round(x / 15), Math.round(y / 15)]), all, fail);
}

function rectsOverlap(a, b) { return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3]; }

function checkContinentMap(C, K, k, cm, fail) {
  const { W, H, mask, black, rgb } = cm;
  const label = `${CONTINENTS[k - 1]} map`;
  checkPicture(label, rgb, W, H, mask, black, fail);
  const { first, last } = K[k];
  const idx = new Set(); for (let n = first; n <= last; n++) idx.add(n - first + 1);
  const seedsOf = (v) => C[v + first - 1].contSeeds.map(([x, y]) => [Math.round(x / 15), Math.round(y / 15)]);
  // Rectangles that take clicks or paint: buttons, names, flag spots (with the army count box), arrows.
  const rects = [];
  const countBoxes = new Uint8Array(W * H), discs = new Uint8Array(W * H);
  for (let n = first; n <= last; n++) {
    const c = C[n];
    const bx = c.button[0] / 15, by = c.button[1] / 15;
    rects.push({ what: `${c.name} button`, r: [bx - 6, by - 5, bx + 8, by + 7] });
    const [l, t, r, b] = c.label.map((v) => v / 15);
    rects.push({ what: `${c.name} name`, r: [l, t, r - 1, b - 1] });
    const u = Math.trunc(c.pin[0] / 15), v = Math.trunc(c.pin[1] / 15);
    rects.push({ what: `${c.name} flag`, r: [u - 7, v - 4, u + 8, v + 7] });
    for (let y = v - 4; y <= v + 7; y++) for (let x = u - 7; x <= u + 8; x++) if (x >= 0 && y >= 0 && x < W && y < H) countBoxes[y * W + x] = 1;
    for (let y = Math.floor(by) - 3; y <= Math.floor(by) + 3; y++) for (let x = Math.floor(bx) - 2; x <= Math.floor(bx) + 4; x++) {
      if (x < 0 || y < 0 || x >= W || y >= H) continue;
      const p = y * W + x;
      if (black[p] || (mask[p] !== n - first + 1 && mask[p] !== 253)) fail(`${label}: the disc of ${c.name} lies over (${x},${y})`);
      if (mask[p] === 253) discs[p] = 0;
    }
    const [px, py] = c.pointer.map((q) => Math.round(q / 15));
    if (mask[py * W + px] !== n - first + 1) fail(`${label}: pointer of ${c.name} is not on it`);
  }
  for (let s = 0; s < 4; s++) {
    const l = K[k].links[s];
    if (!l.gateway) continue;
    const x = l.arrowX / 15, y = l.arrowY / 15;
    rects.push({ what: `arrow ${s + 1}`, r: [x, y, x + 20, y + 20] });
  }
  for (const { what, r } of rects) {
    if (r[0] < 0 || r[1] < 0 || r[2] > W - 1 || r[3] > H - 1) fail(`${label}: ${what} leaves the picture`);
    if (!r.every(Number.isInteger)) fail(`${label}: ${what} is not on whole pixels`);
  }
  for (let i = 0; i < rects.length; i++) for (let j = i + 1; j < rects.length; j++) {
    if (rectsOverlap(rects[i].r, rects[j].r)) fail(`${label}: ${rects[i].what} overlaps ${rects[j].what}`);
  }
  // Fills on the bare map, and with every army-count box painted black over the flag spots.
  checkFills(label, W, H, mask, black, seedsOf, idx, fail);
  checkFills(`${label} with count boxes`, W, H, mask, black, seedsOf, idx, fail, countBoxes);
  // A flag painted there joins nothing: every flag spot lies inside one plate.
  for (let n = first; n <= last; n++) {
    const u = Math.trunc(C[n].pin[0] / 15), v = Math.trunc(C[n].pin[1] / 15);
    for (let y = v - 4; y <= v + 7; y++) for (let x = u - 7; x <= u + 8; x++) {
      if (mask[y * W + x] !== 253) { fail(`${label}: flag spot of ${C[n].name} is not on its plate`); y = v + 8; break; }
    }
  }
}

// The sea, as the window meets the mouse: no pixel off the land opens a continent whose land
// lies more than the slack farther than the nearest continent's, and the sea spots lie on the
// picture.
function checkSea(C, worldMap, hot, fail) {
  const { W, H, mask } = worldMap;
  const continentOf = (v) => (v >= 1 && v <= 205 ? C[v].continent : 0);
  const dist = landDistances(mask, W, H, continentOf);
  for (const s of hot.sea) {
    if (s.left < 0 || s.top < 0 || s.width < 1 || s.height < 1 || s.left + s.width > W || s.top + s.height > H || s.continent < 0 || s.continent > 6) {
      fail(`sea spot ${JSON.stringify(s)} is not on the picture`);
    }
  }
  const px = pixelRects(hot.rects, 15);
  const far = [0, 0, 0, 0, 0, 0, 0], first = [];
  for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) {
    const p = y * W + x;
    if (continentOf(mask[p])) continue;
    const a = seaOpens(hot, px, x, y);
    if (!a) continue;
    let near = Infinity;
    for (let k = 1; k <= 6; k++) near = Math.min(near, dist[k][p]);
    if (dist[a][p] > near + hot.seaSlack && far[a]++ === 0) first[a] = [x, y];
  }
  for (let k = 1; k <= 6; k++) {
    if (far[k]) fail(`${CONTINENTS[k - 1]}: ${far[k]} pixels of the sea open it though another continent's land is much nearer, the first at ${first[k]}`);
  }
}
