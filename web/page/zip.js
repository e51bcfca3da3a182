// Zip archives for moving saved games between the page and a disk: written
// without compression (saved games are a few hundred bytes), read stored or
// deflated, as archive tools make them.

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

function dosTime(date) {
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((date.getFullYear() - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return { time, day };
}

// entries: [{name, data: Uint8Array}] -> Uint8Array of the archive.
export function makeZip(entries, date = new Date()) {
  const encoder = new TextEncoder();
  const { time, day } = dosTime(date);
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const crc = crc32(entry.data);
    const size = entry.data.length;
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034B50, true);
    local.setUint16(4, 20, true);
    local.setUint16(6, 0x0800, true);  // names in UTF-8
    local.setUint16(8, 0, true);       // stored
    local.setUint16(10, time, true);
    local.setUint16(12, day, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, size, true);
    local.setUint32(22, size, true);
    local.setUint16(26, name.length, true);
    locals.push(new Uint8Array(local.buffer), name, entry.data);
    const central = new DataView(new ArrayBuffer(46));
    central.setUint32(0, 0x02014B50, true);
    central.setUint16(4, 20, true);
    central.setUint16(6, 20, true);
    central.setUint16(8, 0x0800, true);
    central.setUint16(12, time, true);
    central.setUint16(14, day, true);
    central.setUint32(16, crc, true);
    central.setUint32(20, size, true);
    central.setUint32(24, size, true);
    central.setUint16(28, name.length, true);
    central.setUint32(38, 0o100644 << 16, true);  // a plain file, rw-r--r--
    central.setUint32(42, offset, true);
    centrals.push(new Uint8Array(central.buffer), name);
    offset += 30 + name.length + size;
  }
  const centralSize = centrals.reduce((sum, part) => sum + part.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054B50, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  return concat([...locals, ...centrals, new Uint8Array(end.buffer)]);
}

// Uint8Arrays one after the other, as one.
export function concat(parts) {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

// What an upload of saved games may hold. A saved game's file is a copy of
// a state file: the bound is 64 lines of the longest line a game file may
// hold (32,767 bytes and the line end), far more than any game writes.
export const UPLOAD_LIMITS = {
  file: 64 * (32767 + 2),   // bytes of one file, after inflating
  total: 16 * 1024 * 1024,  // bytes of all the files of one archive
  entries: 3000,            // files in one archive: a thousand saved games
};

// Inflates at most `size` bytes: a stream that gives more is refused while it
// inflates, and one that gives less is damaged.
async function inflateRaw(bytes, size, name) {
  if (typeof DecompressionStream === 'undefined') {
    throw new Error('this browser cannot unpack compressed archives');
  }
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  const reader = stream.getReader();
  const out = new Uint8Array(size);
  let at = 0;
  for (;;) {
    let chunk;
    try {
      chunk = await reader.read();
    } catch {
      throw new Error(`${name}: damaged in the archive`);
    }
    if (chunk.done) break;
    if (at + chunk.value.length > size) {
      await reader.cancel();
      throw new Error(`${name}: larger in the archive than it says`);
    }
    out.set(chunk.value, at);
    at += chunk.value.length;
  }
  if (at !== size) throw new Error(`${name}: damaged in the archive`);
  return out;
}

// bytes: Uint8Array of an archive -> [{name, data}] of its files (folders
// left out). Throws on what is not a zip archive, is damaged, or passes the
// limits: every size is checked before anything is inflated, and again while
// it inflates; entries that share bytes (each one read again by others) are
// refused.
export async function readZip(bytes, limits = UPLOAD_LIMITS) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = -1;
  for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 0xFFFF); at--) {
    if (view.getUint32(at, true) === 0x06054B50) {
      end = at;
      break;
    }
  }
  if (end < 0) throw new Error('not a zip archive');
  const count = view.getUint16(end + 10, true);
  const centralSize = view.getUint32(end + 12, true);
  const centralAt = view.getUint32(end + 16, true);
  if (count === 0xFFFF || centralAt === 0xFFFFFFFF) {
    throw new Error('an archive in the large (zip64) form, which this page cannot read');
  }
  if (count > limits.entries) throw new Error(`more than ${limits.entries} files in the archive`);
  if (centralAt + centralSize > end) throw new Error('damaged zip archive');
  const decoder = new TextDecoder();
  const entries = [];
  let total = 0;
  let at = centralAt;
  for (let i = 0; i < count; i++) {
    if (at + 46 > end || view.getUint32(at, true) !== 0x02014B50) {
      throw new Error('damaged zip archive');
    }
    const method = view.getUint16(at + 10, true);
    const crc = view.getUint32(at + 16, true);
    const packedSize = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const localAt = view.getUint32(at + 42, true);
    if (at + 46 + nameLength > end) throw new Error('damaged zip archive');
    const name = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    at += 46 + nameLength + extraLength + commentLength;
    if (name.endsWith('/')) continue;
    if (size > limits.file) {
      throw new Error(`${name}: larger than a saved game's file can be (${limits.file} bytes)`);
    }
    total += size;
    if (total > limits.total) {
      throw new Error(`the files in the archive come to more than ${limits.total} bytes`);
    }
    if (localAt + 30 > centralAt || view.getUint32(localAt, true) !== 0x04034B50) {
      throw new Error('damaged zip archive');
    }
    const dataAt = localAt + 30 + view.getUint16(localAt + 26, true) +
        view.getUint16(localAt + 28, true);
    if (dataAt + packedSize > centralAt) throw new Error('damaged zip archive');
    if (method !== 0 && method !== 8) throw new Error(`${name}: packed in a way this page cannot read`);
    if (method === 0 && packedSize !== size) throw new Error(`${name}: damaged in the archive`);
    entries.push({ name, method, crc, size, start: localAt, dataAt, end: dataAt + packedSize });
  }
  const spans = [...entries].sort((a, b) => a.start - b.start);
  for (let i = 1; i < spans.length; i++) {
    if (spans[i].start < spans[i - 1].end) {
      throw new Error('damaged zip archive: its files overlap');
    }
  }
  const files = [];
  for (const entry of entries) {
    const packed = bytes.subarray(entry.dataAt, entry.end);
    const data = entry.method === 0 ? packed.slice() :
      await inflateRaw(packed, entry.size, entry.name);
    if (crc32(data) !== entry.crc) throw new Error(`${entry.name}: damaged in the archive`);
    files.push({ name: entry.name, data });
  }
  return files;
}
