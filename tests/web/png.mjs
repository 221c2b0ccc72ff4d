// A small PNG reader for the tests: enough of the format to turn the headless build's shots
// (indexed colour) and ordinary truecolour pictures into RGBA bytes.
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function readChunks(buffer) {
  if (!buffer.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  const chunks = [];
  for (let at = 8; at < buffer.length; ) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    chunks.push({ type, data: buffer.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return chunks;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the per-row filters; returns the rows without their filter bytes.
function unfilter(data, height, stride, bytesPerPixel) {
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = data[y * (stride + 1)];
    const row = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const at = y * stride;
    for (let i = 0; i < stride; i++) {
      const left = i >= bytesPerPixel ? out[at + i - bytesPerPixel] : 0;
      const up = y > 0 ? out[at - stride + i] : 0;
      const upLeft = y > 0 && i >= bytesPerPixel ? out[at - stride + i - bytesPerPixel] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predictor === undefined) throw new Error(`unknown PNG filter ${filter}`);
      out[at + i] = (row[i] + predictor) & 0xff;
    }
  }
  return out;
}

const CHANNELS = { 2: 3, 3: 1, 6: 4 };

// { width, height, rgba } of a non-interlaced PNG: indexed colour at any depth, or RGB/RGBA
// at 8 bits a channel.
export function decodePng(buffer) {
  const chunks = readChunks(buffer);
  const header = chunks.find((c) => c.type === 'IHDR').data;
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const [depth, colourType, , , interlace] = header.subarray(8, 13);
  const channels = CHANNELS[colourType];
  if (!channels || interlace || (colourType !== 3 && depth !== 8))
    throw new Error(`unsupported PNG: colour type ${colourType}, depth ${depth}`);
  const palette = chunks.find((c) => c.type === 'PLTE')?.data;
  const packed = inflateSync(Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.data)));
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil((width * bitsPerPixel) / 8);
  const rows = unfilter(packed, height, stride, Math.max(1, bitsPerPixel >> 3));
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const out = (y * width + x) * 4;
      if (colourType === 3) {
        const bit = x * depth;
        const index = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        rgba.set([...palette.subarray(index * 3, index * 3 + 3), 255], out);
      } else {
        const at = y * stride + x * channels;
        rgba.set([rows[at], rows[at + 1], rows[at + 2], channels === 4 ? rows[at + 3] : 255], out);
      }
    }
  }
  return { width, height, rgba };
}
