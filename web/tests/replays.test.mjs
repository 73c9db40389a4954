// The board's pure model in WebAssembly (emscripten's build of the recorded
// games' check, run by node): every recorded game of tests/model/games gives
// its recorded verdict and final state, as in the GCC and Clang builds.
//
//   scripts/build-web.sh --test && cd web && npm test
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const top = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const check = join(top, 'build-web-model', 'tests', 'model', 'cindral-replay-check.js');

test('the recorded games come out as recorded in WebAssembly', () => {
  assert.ok(existsSync(check), `${check} is missing: run scripts/build-web.sh --test first`);
  const run = spawnSync(process.execPath, [check, join(top, 'tests', 'model', 'games')], {encoding: 'utf8'});
  assert.equal(run.status, 0, run.stdout + run.stderr);
  const summary = run.stdout.trim().split('\n').pop();
  assert.match(summary, /^\d+ recorded games, 0 differ$/);
  assert.ok(Number(summary.split(' ')[0]) >= 6, summary);
});
