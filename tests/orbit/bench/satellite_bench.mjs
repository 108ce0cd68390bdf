// The propagation benchmark with satellite.js (npm), beside vorn_orbit_bench:
//   node satellite_bench.mjs FILE.tle MINUTES STEP
// from a folder where `npm install satellite.js` was done, or anywhere with
// SATELLITE_JS naming that package's dist/index.js.
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const where = process.env.SATELLITE_JS;
const satellite = await import(where ? pathToFileURL(where).href : 'satellite.js');

const [file, minutesText, stepText] = process.argv.slice(2);
const lines = readFileSync(file, 'utf8').split('\n');
const minutes = Number(minutesText);
const step = Number(stepText);
const records = [];
for (let i = 0; i + 1 < lines.length; ++i) {
    if (lines[i].startsWith('1 ') && lines[i + 1].startsWith('2 ')) {
        records.push([lines[i], lines[i + 1]]);
        ++i;
    }
}
const start = performance.now();
let radii = 0;
let states = 0;
let errors = 0;
for (const [line1, line2] of records) {
    const satrec = satellite.twoline2satrec(line1, line2);
    for (let t = 0; t <= minutes; t += step) {
        const state = satellite.sgp4(satrec, t);
        ++states;
        if (!state || !state.position || satrec.error) {
            ++errors;
            continue;
        }
        const p = state.position;
        radii += Math.sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    }
}
const ms = performance.now() - start;
console.log(`propagated ${records.length} sets to ${states} states (${errors} errors), ` +
            `radii ${radii.toFixed(6)} km: ${ms.toFixed(1)} ms`);
