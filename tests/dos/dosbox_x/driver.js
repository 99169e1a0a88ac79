// SPDX-License-Identifier: MIT
// Runs one DOSBox-X session headlessly for the DOS tests.
//
//   node driver.js EMULATORS_DIST DIR OUT MARKER
//
// DIR holds .jsdos/dosbox.conf and the files that become drive C:; they are
// packed into a zip, the form the emulator starts from. What DOS programs
// write to their handle 1 arrives as the console stream; it is appended to
// OUT/console.txt as it comes. The session ends when a line of it equals
// MARKER. Then what the emulated printer captured (capture/*.prt, listed by
// the emulator, so known to exist) is copied into OUT, and the driver exits.
// Exit status: 0 done, 3 the emulator trapped with "null function or function
// signature mismatch" (its known crash), 4 no marker in time, 2 anything else.
'use strict';

const crashText = 'null function or function signature mismatch';
const exitDone = 0, exitOther = 2, exitCrash = 3, exitTimeout = 4;

// This build of the emulator turns C system() into a host shell command. No
// DOS program may reach the host: the permission model already refuses child
// processes, and the module is replaced as well, so that a try is logged.
const Module = require('module');
const refusals = [];
const childProcessStub = new Proxy({}, {
  get(target, name) {
    return () => {
      refusals.push(String(name));
      throw new Error('child processes are refused in the DOS tests');
    };
  },
});
const originalLoad = Module._load;
Module._load = function load(request, parent, isMain) {
  if (request === 'child_process' || request === 'node:child_process') return childProcessStub;
  return originalLoad.call(this, request, parent, isMain);
};

const fs = require('fs');
const path = require('path');

const major = Number(process.versions.node.split('.')[0]);
if (!(major >= 20)) {
  process.stderr.write(`driver: Node ${process.versions.node} is too old; Node 20 or later is needed\n`);
  process.exit(exitOther);
}

const [dist, dir, outDir, marker] = process.argv.slice(2);
if (marker === undefined || process.argv.length !== 6) {
  process.stderr.write('usage: driver.js EMULATORS_DIST DIR OUT MARKER\n');
  process.exit(exitOther);
}
const transcript = fs.openSync(path.join(outDir, 'console.txt'), 'a');
const limitSeconds = Number(process.env.TEST_DOSBOX_X_SECONDS || 600);

function finish(code, message) {
  if (message) process.stderr.write(`driver: ${message}\n`);
  for (const name of refusals) process.stderr.write(`driver: refused child_process.${name}\n`);
  fs.closeSync(transcript);
  process.exit(refusals.length > 0 && code === exitDone ? exitOther : code);
}

function isCrash(error) {
  return String(error && (error.stack || error.message || error)).includes(crashText);
}
process.on('uncaughtException', (e) => finish(isCrash(e) ? exitCrash : exitOther, String(e && e.stack || e)));
process.on('unhandledRejection', (e) => finish(isCrash(e) ? exitCrash : exitOther, String(e && e.stack || e)));

// --- A zip of DIR, entries stored -------------------------------------------
const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function listEntries(root) {
  const entries = [];
  const walk = (relative) => {
    for (const item of fs.readdirSync(path.join(root, relative), { withFileTypes: true })) {
      const name = relative ? `${relative}/${item.name}` : item.name;
      if (item.isDirectory()) {
        entries.push({ name: `${name}/`, data: Buffer.alloc(0) });
        walk(name);
      } else if (item.isFile()) {
        entries.push({ name, data: fs.readFileSync(path.join(root, name)) });
      }
    }
  };
  walk('');
  return entries;
}

function makeZip(entries) {
  const parts = [], central = [];
  let offset = 0;
  for (const { name, data } of entries) {
    const nameBytes = Buffer.from(name, 'utf8');
    const crc = crc32(data);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034B50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6);  // names in UTF-8
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(data.length, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    const header = Buffer.alloc(46);
    header.writeUInt32LE(0x02014B50, 0);
    header.writeUInt16LE(20, 4);
    header.writeUInt16LE(20, 6);
    header.writeUInt16LE(0x0800, 8);
    header.writeUInt32LE(crc, 16);
    header.writeUInt32LE(data.length, 20);
    header.writeUInt32LE(data.length, 24);
    header.writeUInt16LE(nameBytes.length, 28);
    header.writeUInt32LE(name.endsWith('/') ? 0x10 : 0, 38);
    header.writeUInt32LE(offset, 42);
    parts.push(local, nameBytes, data);
    central.push(header, nameBytes);
    offset += local.length + nameBytes.length + data.length;
  }
  const centralSize = central.reduce((n, b) => n + b.length, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054B50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(centralSize, 12);
  end.writeUInt32LE(offset, 16);
  return new Uint8Array(Buffer.concat([...parts, ...central, end]));
}

// --- The session -------------------------------------------------------------
(async () => {
  require(path.join(dist, 'emulators.js'));
  const emulators = global.emulators;
  emulators.pathPrefix = dist.endsWith('/') ? dist : `${dist}/`;
  const zip = makeZip(listEntries(dir));

  const timer = setTimeout(() => finish(exitTimeout, `no marker line within ${limitSeconds} s`),
                           limitSeconds * 1000);
  const ci = await emulators.dosboxXNode(zip);
  let pending = '';
  let ended = false;
  const onEnd = async () => {
    clearTimeout(timer);
    const tree = await ci.fsTree();
    const capture = (tree.nodes || []).find((node) => node.name === 'capture' && node.nodes);
    for (const node of capture ? capture.nodes : []) {
      // Printer files only, under their own plain names.
      if (node.nodes === null && /^[A-Za-z0-9_]+\.prt$/.test(node.name))
        fs.writeFileSync(path.join(outDir, node.name), await ci.fsReadFile(`capture/${node.name}`));
    }
    await ci.exit();
    finish(exitDone);
  };
  ci.events().onStdout((text) => {
    if (ended) return;
    fs.writeSync(transcript, text);
    pending += text;
    let newline;
    while ((newline = pending.indexOf('\n')) >= 0) {
      const line = pending.slice(0, newline).replace(/\r$/, '');
      pending = pending.slice(newline + 1);
      if (line === marker) {
        ended = true;
        onEnd().catch((e) => finish(isCrash(e) ? exitCrash : exitOther, String(e && e.stack || e)));
        return;
      }
    }
  });
  ci.events().onMessage((type, ...args) => {
    const text = args.map(String).join(' ');
    if (type === 'error' && text.includes(crashText)) finish(exitCrash, text);
  });
  ci.events().onExit(() => { if (!ended) finish(exitOther, 'the emulator ended before the marker line'); });
})().catch((e) => finish(isCrash(e) ? exitCrash : exitOther, String(e && e.stack || e)));
