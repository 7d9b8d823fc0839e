// A small static server for the browser build, on a loopback port: the two headers of a
// cross-origin isolated page (the module's threads need them), the types the browser
// wants for each file, and gzip or Brotli bodies (made once per file, ahead of the
// first request) when the browser takes them, as a web server would send them.
//   node web/server.mjs DIR [PORT]     (PORT 0 or none: a free one; the address is printed)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {pathToFileURL} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
};

export function startServer(root, port = 0, host = '127.0.0.1') {
  root = path.resolve(root);
  const packed = new Map();  // file -> {mtime, gzip, br}
  const bodies = file => {
    const stat = fs.statSync(file);
    let entry = packed.get(file);
    if (!entry || entry.mtime !== stat.mtimeMs) {
      const raw = fs.readFileSync(file);
      entry = {mtime: stat.mtimeMs, raw,
               gzip: zlib.gzipSync(raw, {level: 9}),
               br: zlib.brotliCompressSync(raw, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 9}})};
      packed.set(file, entry);
    }
    return entry;
  };
  // Packed ahead, as a static host's files are: the first request pays nothing extra.
  for (const name of fs.readdirSync(root)) {
    const file = path.join(root, name);
    if (fs.statSync(file).isFile()) bodies(file);
  }
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!fs.existsSync(file)) { res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found'); return; }
    const entry = bodies(file);
    const accepts = String(req.headers['accept-encoding'] || '');
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin',
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
    };
    let body = entry.raw;
    if (/\bbr\b/.test(accepts)) { body = entry.br; headers['Content-Encoding'] = 'br'; }
    else if (/\bgzip\b/.test(accepts)) { body = entry.gzip; headers['Content-Encoding'] = 'gzip'; }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise(resolve => server.listen(port, host, () => resolve(server)));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const root = process.argv[2] || 'build/web';
  const server = await startServer(root, Number(process.argv[3] || 8080));
  const {port} = server.address();
  console.log(`serving ${path.resolve(root)} on http://127.0.0.1:${port}/`);
}
