// Run first in every program of the WebAssembly build: under node, the .wasm
// beside the script is read from its file. Emscripten 3.1.6 would fetch it
// with node's fetch, which takes no file paths.
if (typeof process == 'object' && typeof process.versions == 'object' && process.versions.node) {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
}
