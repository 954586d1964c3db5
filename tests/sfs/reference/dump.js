// Reads a JSON list of object entries ({key, type, value}; objects and arrays nest) on standard input,
// builds them into one object through the reference client's public API, and prints
// {"hex": "<the object's encoding>", "errors": {"<code>": "<message pattern>"}}.
'use strict';
const api = require('sfs2x-api');

function build(item) {
    switch (item.type) {
    case 18: return object(item.value);
    case 17: {
        const a = new api.SFSArray();
        for (const element of item.value)
            a.add(build(element), element.type);
        return a;
    }
    case 10: return new Uint8Array(item.value);
    default: return item.value;
    }
}

function object(entries) {
    const o = new api.SFSObject();
    for (const entry of entries)
        o.put(entry.key, build(entry), entry.type);
    return o;
}

// getHexDump() prints a size line, then rows of hex bytes, a tab and their characters.
function hexOf(o) {
    return o.getHexDump().split('\n').slice(1)
        .map(line => line.split('\t')[0].trim())
        .filter(hex => /^[0-9A-Fa-f]{2}( [0-9A-Fa-f]{2})*$/.test(hex))
        .join(' ').toLowerCase();
}

let input = '';
process.stdin.on('data', chunk => { input += chunk; });
process.stdin.on('end', () => {
    const entries = JSON.parse(input);
    process.stdout.write(JSON.stringify({hex: hexOf(object(entries)), errors: api.SFSErrorCodes._errorsByCode}));
});
