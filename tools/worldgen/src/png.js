// Minimal PNG writer: IHDR, one IDAT, IEND and nothing else (no gamma or colour profile chunks),
// so Qt reads the exact colours back.
import zlib from 'node:zlib';

const table = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = table[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
  const td = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4); crc.writeUInt32BE(crc32(td));
  return Buffer.concat([len, td, crc]);
}

// colourType 2 = RGB (bytesPerPixel 3), 0 = grey; bitDepth 8 or 16 (big-endian samples in rows).
export function encodePng(width, height, rowBytes, getRow, colourType, bitDepth) {
  const raw = Buffer.alloc((rowBytes + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (rowBytes + 1)] = 0;
    getRow(y).copy(raw, y * (rowBytes + 1) + 1);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0); ihdr.writeUInt32BE(height, 4);
  ihdr[8] = bitDepth; ihdr[9] = colourType; ihdr[10] = 0; ihdr[11] = 0; ihdr[12] = 0;
  const sig = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  return Buffer.concat([sig, chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

export function rgbPng(width, height, rgb /* Uint8Array w*h*3 */) {
  const rb = width * 3;
  return encodePng(width, height, rb, (y) => Buffer.from(rgb.buffer, rgb.byteOffset + y * rb, rb), 2, 8);
}

export function grey8Png(width, height, v /* Uint8Array */) {
  return encodePng(width, height, width, (y) => Buffer.from(v.buffer, v.byteOffset + y * width, width), 0, 8);
}

export function grey16Png(width, height, v /* Uint16Array */) {
  return encodePng(width, height, width * 2, (y) => {
    const b = Buffer.alloc(width * 2);
    for (let x = 0; x < width; x++) b.writeUInt16BE(v[y * width + x], x * 2);
    return b;
  }, 0, 16);
}
