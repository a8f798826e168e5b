// Field-by-field little-endian writers for the country and continent data files.
export const COUNTRY_REC = 438, CONTINENT_REC = 739;

function text(buf, off, len, s) {
  const t = (s ?? '').slice(0, len).padEnd(len, ' ');
  for (let i = 0; i < len; i++) {
    const code = t.charCodeAt(i);
    if (code > 255) throw new Error(`text not Latin-1: ${s}`);
    buf[off + i] = code;
  }
}

function i16(buf, off, v) {
  if (!Number.isInteger(v) || v < -32768 || v > 32767) throw new Error(`16-bit value out of range: ${v}`);
  buf.writeInt16LE(v, off);
}

function seeds(buf, off, pts) {
  for (let k = 0; k < 20; k++) {
    const p = pts[k];
    i16(buf, off + 2 * k, p ? p[0] : 0);
    i16(buf, off + 40 + 2 * k, p ? p[1] : 0);
  }
}

// r: { name, continent, capital, button:[x,y], label:[l,t,r,b], population, gdp, air, overseas,
//      neighbours:[...], paths:[[...],x4], contSeeds:[[x,y]...], worldSeeds, pointer:[x,y], pin:[x,y] } (twips)
export function packCountry(r) {
  const b = Buffer.alloc(COUNTRY_REC);
  text(b, 0, 35, r.name);
  i16(b, 35, r.continent);
  i16(b, 37, 0);
  text(b, 39, 21, r.capital);
  i16(b, 60, r.button[0]); i16(b, 62, r.button[1]);
  i16(b, 64, r.label[0]); i16(b, 66, r.label[1]); i16(b, 68, r.label[2]); i16(b, 70, r.label[3]);
  b.writeFloatLE(r.population, 72);
  b.writeFloatLE(r.gdp, 76);
  i16(b, 80, r.air);
  i16(b, 82, r.overseas);
  i16(b, 84, 0);
  for (let k = 0; k < 15; k++) i16(b, 86 + 2 * k, r.neighbours[k] ?? 0);
  for (let k = 0; k < 4; k++) {
    const path = r.paths[k] ?? [];
    i16(b, 116 + 32 * k, 0);
    for (let e = 1; e <= 15; e++) i16(b, 116 + 32 * k + 2 * e, path[e - 1] ?? 0);
  }
  seeds(b, 244, r.contSeeds);
  seeds(b, 324, r.worldSeeds);
  i16(b, 404, r.pointer[0]); i16(b, 406, r.pointer[1]);
  i16(b, 408, r.pin[0]); i16(b, 410, r.pin[1]);
  i16(b, 412, 0);
  text(b, 414, 24, '');
  return b;
}

// r: { name, first, last, bonus, links:[{gateway, arrowX, arrowY, far, direction}] }
export function packContinent(r) {
  const b = Buffer.alloc(CONTINENT_REC);
  text(b, 0, 15, r.name);
  i16(b, 15, r.first); i16(b, 17, r.last); i16(b, 19, 0); i16(b, 21, r.bonus);
  for (let k = 0; k < 4; k++) {
    const o = 23 + 54 * k;
    const l = r.links[k];
    i16(b, o, l ? l.gateway : 0);
    i16(b, o + 2, l ? l.arrowX : 0); i16(b, o + 4, l ? l.arrowY : 0);
    i16(b, o + 6, 0); i16(b, o + 8, 0);
    i16(b, o + 10, l ? l.far : 0);
    i16(b, o + 12, 0);
    i16(b, o + 14, l ? l.direction : 0);
    text(b, o + 16, 38, '');
  }
  text(b, 239, 500, '');
  return b;
}

export function unpackCountry(b) {
  const s = (o, n) => b.toString('latin1', o, o + n).trimEnd();
  const pts = (o) => { const r = []; for (let k = 0; k < 20; k++) { const x = b.readInt16LE(o + 2 * k); if (x === 0) break; r.push([x, b.readInt16LE(o + 40 + 2 * k)]); } return r; };
  const neighbours = []; for (let k = 0; k < 15; k++) neighbours.push(b.readInt16LE(86 + 2 * k));
  const paths = []; for (let k = 0; k < 4; k++) { const p = []; for (let e = 1; e <= 15; e++) p.push(b.readInt16LE(116 + 32 * k + 2 * e)); paths.push(p); }
  return {
    name: s(0, 35), continent: b.readInt16LE(35), capital: s(39, 21),
    button: [b.readInt16LE(60), b.readInt16LE(62)],
    label: [b.readInt16LE(64), b.readInt16LE(66), b.readInt16LE(68), b.readInt16LE(70)],
    population: b.readFloatLE(72), gdp: b.readFloatLE(76), air: b.readInt16LE(80), overseas: b.readInt16LE(82),
    neighbours, paths, contSeeds: pts(244), worldSeeds: pts(324),
    pointer: [b.readInt16LE(404), b.readInt16LE(406)], pin: [b.readInt16LE(408), b.readInt16LE(410)],
  };
}

export function unpackContinent(b) {
  const links = [];
  for (let k = 0; k < 4; k++) {
    const o = 23 + 54 * k;
    links.push({ gateway: b.readInt16LE(o), arrowX: b.readInt16LE(o + 2), arrowY: b.readInt16LE(o + 4), far: b.readInt16LE(o + 10), direction: b.readInt16LE(o + 14) });
  }
  return { name: b.toString('latin1', 0, 15).trimEnd(), first: b.readInt16LE(15), last: b.readInt16LE(17), bonus: b.readInt16LE(21), links };
}
