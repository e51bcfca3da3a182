// The game's files as korqun-web packs them into one file: the text
// "KQPACK1\n", then for each entry the length of its path and of its data
// (4 bytes each, little-endian; 0xFFFFFFFF for a folder), the path in UTF-8
// (relative, "/" between steps) and the data. Folders come before what they
// hold.

import { crc32 } from './zip.js';

const MAGIC = 'KQPACK1\n';
const FOLDER = 0xFFFFFFFF;

// bytes: Uint8Array -> [{path, folder: true} | {path, data: Uint8Array}].
export function readPack(bytes) {
  const decoder = new TextDecoder('utf-8', { fatal: true });
  if (bytes.length < MAGIC.length ||
      decoder.decode(bytes.subarray(0, MAGIC.length)) !== MAGIC) {
    throw new Error('the game data is not a Kor-QUN game pack');
  }
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const entries = [];
  let at = MAGIC.length;
  while (at < bytes.length) {
    if (at + 8 > bytes.length) throw new Error('the game pack is cut short');
    const pathLength = view.getUint32(at, true);
    const dataLength = view.getUint32(at + 4, true);
    at += 8;
    const folder = dataLength === FOLDER;
    const end = at + pathLength + (folder ? 0 : dataLength);
    if (end > bytes.length) throw new Error('the game pack is cut short');
    const path = decoder.decode(bytes.subarray(at, at + pathLength));
    at += pathLength;
    if (path === '' || path.startsWith('/') || path.split('/').some((step) => step === '..')) {
      throw new Error(`the game pack holds a path outside the game: ${path}`);
    }
    if (folder) {
      entries.push({ path, folder: true });
    } else {
      entries.push({ path, data: bytes.subarray(at, end) });
      at = end;
    }
  }
  return entries;
}

// What tells one pack from another, for a game kept across a reload: a game
// kept by another version of the page is not gone on with.
export function packDigest(bytes) {
  return `${bytes.length}:${crc32(bytes).toString(16)}`;
}
