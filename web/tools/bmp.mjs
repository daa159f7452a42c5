// Reads an uncompressed 24-bit BMP (the bundled texture, quorvane-render's BMP pictures)
// into rows of red, green, blue bytes from the top.
import { readFileSync } from 'node:fs';

export function readBmp24(path) {
  const file = readFileSync(path);
  const offset = file.readUInt32LE(10);
  const width = file.readInt32LE(18);
  const signedHeight = file.readInt32LE(22);
  const bits = file.readUInt16LE(28);
  if (bits !== 24) throw new Error(`${path}: ${bits}-bit BMP, only 24-bit is read`);
  const height = Math.abs(signedHeight);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const fileRow = signedHeight > 0 ? height - 1 - y : y;
    const at = offset + fileRow * stride;
    for (let x = 0; x < width; ++x) {
      rgb[(y * width + x) * 3] = file[at + 3 * x + 2];
      rgb[(y * width + x) * 3 + 1] = file[at + 3 * x + 1];
      rgb[(y * width + x) * 3 + 2] = file[at + 3 * x];
    }
  }
  return { width, height, rgb };
}
