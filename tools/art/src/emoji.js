// Coloured emoji drawings from the Fluent Emoji Flat set (MIT).
import { createRequire } from 'node:module';
import { loadImage } from '@napi-rs/canvas';

const require = createRequire(import.meta.url);
const set = require('@iconify-json/fluent-emoji-flat/icons.json');

export function emojiSvg(name) {
  const icon = set.icons[name];
  if (!icon) throw new Error(`no emoji ${name}`);
  const w = icon.width ?? set.width ?? 32;
  const h = icon.height ?? set.height ?? 32;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${w * 8}" height="${h * 8}" viewBox="0 0 ${w} ${h}">${icon.body}</svg>`;
}

const cache = new Map();
export async function emoji(name) {
  if (!cache.has(name)) cache.set(name, await loadImage(Buffer.from(emojiSvg(name))));
  return cache.get(name);
}

// Draws an emoji into the box (x, y, size), optionally mirrored or rotated.
export async function drawEmoji(ctx, name, x, y, size, { flip = false, rotate = 0, alpha = 1 } = {}) {
  const img = await emoji(name);
  ctx.save();
  ctx.globalAlpha = alpha;
  ctx.translate(x + size / 2, y + size / 2);
  if (rotate) ctx.rotate(rotate);
  if (flip) ctx.scale(-1, 1);
  ctx.drawImage(img, -size / 2, -size / 2, size, size);
  ctx.restore();
}
